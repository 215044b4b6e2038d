/*
 * Builds a hidden OGRE scene laid out as the client lays out the husky, then poses it and reads
 * frames back from an off-screen render texture. The constructor loads the GL render system, the
 * content's model and material folders, the dog with its shadow, and the camera. Render and
 * RenderEffect both end in ReadBack, which copies the texture to memory and turns premultiplied
 * colours back into straight ones. The particle system and its resource group are set up on the
 * first RenderEffect only, and each effect template is made once and kept in mEffects for later
 * calls.
 */
#include "tools/PostureRenderer.h"

#include "content/HuskyScale.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectAureola.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLogManager.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

PostureRenderer::PostureRenderer(const std::string& contentDir, const std::string& pluginDir, unsigned width,
                                 unsigned height, View view)
    : mContentDir(contentDir), mWidth(width), mHeight(height)
{
    // The default log, sent neither to a debugger nor to a file.
    mLogs = std::make_unique<Ogre::LogManager>();
    mLogs->createLog("render-postures.log", true, false, true);
    // Empty plug-in, config and log file names: nothing is read from disk, so each plug-in is
    // loaded by hand below.
    mRoot = std::make_unique<Ogre::Root>("", "", "");
    mRoot->loadPlugin(pluginDir + "/RenderSystem_GL");
    mRoot->loadPlugin(pluginDir + "/Codec_STBI");
    // The emitters and affectors of the particle templates.
    mRoot->loadPlugin(pluginDir + "/Plugin_ParticleFX");
    Ogre::RenderSystem* gl = mRoot->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!gl)
        throw std::runtime_error("the OpenGL render system is missing");
    mRoot->setRenderSystem(gl);
    // No automatic window; the hidden 1×1 window below is the only one, and the render texture
    // does the drawing.
    mRoot->initialise(false);
    Ogre::NameValuePairList hidden{{"hidden", "true"}};
    mRoot->createRenderWindow("render-postures", 1, 1, false, &hidden);

    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* folder : {"model", "material"})
        groups.addResourceLocation(contentDir + "/" + folder, "FileSystem");
    groups.initialiseAllResourceGroups();

    mScene = mRoot->createSceneManager();
    mScene->setAmbientLight(Ogre::ColourValue::White);
    // Set before the mesh is loaded, so the skeleton's animations interpolate between keyframes
    // along splines.
    Ogre::Animation::setDefaultInterpolationMode(Ogre::Animation::IM_SPLINE);

    // The client's layout: the pack node at the origin, the dog below and behind it.
    Ogre::SceneNode* pack = mScene->getRootSceneNode()->createChildSceneNode("DogPackNode");
    // The dog's offset is in the pack node's space and is not scaled; only its children take
    // kHuskySceneScale.
    Ogre::SceneNode* dogNode = pack->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
    dogNode->setScale(Ogre::Vector3(kHuskySceneScale));
    mDogNode = dogNode;
    mDog = mScene->createEntity("DogMesh", "dog_hsq.mesh");
    dogNode->attachObject(mDog);
    Ogre::SceneNode* shadow = dogNode->createChildSceneNode("ShadowNode", Ogre::Vector3(0, -0.02f, -0.3f));
    shadow->setScale(0.135f, 1, 0.135f);
    mShadow = mScene->createEntity("ShadowMesh", "Shadow.mesh");
    shadow->attachObject(mShadow);

    // A closer look than the client's camera: from the pet's right side, a little in front and above, as far
    // away as the pet is large.
    const float scale = kHuskySceneScale;
    // The point the portrait camera aims at: the dog's offset plus the pet's middle at its scale;
    // with a scale of 1 it would be (0, -0.58, 0.22).
    const Ogre::Vector3 centre = Ogre::Vector3(0, -0.9f, 0.6f) + scale * Ogre::Vector3(0, 0.32f, -0.38f);
    mCamera = mScene->createCamera("PlayerCam");
    mCamera->setNearClipDistance(0.1f);
    Ogre::SceneNode* camNode = mScene->getRootSceneNode()->createChildSceneNode();
    camNode->attachObject(mCamera);
    if (view == View::Client)
    {
        // The client view uses fixed numbers, not scaled with the pet.
        camNode->setPosition(5, 0.5f, 0);
        camNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    }
    else
    {
        camNode->setPosition(centre + scale * Ogre::Vector3(1.65f, 0.35f, -0.45f));
        camNode->lookAt(centre, Ogre::Node::TS_WORLD);
    }

    // No mipmaps; A8R8G8B8 keeps an alpha channel for the transparent background.
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "PostureTarget", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, width, height, 0,
        Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    mTarget = texture->getBuffer()->getRenderTarget();
    // Drawn only on update(): renderOneFrame then advances time without drawing into it.
    // RenderEffect switches this on for its frames only.
    mTarget->setAutoUpdated(false);
    Ogre::Viewport* vp = mTarget->addViewport(mCamera);
    vp->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
    vp->setOverlaysEnabled(false);
    // Keeps the pet from stretching when width and height differ, e.g. 4:3 for 320×240.
    mCamera->setAspectRatio(static_cast<float>(width) / height);
}

PostureRenderer::~PostureRenderer()
{
    // The plug-in's objects go before the scene they live in.
    mParticles.reset();
}

