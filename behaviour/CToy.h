#pragma once
#include <OgreVector.h>

#include <string>

struct lua_State;

/// The toy as the toy scripts see it: the object every toy hook function receives. The toys derive
/// from it and give the pet-moving operations their meaning; this base keeps the script face and
/// neutral answers so the script host can hand any toy on.
class CToy
{
public:
    virtual ~CToy() = default;

    virtual void PlayAnimation(const std::string& name, float time, bool loop);
    virtual void MoveForward(float distance);
    /// One turning step; true when the turn is over.
    virtual bool Turning(float dt);
    virtual std::string GetAnimationName() const;
    virtual Ogre::Vector3 GetDogPosition() const;
    virtual Ogre::Vector3 GetToyPosition() const;
    virtual void SetToyPos(const Ogre::Vector3& position);

    /// Warning lines (message 29) and console lines (message 28) for the toy scripts.
    void Report(float value) const;
    void Report(const std::string& text) const;
    void Trace(float value, const std::string& colour) const;
    void Trace(const std::string& text, const std::string& colour) const;
    void Trace(bool flag, const std::string& colour) const;

    float Energy = 0.0f;
    float Familarity = 0.0f;
    Ogre::Vector3 Distance = Ogre::Vector3::ZERO;
    Ogre::Vector3 Direction = Ogre::Vector3::ZERO;
    float DeltaTime = 0.0f;
    float PickUpRange = 0.0f;
    float PlayRange = 0.0f;
    Ogre::Vector3 TargetPos = Ogre::Vector3::ZERO;
    Ogre::Vector3 ToyPos = Ogre::Vector3::ZERO;
};

/// Registers the class "CToy" (no constructor: scripts only receive toys). 0, or kScriptNoInterpreter.
int RegisterCToy(lua_State* L);
