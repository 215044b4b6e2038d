#pragma once
#include <memory>
#include <string>

class MyCloth;
class SoftBody;

namespace Ogre
{
class ManualObject;
class SceneManager;
class SceneNode;
} // namespace Ogre

/// One soap bubble: its cloth and the manual object, on a node of its own, that shows it. The bubble
/// releases all three when it goes.
class SoapBubble
{
public:
    static constexpr float kFloorHeight = 0.201f;

    explicit SoapBubble(Ogre::SceneManager* sceneManager);
    ~SoapBubble();
    SoapBubble(const SoapBubble&) = delete;
    SoapBubble& operator=(const SoapBubble&) = delete;

    /// Takes the cloth, makes the manual object of that name on a new node and shows it. False (and
    /// nothing made) for a cloth without a soft body.
    bool Create(std::unique_ptr<MyCloth> cloth, const std::string& name);
    /// Draws the cloth and puts the node at its anchor.
    void Update();
    /// A bubble's node below the floor height is lifted to it.
    void KeepAboveFloor();

    Ogre::SceneNode* GetNode() const { return node_; }
    Ogre::ManualObject* GetManualObject() const { return manualObject_; }
    MyCloth* GetSoftBody() const { return softBody_.get(); }

private:
    Ogre::SceneManager* sceneManager_;
    Ogre::SceneNode* node_ = nullptr;
    Ogre::ManualObject* manualObject_ = nullptr;
    std::unique_ptr<MyCloth> softBody_;
};
