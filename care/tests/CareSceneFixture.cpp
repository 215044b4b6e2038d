/*
 * Builds the scene the care tests run in and the helpers that read the care widget's state. SetUp
 * starts a log manager, then the engine from a plug-in file made for this process, a hidden GL
 * window and the particle scripts. It then builds a camera, a skinned pet on "DogNode",
 * one-triangle meshes under the prop names and a hidden "BowlNode". Last, it routes opened URLs
 * into `opened` and hands the widget CareLinks whose lambdas read and write the fixture's fields.
 * TearDown releases these in reverse order, and Frames, Emitting, Effect and TakeLinks drive or
 * inspect the widget between the two.
 */
#include "care/tests/CareSceneFixture.h"

#include "particlefx/QuorParticleEffect.h"

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSkeletonManager.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace caretest
{
namespace
{
/// A small triangle standing in for a prop's model.
void MakePropMesh(Ogre::SceneManager* scene, const std::string& name)
{
    // Each prop mesh is a single triangle in the default group; the manual object is only a
    // builder and is destroyed once its mesh exists.
    Ogre::ManualObject* shape = scene->createManualObject();
    shape->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    shape->position(-0.05f, 0.f, 0.f);
    shape->position(0.05f, 0.f, 0.f);
    shape->position(0.f, 0.05f, 0.f);
    shape->triangle(0, 1, 2);
    shape->end();
    shape->convertToMesh(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    scene->destroyManualObject(shape);
}

/// A one-bone skeleton with the animations the care widget looks at, and a small box skinned to it.
void MakePetMesh(Ogre::SceneManager* scene)
{
    const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create("care_pet.skeleton", group, true);
    // The one bone carries the name "Bip02 Spine", and setBindingPose records its position as the
    // rest pose.
    skeleton->createBone("Bip02 Spine")->setPosition(0.f, 0.5f, 0.f);
    skeleton->setBindingPose();
    // Every animation is 2 s long with one node track on bone 0; the excretion tests rely on that
    // length when they set time positions.
    for (const char* name :
         {"c_Stand", "c_Stand_Smell", "tct_Stand_Bigshit", "tct_Stand_Smallshit0", "tct_Stand_Smallshit1"})
        skeleton->createAnimation(name, 2.f)->createNodeTrack(0, skeleton->getBone(0));
    // Built in place, so marked loaded: the engine frees the bones and animations only of a loaded skeleton.
    skeleton->load();
    Ogre::ManualObject* box = scene->createManualObject();
    box->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    box->position(-0.3f, 0.f, -0.5f);
    box->position(0.3f, 0.f, -0.5f);
    box->position(0.f, 0.6f, 0.5f);
    box->triangle(0, 1, 2);
    box->end();
    Ogre::MeshPtr mesh = box->convertToMesh("care_pet.mesh", group);
    scene->destroyManualObject(box);
    // The skeleton is tied to the mesh first, then all three vertices get full weight on bone 0;
    // compiling the assignments lets the entity made from this mesh expose the skeleton's
    // animation states.
    mesh->_notifySkeleton(skeleton);
    Ogre::VertexBoneAssignment vba;
    for (unsigned v = 0; v < 3; ++v)
    {
        vba.vertexIndex = v;
        vba.boneIndex = 0;
        vba.weight = 1.f;
        mesh->getSubMesh(0)->addBoneAssignment(vba);
    }
    mesh->_compileBoneAssignments();
}
} // namespace

void CareScene::SetUp()
{
    logs = std::make_unique<Ogre::LogManager>();
    // Made the default log with debugger and file output both suppressed, so engine messages go
    // nowhere during tests.
    logs->createLog("care-tests.log", true, false, true);
    // One file per process: the test programs run side by side.
    const std::string cfg =
        (std::filesystem::temp_directory_path() / ("care-plugins-" + std::to_string(::getpid()) + ".cfg")).string();
    // Root reads this file in its constructor, which is why it can be removed right after.
    std::ofstream(cfg) << "PluginFolder=" << HL_BIN_DIR_DEFAULT << "\nPlugin=Plugin_QuorParticle\n";
    root = std::make_unique<Ogre::Root>(cfg, "", "");
    std::remove(cfg.c_str());
    // The remaining plug-ins are loaded by full path from the engine's plug-in directory.
    for (const char* plugin : {"RenderSystem_GL", "Plugin_ParticleFX", "Codec_STBI"})
        root->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/" + plugin);
    root->setRenderSystem(root->getRenderSystemByName("OpenGL Rendering Subsystem"));
    // No automatic window: the 320 x 240 hidden one below gives the camera a viewport.
    root->initialise(false);
    Ogre::NameValuePairList params;
    params["hidden"] = "true";
    Ogre::RenderWindow* window = root->createRenderWindow("care", 320, 240, false, &params);
    // Initialising every group parses the particle scripts here, so their templates exist before
    // the widget is built.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
        std::string(HL_SOURCE_DIR_DEFAULT) + "/content/particle", "FileSystem");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

    scene = root->createSceneManager();
    Ogre::Camera* camera = scene->createCamera("PlayerCam");
    Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0.8f, 4));
    cameraNode->attachObject(camera);
    window->addViewport(camera);
    // The pet mesh and the prop meshes must exist before any entity is created from them.
    MakePetMesh(scene);
    Ogre::SceneNode* dog = scene->getRootSceneNode()->createChildSceneNode("DogNode");
    pet = scene->createEntity("DogMesh", "care_pet.mesh");
    dog->attachObject(pet);
    for (const char* prop : {"goupen.mesh", "shiwu.mesh", "shui.mesh", "pentou.mesh", "yuhua.mesh", "dabian.mesh"})
        MakePropMesh(scene, prop);
    Ogre::SceneNode* bowl = dog->createChildSceneNode("BowlNode");
    bowl->attachObject(scene->createEntity("BowlMesh", "goupen.mesh"));
    // The bowl starts hidden.
    bowl->setVisible(false);

    // Only the URL opener is replaced; the other services stay as they were, and TearDown resets
    // the override.
    hl::Services fakes = hl::Services::current();
    fakes.urls = &opened;
    services = std::make_unique<hl::ScopedServices>(fakes);

    CareLinks links;
    links.bus = &bus;
    links.activity = &activity;
    links.widgets = &widgets;
    // fileTable is filled before the widget is constructed, so any read the widget makes sees
    // these two rows.
    links.readEffectFiles = [this](ScriptStrings2D& rows)
    {
        rows = fileTable;
        return true;
    };
    links.isMainMenuVisible = [this] { return menuVisible; };
    links.showMainMenu = [this](bool show) { menuVisible = show; };
    links.showBathDialog = [this](bool show) { bathDialog.push_back(show); };
    // While cursorReading is unset the cursor counts as unreadable.
    links.cursorFraction = [this](HWND window, float& x, float& y)
    { return cursorReading && cursorReading(window, x, y); };
    fileTable = {{"Eat", "model/shiwu.mesh", "particle/quor_care.particle"}, {"dabian", "model/dabian.mesh"}};
    // The widget manager owns the widget; `care` is a borrowed pointer that lives until
    // DestroyWidgets.
    auto widget = std::make_unique<ParticleEffectManager>(scene, camera, links);
    care = widget.get();
    widgets.AddWidget(std::move(widget));
}

