#include "tools/PostureRenderer.h"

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

#include <stdexcept>
#include <vector>

PostureRenderer::PostureRenderer(const std::string& contentDir, const std::string& pluginDir, unsigned width,
                                 unsigned height, View view)
    : mWidth(width), mHeight(height)
{
    mLogs = std::make_unique<Ogre::LogManager>();
    mLogs->createLog("render-postures.log", true, false, true);
    mRoot = std::make_unique<Ogre::Root>("", "", "");
    mRoot->loadPlugin(pluginDir + "/RenderSystem_GL");
    mRoot->loadPlugin(pluginDir + "/Codec_STBI");
    Ogre::RenderSystem* gl = mRoot->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!gl)
        throw std::runtime_error("the OpenGL render system is missing");
    mRoot->setRenderSystem(gl);
    mRoot->initialise(false);
    Ogre::NameValuePairList hidden{{"hidden", "true"}};
    mRoot->createRenderWindow("render-postures", 1, 1, false, &hidden);

    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* folder : {"model", "material"})
        groups.addResourceLocation(contentDir + "/" + folder, "FileSystem");
    groups.initialiseAllResourceGroups();

    mScene = mRoot->createSceneManager();
    mScene->setAmbientLight(Ogre::ColourValue::White);
    Ogre::Animation::setDefaultInterpolationMode(Ogre::Animation::IM_SPLINE);

    // The client's layout: the pack node at the origin, the dog below and behind it.
    Ogre::SceneNode* pack = mScene->getRootSceneNode()->createChildSceneNode("DogPackNode");
    Ogre::SceneNode* dogNode = pack->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
    mDog = mScene->createEntity("DogMesh", "dog_hsq.mesh");
    dogNode->attachObject(mDog);
    Ogre::SceneNode* shadow = dogNode->createChildSceneNode("ShadowNode", Ogre::Vector3(0, -0.02f, -0.3f));
    shadow->setScale(0.135f, 1, 0.135f);
    shadow->attachObject(mScene->createEntity("ShadowMesh", "Shadow.mesh"));

    // A closer look than the client's camera: from the pet's right side, a little in front and above.
    const Ogre::Vector3 centre(0, -0.58f, 0.22f);
    mCamera = mScene->createCamera("PlayerCam");
    mCamera->setNearClipDistance(0.1f);
    Ogre::SceneNode* camNode = mScene->getRootSceneNode()->createChildSceneNode();
    camNode->attachObject(mCamera);
    if (view == View::Client)
    {
        camNode->setPosition(5, 0.5f, 0);
        camNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    }
    else
    {
        camNode->setPosition(centre + Ogre::Vector3(1.65f, 0.35f, -0.45f));
        camNode->lookAt(centre, Ogre::Node::TS_WORLD);
    }

    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "PostureTarget", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, width, height, 0,
        Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    mTarget = texture->getBuffer()->getRenderTarget();
    mTarget->setAutoUpdated(false);
    Ogre::Viewport* vp = mTarget->addViewport(mCamera);
    vp->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
    vp->setOverlaysEnabled(false);
    mCamera->setAspectRatio(static_cast<float>(width) / height);
}

PostureRenderer::~PostureRenderer() = default;

Ogre::Image PostureRenderer::Render(const std::string& animation, float time, const std::string& coat)
{
    // Animations are applied once per engine frame: start a new one before posing.
    mRoot->renderOneFrame();
    mDog->getSubEntity("dog_hsq")->setMaterialName(coat);
    for (auto& [name, state] : mDog->getAllAnimationStates()->getAnimationStates())
    {
        state->setEnabled(name == animation);
        state->setWeight(name == animation ? 1.0f : 0.0f);
    }
    Ogre::AnimationState* state = mDog->getAnimationState(animation);
    state->setTimePosition(time);
    mTarget->update();

    std::vector<unsigned char> argb(mWidth * mHeight * 4);
    Ogre::PixelBox box(mWidth, mHeight, 1, Ogre::PF_A8R8G8B8, argb.data());
    mTarget->copyContentsToMemory(Ogre::Box(0, 0, mWidth, mHeight), box, Ogre::RenderTarget::FB_AUTO);
    Ogre::Image image(Ogre::PF_BYTE_RGBA, mWidth, mHeight);
    Ogre::PixelUtil::bulkPixelConversion(box, image.getPixelBox());
    return image;
}

void PostureRenderer::SavePng(Ogre::Image image, const std::string& path)
{
    image.save(path);
}
