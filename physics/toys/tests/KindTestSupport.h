#pragma once
#include "physics/toys/tests/ToyTestSupport.h"

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>

#include <set>
#include <string>
#include <vector>

namespace toytest
{
/// A mesh without geometry whose one-bone skeleton has the named animations (one second each), enough
/// for an entity whose animations a blender can play on a root without render system.
inline void MakeAnimatedMesh(const std::string& mesh, const std::vector<std::string>& animations)
{
    const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
        Ogre::SkeletonManager::getSingleton().create(mesh + ".skeleton", group, true));
    Ogre::Bone* bone = skeleton->createBone("root", 0);
    skeleton->setBindingPose();
    for (const std::string& name : animations)
        skeleton->createAnimation(name, 1.0f)->createNodeTrack(0, bone)->createNodeKeyFrame(0.0f);
    Ogre::MeshPtr m = Ogre::MeshManager::getSingleton().createManual(mesh, group);
    m->setSkeletonName(mesh + ".skeleton");
}

/// The game pad's buttons as the test holds them, and where it was shown.
class FakePad : public IGamePad
{
public:
    bool IsKeyDown(int button) const override { return down.count(button) != 0; }
    int GetWidth() const override { return 200; }
    int GetHeight() const override { return 100; }
    void ShowAt(int x, int y) override { log.push_back("show " + std::to_string(x) + "," + std::to_string(y)); }
    void Hide() override { log.push_back("hide"); }
    std::set<int> down;
    std::vector<std::string> log;
};

/// A 1920 x 1080 screen that records the console and the cover.
class FakeScreen : public IToyWindows
{
public:
    int ScreenWidth() const override { return 1920; }
    int ScreenHeight() const override { return 1080; }
    int ConsoleWidth() const override { return 241; }
    int ConsoleHeight() const override { return 181; }
    void ShowConsoleAt(int, int) override { log.push_back("console"); }
    void HideConsole() override { log.push_back("console hidden"); }
    void ShowCover(float, int, int) override { log.push_back("cover"); }
    void SetConsoleToy(const std::string& className, const std::string& toyName) override
    {
        consoleToy = className;
        consoleToyName = toyName;
    }
    std::vector<std::string> log;
    std::string consoleToy;
    std::string consoleToyName;
};

/// The registry over the fake world with a fake pad and screen, the kinds created.
class KindFixture : public ToyFixture
{
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        auto pad_ = std::make_unique<FakePad>();
        pad = pad_.get();
        system->SetGamePad(std::move(pad_));
        auto screen_ = std::make_unique<FakeScreen>();
        screen = screen_.get();
        system->SetWindows(std::move(screen_));
    }
    /// Gives the next body an entity of the mesh (the fake world's body is otherwise a bare node).
    void BodyWithEntity(const std::string& mesh)
    {
        if (!world->body)
            world->body = manager->getRootSceneNode()->createChildSceneNode("toyBody");
        world->body->detachAllObjects();
        world->body->attachObject(manager->createEntity("toyBodyEntity" + std::to_string(++entities), mesh));
    }
    /// The ids of the messages queued on the bus, the queue emptied.
    std::vector<int> DrainIds()
    {
        std::vector<int> ids;
        for (const auto& m : Drain())
            ids.push_back(m.first);
        return ids;
    }
    FakePad* pad = nullptr;
    FakeScreen* screen = nullptr;
    int entities = 0;
};
} // namespace toytest
