#pragma once

#include "testsupport/OgreTestRoot.h"

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSkeleton.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace iktest
{
/// One bone of a test skeleton: its name, its parent's (empty for a root) and its position in the parent.
struct BoneSpec
{
    std::string name;
    std::string parent;
    Ogre::Vector3 position;
};

/// A Root without render system and a scene manager; MakeEntity builds skinned entities of any skeleton,
/// with the looping animation "c_Stand".
class IkFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A skeleton (and a box mesh skinned to its first bone) under a new node at the origin.
    Ogre::Entity* MakeEntity(const std::string& name, const std::vector<BoneSpec>& bones);
    /// A skeleton alone, for the solvers.
    Ogre::SkeletonPtr MakeSkeleton(const std::string& name, const std::vector<BoneSpec>& bones);

    /// A straight limb along x: "root" - "upper" - "middle" (1 from upper) - "end" (1 from middle).
    static std::vector<BoneSpec> Limb();
    /// A straight chain along x: "root" - "b1" - "b2" - "b3" - "tip", each 1 from the one before.
    static std::vector<BoneSpec> Line();

    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* scene = nullptr;
};

/// Whether a quaternion holds only finite numbers.
bool Finite(const Ogre::Quaternion& q);
} // namespace iktest
