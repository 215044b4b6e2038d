/*
 * A toy car that the user steers with the on-screen game pad while the pet chases it through the
 * fetch game's stages. The constructor makes a scaled node once, and it outlives each game; Init
 * attaches a fresh entity to it, shows the pad and starts the game. Select, Pursuit and Tired each
 * run Drive, which moves the node along its current heading, starts a timed turn toward another
 * heading, or, while a turn runs, yaws the node a share of it each frame and commits the new
 * heading when the timer ends. Stop destroys the entity and hides the node and the pad.
 */
#include "physics/toys/CCar.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace
{
constexpr float kCarScale = 1.8f;
constexpr float kFarLimitX = -20.0f;
constexpr float kLimitZ = 4.0f;
constexpr int kPadRightGap = 10;
constexpr int kPadBottomGap = 40;
} // namespace

// The plain car uses the node name "car" and the entity name "car_ent".
CCar::CCar(CToySystem& owner_) : CCar(owner_, "car", "car_ent") {}

CCar::CCar(CToySystem& owner_, const char* nodeName, const char* entityName) : CFetchToy(owner_), entityName(entityName)
{
    if (Ogre::SceneManager* manager = owner_.GetSceneManager())
    {
        // The node is made once for this toy object; Stop only hides it, and each Init attaches a
        // new entity to it.
        carNode = manager->getRootSceneNode()->createChildSceneNode(nodeName);
        carNode->setScale(kCarScale, kCarScale, kCarScale);
    }
}

Ogre::Vector3 CCar::HeadingDirection(int h)
{
    static const Ogre::Vector3 directions[] = {Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_X,
                                               Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_Z};
    // h must lie in 0..3, the Button values Up..Right, so each button doubles as the index of its
    // heading.
    return directions[h];
}

bool CCar::Init(const std::string& toyName)
{
    TargetPos = StartPos;
    HomePos = StartPos;
    name = toyName;
    CarryMode = 1;
    Ogre::SceneManager* manager = owner.GetSceneManager();
    // Checked before anything is built, so a refusal here leaves the scene unchanged.
    if (!carNode || !manager || !world.MeshExists(name + ".mesh"))
        return false;
    PlaceNode();
    try
    {
        // A mesh that fails to load makes createEntity throw instead of returning null.
        entity = manager->createEntity(entityName, name + ".mesh");
    }
    catch (const Ogre::Exception&)
    {
        return false; // a mesh that does not load refuses the game
    }
    carNode->attachObject(entity);
    ToyNode = carNode;
    ShowToyNode(true);
    BlendPet("c_Stand", 0.3f);
    Hook("_start");
    if (!OnStarted())
        return false;
    AimAtToy(0.0f);
    ResetTarget();
    IGamePad& pad = owner.GamePad();
    IToyWindows& windows = owner.Windows();
    // Puts the pad's right edge 10 px and its bottom edge 40 px inside the window: an 800x600
    // window and a 200x100 pad give (590, 460).
    pad.ShowAt(windows.ScreenWidth() - pad.GetWidth() - kPadRightGap,
               windows.ScreenHeight() - pad.GetHeight() - kPadBottomGap);
    return true;
}

void CCar::PlaceNode()
{
    carNode->setPosition(-2.0f, GetDogPosition().y + 0.3f, -1.0f);
}

bool CCar::SelectStep(float dt)
{
    CFetchToy::SelectStep(dt);
    // With dt 0 a held key moves the car by nothing and a running turn does not advance, but the
    // press still counts and marks the toy picked.
    const bool acted = Drive(0.0f); // the first button the user presses starts the chase
    if (acted)
        Picked = true;
    return acted;
}

bool CCar::PursuitStep(float dt)
{
    Drive(dt);
    CFetchToy::PursuitStep(dt);
    return false; // the chase lasts until the pet is tired or the toy ends
}

bool CCar::TiredStep(float dt)
{
    Drive(dt);
    return CFetchToy::TiredStep(dt);
}

void CCar::Stop()
{
    if (entity)
    {
        carNode->detachAllObjects();
        owner.GetSceneManager()->destroyEntity(entity);
        entity = nullptr;
    }
    if (carNode)
        carNode->setVisible(false, true);
    ToyNode = nullptr;
    owner.GamePad().Hide();
    // Abandon sets abandoning, so the pet is moved home only on an ordinary stop.
    if (DogNode && !abandoning)
        DogNode->setPosition(HomePos);
}

void CCar::StartTurn(int h)
{
    const Ogre::Quaternion orientation = carNode->getOrientation();
    // The car's front is its local -X, the direction that heading 0 drives toward.
    const Ogre::Vector3 front = orientation * Ogre::Vector3::NEGATIVE_UNIT_X;
    const Ogre::Vector3 goal = HeadingDirection(h);
    driveTurn = front.angleBetween(goal);
    // angleBetween gives no sign, so the car's local +Z decides it: facing -X with goal +Z (h 2),
    // the dot product is 1 and the positive yaw turns -X onto +Z.
    if ((orientation * Ogre::Vector3::UNIT_Z).dotProduct(goal) < 0.0f)
        driveTurn = -driveTurn;
    // Drive yaws by driveTurn*dt until the timer runs out, so the frames add up to about driveTurn
    // over one second.
    driveTurnTimer = kTurnSeconds;
    pendingHeading = h;
}

bool CCar::Drive(float dt)
{
    if (!carNode)
        return false;
    const IGamePad& pad = owner.GamePad();
    const Ogre::Vector3 p = carNode->getPosition();
    bool acted = false;
    // While a turn runs no direction key is read.
    if (driveTurnTimer <= 0.0f)
    {
        // Every move starts from p: up or down held with left or right leaves only the sideways move.
        if (pad.IsKeyDown(Up))
        {
            // The play area spans x from -20 to NearLimitX and z within ±4. A key away from the
            // current heading, or at the bound, starts a turn; at the bound while already facing
            // that way, the turn is about zero but still holds the keys for kTurnSeconds.
            if (heading == 0 && p.x > kFarLimitX)
                carNode->setPosition(p - Ogre::Vector3(driveSpeed, 0.0f, 0.0f) * dt);
            else
                StartTurn(0);
            acted = true;
        }
        else if (pad.IsKeyDown(Down))
        {
            if (heading == 1 && p.x < NearLimitX())
                carNode->setPosition(p + Ogre::Vector3(driveSpeed, 0.0f, 0.0f) * dt);
            else
                StartTurn(1);
            acted = true;
        }
        if (pad.IsKeyDown(Left))
        {
            if (heading == 2 && p.z < kLimitZ)
                carNode->setPosition(p + Ogre::Vector3(0.0f, 0.0f, driveSpeed) * dt);
            else
                StartTurn(2);
            acted = true;
        }
        else if (pad.IsKeyDown(Right))
        {
            if (heading == 3 && p.z > -kLimitZ)
                carNode->setPosition(p - Ogre::Vector3(0.0f, 0.0f, driveSpeed) * dt);
            else
                StartTurn(3);
            acted = true;
        }
    }
    else
    {
        carNode->yaw(driveTurn * dt);
        driveTurnTimer -= dt;
        if (driveTurnTimer <= 0.0f)
            heading = pendingHeading;
    }
    // Read even during a turn: hiding the pad posts TireToy on the bus, and the press counts as
    // acted.
    if (pad.IsKeyDown(PadHidden))
    {
        owner.Bus().PostNoParams(Msg::TireToy);
        acted = true;
    }
    return acted;
}
