#pragma once
#include "physics/layer/PxUserRecords.h"

namespace Ogre
{
class SceneNode;
} // namespace Ogre

/// A rope node's record with the scene nodes that show it: the raw rope step puts the first at the
/// actor's pose and the second, when set, at its position.
struct RopeNodeSceneRecord : RopeNodeRecord
{
    Ogre::SceneNode* node = nullptr;
    Ogre::SceneNode* secondNode = nullptr;
};
