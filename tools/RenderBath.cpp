// render-bath: pictures of a bath for the documentation: the husky lathered where the soap was rubbed, the
// lather still on it after it sat down, the shower's water rinsing it off, and the husky in the shop's hat.
// The bath runs through the client's own care and bath widgets; the cursor is a list of points of the picture.
#include "behaviour/CDogActionState.h"
#include "bus/CMessageSystem.h"
#include "care/FoamParticleEffectManager.h"
#include "care/ParticleEffectManager.h"
#include "particlefx/ParticleSoapEffect.h"
#include "presentation/CPetWidgetManager.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreImage.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>
#include <OgreLogManager.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
// 4:3, the aspect ratio the camera is given below.
constexpr unsigned kWidth = 320;
constexpr unsigned kHeight = 240;

// Holds no ownership: main keeps the root and the texture alive.
struct Picture
{
    Ogre::Root* root;
    Ogre::RenderTexture* target;
    /// Called every frame, as the client's frame calls its widgets.
    std::function<void(float)> everyFrame;

    /// Lets the particles run for the given seconds, then reads the picture back.
    void Save(float seconds, const std::string& path) const
    {
        // t grows by 1/30 s, so 2 s gives about 60 frames (float sums can add one).
        for (float t = 0.f; t < seconds; t += 1.f / 30.f)
        {
            // The widgets move on before the frame is drawn, as in the client's frame.
            if (everyFrame)
                everyFrame(1.f / 30.f);
            root->renderOneFrame(1.f / 30.f);
            // renderOneFrame does not draw into the target, which is not auto-updated; this call
            // does.
            target->update();
        }
        std::vector<unsigned char> argb(kWidth * kHeight * 4);
        Ogre::PixelBox box(kWidth, kHeight, 1, Ogre::PF_A8R8G8B8, argb.data());
        // Read back and converted to RGBA bytes as PostureRenderer does, then saved.
        target->copyContentsToMemory(Ogre::Box(0, 0, kWidth, kHeight), box, Ogre::RenderTarget::FB_AUTO);
        Ogre::Image image(Ogre::PF_BYTE_RGBA, kWidth, kHeight);
        Ogre::PixelUtil::bulkPixelConversion(box, image.getPixelBox());
        image.save(path);
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Four folders are needed; exit status 2 for usage, 1 for an exception, 0 otherwise.
    if (argc < 5)
    {
        std::cerr << "usage: render-bath <Content folder> <OGRE plug-in folder> <Binaries folder> <output folder>\n";
        return 2;
    }
    const std::string content = argv[1], plugins = argv[2], binaries = argv[3], out = argv[4];
    try
    {
        auto logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("render-bath.log", true, false, true);
        auto root = std::make_unique<Ogre::Root>("", "", "");
        for (const char* plugin : {"RenderSystem_GL", "Plugin_ParticleFX", "Codec_STBI"})
            root->loadPlugin(plugins + "/" + plugin);
        // The particle plug-in comes from the binaries folder, not from OGRE's.
        root->loadPlugin(binaries + "/Plugin_QuorParticle");
        root->setRenderSystem(root->getRenderSystemByName("OpenGL Rendering Subsystem"));
        root->initialise(false);
        Ogre::NameValuePairList hidden{{"hidden", "true"}};
        root->createRenderWindow("render-bath", 1, 1, false, &hidden);
        // The particle folder is added before the groups are initialised, so its scripts are
        // parsed with the rest.
        for (const char* folder : {"model", "material", "particle"})
            Ogre::ResourceGroupManager::getSingleton().addResourceLocation(content + "/" + folder, "FileSystem");
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

        Ogre::SceneManager* scene = root->createSceneManager();
        scene->setAmbientLight(Ogre::ColourValue::White);
        Ogre::SceneNode* pack = scene->getRootSceneNode()->createChildSceneNode("DogPackNode");
        // Same place as the client, left at the mesh's own scale.
        Ogre::SceneNode* dogNode = pack->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
        Ogre::Entity* dog = scene->createEntity("DogMesh", "dog_hsq.mesh");
        dogNode->attachObject(dog);
        dog->getAnimationState("c_Stand")->setEnabled(true);
        // Its time is advanced every frame by Picture's everyFrame.
        Ogre::AnimationState* posture = dog->getAnimationState("c_Stand");
        const Ogre::Vector3 centre(0, -0.55f, 0.3f);
        Ogre::Camera* camera = scene->createCamera("PlayerCam");
        camera->setNearClipDistance(0.1f);
        Ogre::SceneNode* camNode = scene->getRootSceneNode()->createChildSceneNode();
        camNode->attachObject(camera);
        camNode->setPosition(centre + Ogre::Vector3(1.6f, 0.45f, -0.3f));
        camNode->lookAt(centre, Ogre::Node::TS_WORLD);
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
            "BathTarget", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, kWidth, kHeight,
            0, Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
        Ogre::RenderTexture* target = texture->getBuffer()->getRenderTarget();
        // Drawn only by update(), as in Picture::Save.
        target->setAutoUpdated(false);
        Ogre::Viewport* viewport = target->addViewport(camera);
        viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
        camera->setAspectRatio(static_cast<float>(kWidth) / kHeight);

        // Local to main and pointed to by the links, so they must outlive the widgets;
        // DestroyWidgets runs while they are still in scope.
        CMessageSystem bus;
        CDogActionState activity;
        CPetWidgetManager widgets;
        // Fractions of the picture, 0 to 1, handed to the widgets through cursorFraction.
        float cursorX = 0.5f, cursorY = 0.5f;
        CareLinks careLinks;
        careLinks.bus = &bus;
        careLinks.activity = &activity;
        careLinks.widgets = &widgets;
        // Reports success without reading any effect file.
        careLinks.readEffectFiles = [](ScriptStrings2D&) { return true; };
        // The window handle is ignored; the answer is always the current cursorX and cursorY.
        careLinks.cursorFraction = [&](HWND, float& x, float& y)
        {
            x = cursorX;
            y = cursorY;
            return true;
        };
        // The raw pointer stays usable after ownership moves into widgets, until DestroyWidgets.
        auto careWidget = std::make_unique<ParticleEffectManager>(scene, camera, careLinks);
        ParticleEffectManager* care = careWidget.get();
        widgets.AddWidget(std::move(careWidget));
        BathLinks bathLinks;
        bathLinks.bus = &bus;
        bathLinks.widgets = &widgets;
        // Every position counts as the back.
        bathLinks.pickPart = [](int, int) { return std::string("back"); };
        bathLinks.callScript = [](const std::string&) {};
        auto bathWidget = std::make_unique<FoamParticleEffectManager>(scene, camera, bathLinks);
        FoamParticleEffectManager* bath = bathWidget.get();
        widgets.AddWidget(std::move(bathWidget));

        // Only the bath widget is fed frame events here; the care widget gets none.
        const Picture picture{root.get(), target,
                              [&](float dt)
                              {
                                  posture->addTime(dt);
                                  const Ogre::FrameEvent frame{dt, dt};
                                  bath->frameRenderingQueued(frame);
                              }};
        // One picture first, so that the pet's bounds are where the picture shows it.
        target->update();
        // The bath effects must exist before the bath effect can be played.
        care->CreateBathEffects();
        care->PlayEffect(kCareBath);
        bath->OnBathCommand('a');
        // Position comes only from cursorFraction; the message's lParam stays 0.
        bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // Strokes over the back and the flank, left to right in two rows.
        for (float y : {0.42f, 0.5f, 0.58f})
            for (float x = 0.3f; x <= 0.72f; x += 0.035f)
            {
                // Three rows with x from 0.3 to at most 0.72 in steps of 0.035: about 13 points
                // per row.
                cursorX = x;
                cursorY = y;
                bath->OnMouseMessage(0, WM_MOUSEMOVE, MK_LBUTTON, 0);
            }
        bath->OnMouseMessage(0, WM_LBUTTONUP, 0, 0);
        // The count of lather emitters the strokes left.
        std::cout << "lather emitters: " << bath->GetSoapEffect()->GetEmitCount() << "\n";
        picture.Save(2.f, out + "/bath-foam.png");

        // The husky sits down: its lather goes with it.
        posture->setEnabled(false);
        // The stand is disabled first so that only the sit drives the skeleton; everyFrame refers
        // to posture by reference and so advances the new state.
        posture = dog->getAnimationState("c_Sit");
        posture->setEnabled(true);
        picture.Save(1.f, out + "/bath-foam-sitting.png");

        // The shower over the sitting husky's back.
        bath->OnBathCommand('c');
        bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        for (float y : {0.40f, 0.48f, 0.56f})
            for (float x = 0.3f; x <= 0.55f; x += 0.03f)
            {
                // Three rows with x from 0.3 in steps of 0.03 up to 0.54: nine points per row.
                cursorX = x;
                cursorY = y;
                bath->OnMouseMessage(0, WM_MOUSEMOVE, MK_LBUTTON, 0);
            }
        std::cout << "after rinsing: " << bath->GetSoapEffect()->GetEmitCount() << "\n";
        // Saved while the button is still held, so the shower goes on over the half second of
        // frames.
        picture.Save(0.5f, out + "/bath-rinse.png");
        bath->OnMouseMessage(0, WM_LBUTTONUP, 0, 0);
        bath->OnBathCommand('b');

        // The shop's hat, worn on the head bone as the client wears it: in its modelled pose on the bone.
        posture->setEnabled(false);
        posture = dog->getAnimationState("c_Stand");
        posture->setEnabled(true);
        Ogre::Entity* hat = scene->createEntity("Bip02 Head_maozi.mesh", "maozi.mesh");
        // The returned tag point carries the hat's transform relative to the bone.
        Ogre::TagPoint* tag = dog->attachObjectToBone("Bip02 Head", hat);
        const Ogre::Bone* head = dog->getSkeleton()->getBone("Bip02 Head");
        // The inverse binding-pose rotation and scale cancel the bone's own, so the hat keeps the
        // orientation and size it was modelled in.
        tag->setOrientation(head->_getBindingPoseInverseOrientation());
        tag->setScale(head->_getBindingPoseInverseScale());
        picture.Save(1.f, out + "/shop-hat.png");
        // The widgets go before the bus and the other objects they point to.
        widgets.DestroyWidgets();
    }
    catch (const std::exception& e)
    {
        // OGRE's exceptions derive from std::exception and end here too.
        std::cerr << "render-bath: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
