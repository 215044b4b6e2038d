#pragma once
#include "bus/CMessageSystem.h"
#include "presentation/tests/TestSkeletalMesh.h"
#include "testsupport/OgreTestRoot.h"

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hltest
{
/// A Root without render system and an entity whose skeleton has the animations "c_Stand" (1 s, looping use),
/// "walk" (2 s), "sit" (1 s) and the one-shot "jump" (0.5 s). The message bus is emptied around each test.
class BlenderFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        DrainBus();
        engine = std::make_unique<hltest::OgreTestRoot>("blender.log");
        root = &engine->Root();
        scene = root->createSceneManager();
        MakeSkeletalBox("blender_test.mesh", "blender_test.skeleton",
                        {{"c_Stand", 1.f}, {"walk", 2.f}, {"sit", 1.f}, {"jump", 0.5f}});
        entity = scene->createEntity("BlendedEntity", "blender_test.mesh");
    }

    void TearDown() override
    {
        root->destroySceneManager(scene);
        root = nullptr;
        engine.reset();
        DrainBus();
    }

    static void DrainBus()
    {
        CMessageSystem& bus = CMessageSystem::Instance();
        ParamList params;
        for (int id = bus.GetMessageAt(0, params); id != 0; id = bus.GetMessageAt(0, params))
        {
            bus.PopFront(params);
            bus.ConsumeMessage(id);
        }
    }

    /// The parameters of every queued message with this id, oldest first.
    static std::vector<ParamList> Posted(int id)
    {
        std::vector<ParamList> found;
        ParamList params;
        for (int i = 0, queued = bus_id(i, params); queued != 0; queued = bus_id(++i, params))
            if (queued == id)
                found.push_back(params);
        return found;
    }

    static int bus_id(int index, ParamList& params) { return CMessageSystem::Instance().GetMessageAt(index, params); }

    Ogre::AnimationState* state(const char* name) { return entity->getAnimationState(name); }

    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* entity = nullptr;
};
} // namespace hltest
