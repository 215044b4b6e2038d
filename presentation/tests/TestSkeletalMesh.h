#pragma once
#include <OGRE/OgreMesh.h>

#include <string>
#include <utility>
#include <vector>

namespace hltest
{
/// An animation of the test skeleton: its name and length in seconds.
using AnimationSpec = std::pair<std::string, float>;

/// Builds a one-bone skeleton with the given animations and a box mesh skinned to it, centred on x and z,
/// standing on y = 0 with the given edge length. Needs a Root and a hardware buffer manager.
Ogre::MeshPtr MakeSkeletalBox(const std::string& meshName, const std::string& skeletonName,
                              const std::vector<AnimationSpec>& animations, float edge = 1.f);

/// Builds a box mesh without skeleton.
Ogre::MeshPtr MakeBox(const std::string& meshName, float edge);
} // namespace hltest