Ogre::Image PostureRenderer::Render(const std::string& animation, float time, const std::string& coat)
{
    // Animations are applied once per engine frame: start a new one before posing.
    mRoot->renderOneFrame();
    mDog->getSubEntity("dog_hsq")->setMaterialName(coat);
    // Every state is set, not only the wanted one, so an animation enabled by an earlier call
    // stops driving the skeleton.
    for (auto& [name, state] : mDog->getAllAnimationStates()->getAnimationStates())
    {
        state->setEnabled(name == animation);
        state->setWeight(name == animation ? 1.0f : 0.0f);
    }
    Ogre::AnimationState* state = mDog->getAnimationState(animation);
    state->setTimePosition(time);
    // Draws this single posed frame into the texture, which ReadBack then copies out.
    mTarget->update();
    return ReadBack();
}

Ogre::Image PostureRenderer::RenderEffect(int effectTemplate, int style, float seconds, bool withPet)
{
    if (!mParticles)
    {
        // The plug-in's emitter and affector types first: the particle templates name them.
        mParticles = std::make_unique<Quor::QuorParticleSystem>(mScene);
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(mContentDir + "/particle", "FileSystem", "QuorParticles");
        groups.initialiseResourceGroup("QuorParticles");
    }
    Quor::QuorParticleEffectManager* manager = mParticles->getParticleEffectManager();
    // operator[] puts a null entry in for a new template; the reference lets the created effect be
    // stored in that same entry.
    Quor::QuorParticleEffect*& effect = mEffects[effectTemplate];
    if (!effect)
    {
        effect = manager->createEffect(static_cast<Quor::EffectTemplate>(effectTemplate), Quor::BuiltIn);
        if (!effect)
            throw std::runtime_error("the particle plug-in made no effect " + std::to_string(effectTemplate));
        // Hung on the dog's node, so the effect follows the dog's place and scale.
        effect->setParentSceneNode(mDogNode);
    }
    constexpr float kFrame = 1.f / 30.f;
    // Particles live only in frames that draw them: every frame of the effect renders the picture.
    mTarget->setAutoUpdated(true);
    // Whatever an earlier call left flying dies out first.
    for (int i = 0; i < 90; ++i)
        mRoot->renderOneFrame(kFrame);
    // Only a halo takes the style; for any other effect it is ignored.
    if (auto* halo = dynamic_cast<Quor::QuorParticleEffectAureola*>(effect))
        halo->setCurrentStyle(static_cast<Quor::QuorParticleEffectAureola::ColourStyle>(style));
    mDog->setVisible(withPet);
    mShadow->setVisible(withPet);
    effect->Play();
    // Rounded to whole frames: 1 s gives 30.5, so 30 frames; 0.5 s gives 15. Zero seconds draws no
    // frame after Play.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
        mRoot->renderOneFrame(kFrame);
    // Switched off again before the picture is read, so nothing is drawn between the last frame
    // and ReadBack.
    mTarget->setAutoUpdated(false);
    Ogre::Image image = ReadBack();
    effect->Stop();
    // Shown again so that a later Render call draws the pet.
    mDog->setVisible(true);
    mShadow->setVisible(true);
    return image;
}

Ogre::Image PostureRenderer::ReadBack()
{
    // Four bytes per pixel, e.g. 320×240 gives 307200.
    std::vector<unsigned char> argb(mWidth * mHeight * 4);
    Ogre::PixelBox box(mWidth, mHeight, 1, Ogre::PF_A8R8G8B8, argb.data());
    mTarget->copyContentsToMemory(Ogre::Box(0, 0, mWidth, mHeight), box, Ogre::RenderTarget::FB_AUTO);
    Ogre::Image image(Ogre::PF_BYTE_RGBA, mWidth, mHeight);
    // Reorders A8R8G8B8 into the R, G, B, A byte order the image keeps.
    Ogre::PixelUtil::bulkPixelConversion(box, image.getPixelBox());
    // Blending leaves the colours multiplied by their coverage; a picture wants them straight.
    unsigned char* pixel = image.getData();
    for (size_t i = 0; i < static_cast<size_t>(mWidth) * mHeight; ++i, pixel += 4)
    {
        const unsigned alpha = pixel[3];
        // Alpha 0 would divide by zero and 255 changes nothing, so both are skipped. Example:
        // alpha 128 and red 64 give 64×255/128 = 127; std::min keeps a colour above its alpha at
        // 255.
        for (int c = 0; alpha > 0 && alpha < 255 && c < 3; ++c)
            pixel[c] = static_cast<unsigned char>(std::min(255u, pixel[c] * 255u / alpha));
    }
    return image;
}

std::vector<std::pair<std::string, float>> PostureRenderer::Animations() const
{
    std::vector<std::pair<std::string, float>> all;
    // Lists the entity's animation states, so only what the loaded mesh and skeleton carry.
    for (const auto& [name, state] : mDog->getAllAnimationStates()->getAnimationStates())
        all.emplace_back(name, state->getLength());
    return all;
}

void PostureRenderer::SavePng(Ogre::Image image, const std::string& path)
{
    // The codec follows the path's extension.
    image.save(path);
}