void CareScene::TearDown()
{
    // The widget goes first, while the scene manager and root it uses still exist; the log manager
    // goes last, after root.
    widgets.DestroyWidgets();
    services.reset();
    root.reset();
    logs.reset();
}

void CareScene::Frames(int n, float dt)
{
    // Both timing fields get dt, so the widget sees the same step whichever it reads.
    Ogre::FrameEvent event;
    event.timeSinceLastEvent = dt;
    event.timeSinceLastFrame = dt;
    for (int i = 0; i < n; ++i)
        care->frameRenderingQueued(event);
}

bool CareScene::Emitting(const Quor::QuorParticleEffect* effect)
{
    // Stop hides the effect's systems and Play shows them, whatever each effect does with its emitters.
    const Ogre::ParticleSystem* system = effect->getParticleSystem();
    // An effect without a system counts as not playing.
    return system && system->getVisible();
}

Quor::QuorParticleEffect* CareScene::Effect(const std::string& name) const
{
    // Linear search; the first entry with that name wins, null when none has it.
    for (const CareEffectEntry& entry : care->GetEffects())
        if (entry.name == name)
            return entry.effect;
    return nullptr;
}

std::vector<std::string> CareScene::TakeLinks()
{
    std::vector<std::string> actions;
    // rfind at position 0 is a starts-with test: prefixed URLs lose the prefix, any other is kept
    // whole behind "?" so it stands out in a comparison.
    for (const std::string& url : opened.urls)
        actions.push_back(url.rfind(ExcretionEffects::kLinkPrefix, 0) == 0
                              ? url.substr(std::string(ExcretionEffects::kLinkPrefix).size())
                              : "?" + url);
    // Cleared so each call returns only the links opened since the last one.
    opened.urls.clear();
    return actions;
}
} // namespace caretest
