#pragma once
#include <OgreVector.h>

#include <string>
#include <vector>

class CToy;
class NxBody;
class SoapBubbleManager;

namespace Ogre
{
class SceneNode;
} // namespace Ogre

/// What the toys use of the physics world, the pet and the scripts.
class IToyWorld
{
public:
    virtual ~IToyWorld() = default;

    /// The toy's parameter table.
    virtual void LoadParameters(const std::string& name) = 0;
    virtual float GetParameter(const std::string& key) = 0;
    virtual bool MeshExists(const std::string& mesh) = 0;
    /// Makes the body of the game and makes it current; false when none was made.
    virtual bool CreateBody(int type, const std::string& name) = 0;
    virtual void ResetCurrentBody() = 0;
    virtual void SetCurrentToy(CToy* toy, const std::string& className) = 0;
    virtual Ogre::SceneNode* GetBodyNode() = 0;
    virtual bool IsNotBallOrDisk() = 0;
    virtual bool IsThrown() = 0;
    virtual void SetProxyActive(bool active) = 0;
    virtual void PushBody(const Ogre::Vector3& direction) = 0;
    virtual void SetBodyPosition(const Ogre::Vector3& position) = 0;
    virtual void LaunchBody() = 0;
    virtual void ClearCurrentToy() = 0;
    virtual int GetMouseState() = 0;

    /// The pet's blender: blend mode 4, sound value -1, no replay; true when a new animation started.
    virtual bool BlendPet(const std::string& animation, float time, bool loop) = 0;
    virtual std::string GetPetAnimation() = 0;
    /// The bone's position relative to the pet node; false without the bone.
    virtual bool GetDogBonePosition(Ogre::Vector3& out, const std::string& bone) = 0;

    /// A toy hook: 1 it returned true, 0 false, -1 the call failed.
    virtual int CallHook(const std::string& function, CToy* toy) = 0;
    /// The Lua table "toy": rows of a toy name and its content files.
    virtual std::vector<std::vector<std::string>> ReadToyTable() = 0;

    // What the spinning top, the vase and the dragonfly need besides.
    virtual void SetBodyVelocities(const Ogre::Vector3& linear, const Ogre::Vector3& angular) = 0;
    /// The current body stops moving and is no longer moved by the world.
    virtual void MakeBodyKinematic() = 0;
    /// A script event function called without a pet object; false when the call failed.
    virtual bool CallEvent(const std::string& function) = 0;
    /// The body of the game (the rope's); null without one.
    virtual NxBody* GetCurrentBody() { return nullptr; }
    /// A body the toy keeps (the balloon's bubble) becomes the current body.
    virtual void SetCurrentBody(NxBody* body) { (void)body; }
    virtual void ApplyParameters() {}
    /// After a toy moved the pet: the pet is held inside the view again while a toy body is out (the physics
    /// world's own hold may have run before the toy's step in this frame).
    virtual void KeepPetInView() {}
    virtual void SetThrown(bool thrown) { (void)thrown; }
    /// The soap bubbles of the balloon; null where there are none.
    virtual SoapBubbleManager* GetBubbles() { return nullptr; }
};
