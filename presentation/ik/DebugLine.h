#pragma once

#include <OGRE/OgreVector.h>

namespace Ogre
{
class ManualObject;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Ossel
{
/// One line in the scene, redrawn on demand (from a chain's target to its end bone).
class DebugLine
{
public:
    explicit DebugLine(Ogre::SceneManager* scene);
    ~DebugLine();
    DebugLine(const DebugLine&) = delete;
    DebugLine& operator=(const DebugLine&) = delete;

    void Draw(const Ogre::Vector3& from, const Ogre::Vector3& to);

    Ogre::ManualObject* Object() const { return mObject; }

private:
    Ogre::SceneManager* mScene;
    Ogre::ManualObject* mObject = nullptr;
    Ogre::SceneNode* mNode = nullptr;
};
} // namespace Ossel
