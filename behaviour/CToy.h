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
    /// One turning step that first restores the full forward speed; true when the turn is over.
    virtual bool TurningKeepTuringSpeed(float dt);
    /// Starts a turn toward the goal (its height ignored).
    virtual void CalculateTurningAngle(const Ogre::Vector3& goal);
    /// 1 the current turn goes left, -1 right, 0 none.
    virtual int GetTurnDir() const;
    /// The normalised Direction dotted with the pet's facing.
    virtual float GetDirToyDotResult() const;
    virtual std::string GetAnimationName() const;
    virtual Ogre::Vector3 GetDogPosition() const;
    virtual Ogre::Vector3 GetToyPosition() const;
    virtual Ogre::Vector3 GetToyPos() const { return GetToyPosition(); }
    virtual void SetToyPos(const Ogre::Vector3& position);
    virtual void SetToyScale(const Ogre::Vector3& scale);
    /// Direction and Distance toward the toy, or toward a point.
    virtual void UpdateDir();
    virtual void UpdateDir(const Ogre::Vector3& point);
    /// The toy into the pet's mouth, and out of it with a throw.
    virtual void Get();
    virtual void Release();
    virtual void ResetOnceTurningTime();
    /// 0 nothing, 1 the user drags the toy, 2 the user double-clicked.
    virtual int GetMouseMoveFlag() const;

    float GetDistanceLength() const { return Distance.length(); }
    float GetProjectionDistanceLength() const { return Direction.length(); }

    /// Warning lines (message 29) and console lines (message 28) for the toy scripts.
    void Report(float value) const;
    void Report(const std::string& text) const;
    void Trace(float value, const std::string& colour) const;
    void Trace(const std::string& text, const std::string& colour) const;
    void Trace(bool flag, const std::string& colour) const;

    float PickUpTime = 0.0f;
    float Energy = 100.0f;
    float Familarity = 100.0f;
    Ogre::Vector3 Distance = Ogre::Vector3::ZERO;
    Ogre::Vector3 Direction = Ogre::Vector3::ZERO;
    float DeltaTime = 0.0f;
    float PickUpRange = 1.0f;
    float PlayRange = 2.0f;
    float LostRange = 0.5f;
    float HitRange = 2.0f;
    Ogre::Vector3 TargetPos = Ogre::Vector3::ZERO;
    float PickGapTime = 1.0f;
    float NormalSpeed = 5.0f;
    float FarSpeed = 8.0f;
    float NearRange = 2.0f;
    float StrengthY = 2.0f;
    float StrengthX = 1.0f;
    float TurningTotalTime = 0.8f;
    float TurnSpeed = 5.0f;
    Ogre::Vector3 StartPos = Ogre::Vector3::ZERO;
    Ogre::Vector3 ToyPos = Ogre::Vector3::ZERO;
};

/// Registers the class "CToy" (no constructor: scripts only receive toys). 0, or kScriptNoInterpreter.
int RegisterCToy(lua_State* L);
