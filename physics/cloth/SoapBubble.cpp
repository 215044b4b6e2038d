#include "physics/cloth/SoapBubble.h"

#include "physics/cloth/MyCloth.h"

#include <OgreManualObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

SoapBubble::SoapBubble(Ogre::SceneManager* sceneManager_) : sceneManager(sceneManager_) {}

SoapBubble::~SoapBubble()
{
    if (sceneManager)
    {
        if (node)
        {
            node->detachAllObjects();
            sceneManager->destroySceneNode(node);
        }
        if (manualObject)
            sceneManager->destroyManualObject(manualObject);
    }
    softBody.reset();
}

bool SoapBubble::Create(std::unique_ptr<MyCloth> cloth, const std::string& name)
{
    if (!sceneManager || !cloth || !cloth->IsValid())
        return false;
    softBody = std::move(cloth);
    manualObject = sceneManager->createManualObject(name);
    node = sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    node->setPosition(0, 0, 0);
    node->attachObject(manualObject);
    Update();
    node->setVisible(true, true);
    return true;
}

void SoapBubble::Update()
{
    if (!manualObject || !softBody || !node)
        return;
    softBody->KeepOnFloor();
    softBody->Render(manualObject);
    const Real3 anchor = softBody->GetAnchorPosition();
    node->setPosition(anchor.x, anchor.y, anchor.z);
}

void SoapBubble::KeepAboveFloor()
{
    if (!node)
        return;
    const Ogre::Vector3 p = node->getPosition();
    if (p.y < kFloorHeight)
        node->setPosition(p.x, kFloorHeight, p.z);
}
