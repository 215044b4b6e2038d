/*
 * Provides FakeWorld, an IToyWorld made only of scene nodes that records what it is asked and
 * answers from fields the tests set. Also provides ToyFixture, which builds an engine root, the
 * pet node, a bus and an activity, and hands a FakeWorld to a new CToySystem. The registry owns
 * the world, and the fixture keeps a raw pointer to it so tests can set answers and read the
 * records. A derived fixture that needs a toy table must fill toyTable before calling
 * ToyFixture::SetUp, since the table is copied into the world there.
 */
#pragma once
#include "behaviour/CDogActionState.h"
#include "bus/CMessageSystem.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"
#include "testsupport/OgreTestRoot.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace toytest
{
/// A physics world of scene nodes only: the body is a bare node, the hooks answer from a table (or a
/// function), everything asked is recorded.
class FakeWorld : public IToyWorld
{
public:
    explicit FakeWorld(Ogre::SceneManager* manager) : manager(manager) {}

    void LoadParameters(const std::string& name) override { calls.push_back("load " + name); }
    // A missing key yields 0; the map is indexed only after count finds the key, so no entry is
    // added.
    float GetParameter(const std::string& key) override { return params.count(key) ? params[key] : 0.0f; }
    // Ignores the mesh name and answers the meshes flag.
    bool MeshExists(const std::string& mesh) override { return meshes; }
    bool CreateBody(int type, const std::string& name) override
    {
        // Recorded before the checks, so refused creations appear in calls too.
        calls.push_back("create " + std::to_string(type) + " " + name);
        // Refused when bodies is false or the type lies outside 0 to 4.
        if (!bodies || type < 0 || type > 4)
            return false;
        bodyType = type;
        // One node named "toyBody" is made once and reused for every body; each creation moves it
        // back to bodyStart.
        if (!body)
            body = manager->getRootSceneNode()->createChildSceneNode("toyBody");
        body->setPosition(bodyStart);
        return true;
    }
    void ResetCurrentBody() override { thrown = false; }
    void SetCurrentToy(CToy* toy, const std::string&) override { currentToy = toy; }
    // Null until a body is created, and again after ClearCurrentToy resets bodyType, although the
    // node itself remains.
    Ogre::SceneNode* GetBodyNode() override { return bodyType >= 0 ? body : nullptr; }
    // False only for types 0 and 2.
    bool IsNotBallOrDisk() override { return bodyType != 0 && bodyType != 2; }
    bool IsThrown() override { return thrown; }
    void SetProxyActive(bool active) override { proxy = active; }
    void PushBody(const Ogre::Vector3& direction) override { pushes.push_back(direction); }
    void SetBodyPosition(const Ogre::Vector3& position) override
    {
        if (body)
            body->setPosition(position);
    }
    void LaunchBody() override { ++launches; }
    void ClearCurrentToy() override
    {
        calls.push_back("clear");
        currentToy = nullptr;
        bodyType = -1;
        thrown = false;
    }
    int GetMouseState() override { return 0; }
    bool BlendPet(const std::string& animation, float, bool) override
    {
        blends.push_back(animation);
        // Every request is recorded, but true is returned only when the animation differs from the
        // one last blended.
        const bool fresh = animation != playing;
        playing = animation;
        return fresh;
    }
    std::string GetPetAnimation() override { return playing; }
    bool GetDogBonePosition(Ogre::Vector3& out, const std::string& bone) override
    {
        bones.push_back(bone);
        // Any bone gets the mouth position, and the names of the bones asked for are recorded.
        out = mouth;
        return true;
    }
    int CallHook(const std::string& function, CToy* toy) override
    {
        hooks.push_back(function);
        // A set hookFunction takes precedence over hookAnswers; a hook found in neither answers
        // -1.
        if (hookFunction)
            return hookFunction(function, toy);
        return hookAnswers.count(function) ? hookAnswers[function] : -1;
    }
    std::vector<std::vector<std::string>> ReadToyTable() override { return toyTable; }
    void SetBodyVelocities(const Ogre::Vector3& linear, const Ogre::Vector3& angular) override
    {
        velocities.emplace_back(linear, angular);
    }
    void MakeBodyKinematic() override { calls.push_back("kinematic"); }
    bool CallEvent(const std::string& function) override
    {
        events.push_back(function);
        return true;
    }

    Ogre::SceneManager* manager;
    Ogre::SceneNode* body = nullptr;
    // Same height and depth as the pet node, 4 units toward -x.
    Ogre::Vector3 bodyStart{-4.0f, -0.9f, 0.6f};
    int bodyType = -1;
    bool bodies = true;
    bool meshes = true;
    bool thrown = false;
    bool proxy = false;
    int launches = 0;
    CToy* currentToy = nullptr;
    Ogre::Vector3 mouth{0.0f, 0.2f, -0.5f};
    std::string playing;
    std::map<std::string, float> params;
    std::map<std::string, int> hookAnswers;
    std::function<int(const std::string&, CToy*)> hookFunction;
    std::vector<std::vector<std::string>> toyTable;
    std::vector<std::string> calls, blends, hooks, bones;
    std::vector<Ogre::Vector3> pushes;
    std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>> velocities;
    std::vector<std::string> events;
};

/// An engine root without render system with the pet node "DogNode" at (0, -0.9, 0.6) facing -z, a bus
/// and activity of its own, and a registry over a fake world.
class ToyFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<hltest::OgreTestRoot>("toys.log");
        root = &engine->Root();
        manager = root->createSceneManager();
        pet = manager->getRootSceneNode()->createChildSceneNode("DogNode", Ogre::Vector3(0.0f, -0.9f, 0.6f));
        auto fake = std::make_unique<FakeWorld>(manager);
        world = fake.get();
        // The table is copied now, before the registry is built over the world.
        world->toyTable = toyTable;
        system = std::make_unique<CToySystem>(std::move(fake), &bus, &activity);
        system->SetSceneManager(manager);
    }
    void TearDown() override
    {
        // The registry goes before the engine whose scene manager it was given.
        system.reset();
        root = nullptr;
        engine.reset();
    }
    /// The messages queued on the bus, id and parameters, and the queue emptied.
    std::vector<std::pair<int, std::vector<std::string>>> Drain()
    {
        std::vector<std::pair<int, std::vector<std::string>>> out;
        ParamList params;
        int id = 0;
        // Stops when the queue is empty or PopFront returns a negative id; each message's
        // parameters are copied into the result.
        while (bus.QueueLength() > 0 && (id = bus.PopFront(params)) >= 0)
            out.emplace_back(id, params);
        return out;
    }

    std::vector<std::vector<std::string>> toyTable;
    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* manager = nullptr;
    Ogre::SceneNode* pet = nullptr;
    CMessageSystem bus;
    CDogActionState activity;
    FakeWorld* world = nullptr;
    std::unique_ptr<CToySystem> system;
};
} // namespace toytest
