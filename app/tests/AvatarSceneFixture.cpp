/*
 * Builds the pet scene shared by the avatar tests and offers helpers to aim the camera, project an
 * entity onto a window pixel and drive the message bus. SetUp skips without sample content.
 * Otherwise it creates the engine root, coat materials, mesh, camera, avatar handler and picker,
 * then registers the handler on the bus. TearDown releases them in the reverse order of their
 * dependencies.
 */
#include "app/tests/AvatarSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>

#include <cstdlib>

namespace avatartest
{
namespace
{
// Empty when HL_DIST_DIR is unset or its Content folder lacks the husky mesh, which makes SetUp
// skip.
std::filesystem::path ContentFolder()
{
    const char* dist = std::getenv("HL_DIST_DIR");
    if (!dist)
        return {};
    const std::filesystem::path folder = std::filesystem::path(dist) / "Content";
    return std::filesystem::exists(folder / "model/dog_hsq.mesh") ? folder : std::filesystem::path();
}
} // namespace

void AvatarScene::SetUp()
{
    content = ContentFolder();
    if (content.empty())
        HL_SKIP_UNBUILT() << "the sample content is not built yet (HL_DIST_DIR/Content)";
    engine = std::make_unique<hltest::OgreTestRoot>("avatar-tests.log");
    root = &engine->Root();
    // The coats as plain materials: without a render system their textures cannot load.
    for (const char* coat : {"dog_hsq", "dog_hsq2", "dog_hsq3"})
        Ogre::MaterialManager::getSingleton().create(coat, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation((content / "model").string(), "FileSystem");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

    scene = root->createSceneManager();
    // The mesh comes from the model folder registered above, and the coat materials it names
    // already exist by now.
    pet = scene->createEntity("DogMesh", "dog_hsq.mesh");
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0, -0.9f, 0.6f));
    node->attachObject(pet);
    camera = scene->createCamera("PlayerCam");
    camera->setNearClipDistance(0.1f);
    camera->setAspectRatio(Ogre::Real(kWidth) / kHeight);
    scene->getRootSceneNode()->createChildSceneNode("PlayerCamNode")->attachObject(camera);
    PlaceCamera(Ogre::Vector3(0, 0, -6)); // in front of the pet, which faces -Z

    // If Attach fails, ASSERT_TRUE ends SetUp here. Otherwise the handler gets the activity, the
    // content folder with a trailing '/', the script recorder and the picker before it joins the
    // bus for the first Dispatch.
    avatar = std::make_unique<CAvatarAction>();
    ASSERT_TRUE(avatar->Attach(scene));
    avatar->SetActivity(&activity);
    avatar->SetContentFolder(content.string() + "/");
    avatar->SetScriptCall([this](const std::string& f) { scripts.calls.push_back(f); });
    picker = std::make_unique<BodyPartPicker>(bus);
    picker->SetSceneManager(scene);
    picker->SetWindowSize([] { return std::make_pair(kWidth, kHeight); });
    avatar->SetPicker(picker.get());
    bus.AddHandler(avatar.get());
    bus.Dispatch();
}

// The handler leaves the bus before it is destroyed. The picker and avatar go before the engine
// that owns the scene they point into.
void AvatarScene::TearDown()
{
    if (avatar)
        bus.RemoveHandler(avatar.get());
    avatar.reset();
    picker.reset();
    root = nullptr;
    engine.reset();
}

void AvatarScene::PlaceCamera(const Ogre::Vector3& position)
{
    Ogre::SceneNode* node = camera->getParentSceneNode();
    node->setPosition(position);
    node->lookAt(Ogre::Vector3(0, -0.4f, 0.3f), Ogre::Node::TS_WORLD);
}

std::pair<int, int> AvatarScene::ScreenPointOf(const std::string& entity) const
{
    // From the bone's transform, leaving the entity's own cached world box untouched.
    const Ogre::Entity* part = scene->getEntity(entity);
    Ogre::AxisAlignedBox box = part->getBoundingBox();
    box.transform(part->getParentNode()->_getFullTransform());
    const Ogre::Vector3 centre = box.getCenter();
    // Ogre's Matrix4 times Vector3 divides by w, giving device coordinates in -1..1. x maps onto
    // 0..400 and y is flipped, so the view centre (0, 0) becomes pixel (200, 150).
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * centre);
    return {static_cast<int>((ndc.x + 1) / 2 * kWidth), static_cast<int>((1 - ndc.y) / 2 * kHeight)};
}

void AvatarScene::Send(int id, const ParamList& params)
{
    // Dispatching at once makes the handler's reaction visible as soon as Send returns.
    bus.PostWithParams(id, params);
    bus.Dispatch();
}

std::vector<ParamList> AvatarScene::Queued(int id) const
{
    std::vector<ParamList> found;
    ParamList params;
    // Each queued message is looked at by index, and only the parameters of those with a matching
    // id are kept.
    for (int i = 0; i < bus.QueueLength(); ++i)
        if (bus.GetMessageAt(i, params) == id)
            found.push_back(params);
    return found;
}
} // namespace avatartest
