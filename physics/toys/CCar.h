#pragma once
#include "physics/toys/CFetchToy.h"

namespace Ogre
{
class Entity;
} // namespace Ogre

/// The toy car (type word "car"): the user drives it with the game pad while the pet chases it. It has no
/// physics body; its node "car" lives as long as the toy.
class CCar : public CFetchToy
{
public:
    enum Button
    {
        Up = 0,
        Down = 1,
        Left = 2,
        Right = 3,
        PadHidden = 4,
    };
    static constexpr float kTurnSeconds = 1.0f;

    explicit CCar(CToySystem& owner);

    bool Init(const std::string& name) override;
    bool SelectStep(float dt) override;
    bool PursuitStep(float dt) override;
    bool TiredStep(float dt) override;
    std::string GetClassName() const override { return "CCar"; }
    void Stop() override;
    bool ShowsToyConsole() const override { return false; }

    /// One steering step from the pad's buttons; true when a button was acted on.
    bool Drive(float dt);

    Ogre::SceneNode* GetCarNode() const { return carNode; }
    int GetHeading() const { return heading; }
    float GetDriveTurnTimer() const { return driveTurnTimer; }

protected:
    /// A driven toy with its own node and entity names (the helicopter).
    CCar(CToySystem& owner, const char* nodeName, const char* entityName);
    /// Places the node before the entity is made.
    virtual void PlaceNode();
    /// After the hook "_start", before the pad shows; false refuses the game.
    virtual bool OnStarted() { return true; }
    /// The direction of each heading, and the bounds of the play area along them.
    static Ogre::Vector3 HeadingDirection(int heading);
    void StartTurn(int heading);
    virtual float NearLimitX() const { return -1.0f; }

    Ogre::SceneNode* carNode = nullptr;
    Ogre::Entity* entity = nullptr;
    const char* entityName;
    float driveSpeed = 6.0f;
    Ogre::Radian driveTurn{0.0f};
    float driveTurnTimer = 0.0f;
    int heading = 0;
    int pendingHeading = 0;
};
