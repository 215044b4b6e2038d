#pragma once

#include <OGRE/OgreVector.h>

#include <string>
#include <vector>

namespace Ogre
{
class ManualObject;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Ossel
{
/// What both solvers share: the entity's node, a debug drawing of line pairs and the text of the last result.
class IKSolver
{
public:
    explicit IKSolver(Ogre::SceneManager* scene) : mScene(scene) {}

    /// The node of the skinned entity; the solvers work in world space through it (null: skeleton space).
    void SetNode(Ogre::SceneNode* node) { mNode = node; }
    Ogre::SceneNode* Node() const { return mNode; }
    /// Where the debug lines are drawn; without one they are only kept.
    void SetDebugObject(Ogre::ManualObject* object) { mDebugObject = object; }

    /// Keeps the line and redraws every kept line.
    void AddDebugLine(const Ogre::Vector3& from, const Ogre::Vector3& to);
    const std::vector<Ogre::Vector3>& DebugPoints() const { return mDebugPoints; }

    const std::string& ResultText() const { return mResultText; }

protected:
    Ogre::SceneManager* mScene;
    Ogre::SceneNode* mNode = nullptr;
    Ogre::ManualObject* mDebugObject = nullptr;
    std::vector<Ogre::Vector3> mDebugPoints;
    std::string mResultText;
};
} // namespace Ossel
