/*
 * Wraps one cloth and the Ogre objects that show it. Create takes ownership of the cloth and
 * builds a manual object on a new child node of the root. Each Update keeps the cloth above its
 * floor, redraws it into that manual object and moves the node to the cloth's anchor. The
 * destructor undoes this in reverse.
 */
#include "physics/cloth/SoapBubble.h"

#include "physics/cloth/MyCloth.h"
#include "physics/layer/PhysicsMapping.h"

#include <OgreManualObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

SoapBubble::SoapBubble(Ogre::SceneManager* sceneManager_) : sceneManager_(sceneManager_) {}

SoapBubble::~SoapBubble()
{
    if (sceneManager_)
    {
        if (node_)
        {
            // Objects are detached before the node is destroyed, so the manual object can then be
            // destroyed on its own.
            node_->detachAllObjects();
            sceneManager_->destroySceneNode(node_);
        }
        if (manualObject_)
            sceneManager_->destroyManualObject(manualObject_);
    }
    // The cloth goes last, after the scene objects that drew it.
    softBody_.reset();
}

bool SoapBubble::Create(std::unique_ptr<MyCloth> cloth, const std::string& name)
{
    if (!sceneManager_ || !cloth || !cloth->IsValid())
        return false;
    softBody_ = std::move(cloth);
    manualObject_ = sceneManager_->createManualObject(name);
    node_ = sceneManager_->getRootSceneNode()->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    node_->setPosition(0, 0, 0);
    node_->attachObject(manualObject_);
    // Draws the surface and moves the node to the anchor before the node is shown, so the first
    // visible frame is not an empty object at the origin.
    Update();
    node_->setVisible(true, true);
    return true;
}

void SoapBubble::Update()
{
    if (!manualObject_ || !softBody_ || !node_)
        return;
    // Points are lifted onto the floor before the anchor is read, so the anchor already reflects
    // the corrected surface.
    softBody_->KeepOnFloor();
    const Real3 anchor = softBody_->GetAnchorPosition();
    // The scene puts back a cloth that blew up after its step; a point set by hand since then waits for it.
    if (!PhysicsMapping::IsSound(anchor))
        return;
    softBody_->Render(manualObject_);
    node_->setPosition(anchor.x, anchor.y, anchor.z);
}

void SoapBubble::KeepAboveFloor()
{
    if (!node_)
        return;
    const Ogre::Vector3 p = node_->getPosition();
    // Only the height changes: a node at y 0.1 goes to 0.201, one at 0.3 stays.
    if (p.y < kFloorHeight)
        node_->setPosition(p.x, kFloorHeight, p.z);
}
