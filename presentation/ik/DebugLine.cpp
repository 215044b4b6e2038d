#include "presentation/ik/DebugLine.h"

#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreSceneManager.h>

#include <string>

namespace Ossel
{
namespace
{
unsigned long gNextNode = 0;
}

DebugLine::DebugLine(Ogre::SceneManager* scene) : mScene(scene)
{
    // Nodes made without a name have an empty one here: give each its own, the objects are named after it.
    mNode = mScene->getRootSceneNode()->createChildSceneNode("Ossel_DebugLine_" + std::to_string(gNextNode++));
    mObject = mScene->createManualObject(mNode->getName() + "_DebugLine_ManualObj");
    mNode->attachObject(mObject);
}

DebugLine::~DebugLine()
{
    mObject->clear();
    mScene->destroyManualObject(mObject);
    mScene->destroySceneNode(mNode);
}

void DebugLine::Draw(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    mObject->clear();
    mObject->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
    mObject->position(from);
    mObject->position(to);
    mObject->end();
}
} // namespace Ossel
