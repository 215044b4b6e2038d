#include "presentation/ik/TargetSphere.h"

#include "presentation/ik/DebugMeshes.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreSceneManager.h>

#include <OGRE/OgreTechnique.h>
#include <string>

namespace Ossel
{
namespace
{
unsigned long gNextNode = 0;
}

TargetSphere::TargetSphere(Ogre::SceneManager* scene) : mScene(scene)
{
    DebugMeshes::Ensure();
    // Nodes made without a name have an empty one here: give each its own, the objects are named after it.
    mNode = mScene->getRootSceneNode()->createChildSceneNode("Ossel_TargetSphere_" + std::to_string(gNextNode++));
    mEntity = mScene->createEntity(mNode->getName() + "_TargetSphere", "sphere.2m.mesh");
    mNode->attachObject(mEntity);
    // Sized for the skeleton tools' marker sphere, whose radius is 100.
    mNode->setScale(kScale, kScale, kScale);
    mMaterial =
        Ogre::MaterialManager::getSingleton().create(mNode->getName() + "_TargetSphere_Material", Ogre::RGN_DEFAULT);
    SetColour(Ogre::ColourValue::Green);
}

TargetSphere::~TargetSphere()
{
    mScene->destroyEntity(mEntity);
    mScene->destroySceneNode(mNode);
    Ogre::MaterialManager::getSingleton().remove(mMaterial);
}

void TargetSphere::SetColour(const Ogre::ColourValue& colour)
{
    mMaterial->getTechnique(0)->getPass(0)->setSelfIllumination(colour);
}
} // namespace Ossel
