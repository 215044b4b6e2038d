#pragma once
#include <string>

namespace Ogre
{
class SceneNode;
}

/// A toy the pet can play with. The registry runs one stage step of the current toy per frame; each
/// step answers whether its stage is over.
class CToyBasic
{
public:
    virtual ~CToyBasic() = default;
    /// Prepares a game with the toy of that name; false when it cannot be played (no body, no mesh).
    virtual bool Init(const std::string& name) = 0;
    virtual bool TiredStep(float dt) = 0;
    /// True once the user has thrown the toy.
    virtual bool SelectStep(float dt) = 0;
    /// True when the pet turns home.
    virtual bool PursuitStep(float dt) = 0;
    /// True at home.
    virtual bool ComeBackStep(float dt) = 0;
    virtual bool PlayStep(float dt) = 0;
    virtual bool EndStep(float dt) = 0;
    virtual std::string GetClassName() const = 0;
    virtual void Stop() = 0;
    /// Undoes an Init that refused the game: releases what it made and leaves the pet as it stands.
    virtual void Abandon() { Stop(); }
    /// Bookkeeping after every stage step.
    virtual void Tick(float dt) { (void)dt; }
    /// The loose toy got away: back to Pursuit.
    virtual bool CheckLost() = 0;
    /// The toy is neither held nor thrown: back to Select.
    virtual bool CheckRestart() = 0;
    /// While this toy plays the pet window is widened and the pet's own state machine gets no tick.
    virtual bool HoldsPet() const = 0;
    virtual bool IsTired() = 0;
    virtual void SetFamiliarity(int value) { (void)value; }
    virtual void SetEnergy(int value) { (void)value; }
    virtual bool ShowsToyConsole() const { return true; }
    /// The scene node that stands for the toy while it plays; null between games.
    virtual Ogre::SceneNode* GetActiveNode() const { return nullptr; }
};
