#pragma once
#include "app/avatar/CAvatarAction.h"
#include "behaviour/CDogActionState.h"
#include "bus/CMessageSystem.h"
#include "presentation/BodyPartPicker.h"
#include "testsupport/OgreTestRoot.h"

#include <OgreBone.h>
#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace avatartest
{
/// Records the script functions the handler calls.
struct ScriptRecord
{
    std::vector<std::string> calls;
};

/// The sample husky (HL_DIST_DIR/Content) on an engine root without render system: "DogMesh" on "DogNode",
/// the coat materials, "PlayerCam" in front of the pet looking at it, a 400x300 pet window, a bus of its own,
/// a fresh avatar handler attached to the scene and a picker whose 14 part meshes it has hung on the bones.
/// Skips while the content is not built.
class AvatarScene : public testing::Test
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override;
    void TearDown() override;

    /// The pixel of the pet window at which the centre of an entity's world box appears.
    std::pair<int, int> ScreenPointOf(const std::string& entity) const;
    /// Puts the camera at a point of the pet's world, looking at the pet.
    void PlaceCamera(const Ogre::Vector3& position);
    /// Posts one message and lets the bus dispatch it.
    void Send(int id, const ParamList& params);
    /// The parameters of every queued message of an id, in order.
    std::vector<ParamList> Queued(int id) const;

    std::filesystem::path content;
    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* pet = nullptr;
    Ogre::Camera* camera = nullptr;
    CMessageSystem bus;
    CDogActionState activity;
    ScriptRecord scripts;
    std::unique_ptr<BodyPartPicker> picker;
    std::unique_ptr<CAvatarAction> avatar;
};
} // namespace avatartest
