/*
 * The fetch game shared by the toys: the pet runs to a toy's physics body, picks it up or knocks
 * it, walks home, waits for the next throw and gets tired. Init has the world build the body from
 * the toy's parameters and takes its node; the owner then calls one stage step per frame, each
 * rebuilding Direction and Distance from the pet and the toy. PickState goes 0 through 4 across
 * the approach, pick-up, wait and return, and Turn and Advance do the walking. Each On… reaction
 * runs a script hook, "<toy name><suffix>", and falls back to a built-in pet animation when the
 * hook answers -1.
 */
#include "physics/toys/CFetchToy.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreSceneNode.h>

#include <cmath>

namespace
{
constexpr float kArrived = 0.3f;
constexpr float kFarDistance = 4.0f;
constexpr float kMinTurnFactor = 0.3f;
constexpr float kAnimCooldown = 0.3f;
constexpr float kTiredEnergy = 50.0f;
constexpr float kBigToyDepth = 1.0f;
constexpr float kDefaultPickUpTime = 0.5f;
constexpr int kHighestBodyType = 4;
constexpr const char* kMouthBone = "Bone20";
constexpr const char* kBigMouthBone = "Bone18";
} // namespace

// world and DogNode are taken once; StartPos and HomePos are the pet's position when the toy is
// made.
CFetchToy::CFetchToy(CToySystem& owner_) : owner(owner_), world(owner_.World()), DogNode(owner_.GetDogNode())
{
    StartPos = DogNode ? DogNode->getPosition() : Ogre::Vector3::ZERO;
    HomePos = StartPos;
}

int CFetchToy::Hook(const char* suffix)
{
    // The hook's name is the toy's name with the suffix appended; the On… methods treat an answer
    // of -1 as a request for their own animation.
    return world.CallHook(name + suffix, this);
}

void CFetchToy::BlendPet(const std::string& animation, float time)
{
    world.BlendPet(animation, time, true);
}

Ogre::Vector3 CFetchToy::Facing() const
{
    return DogNode ? DogNode->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z;
}

Ogre::Vector3 CFetchToy::GetDogPosition() const
{
    return DogNode ? DogNode->getPosition() : Ogre::Vector3::ZERO;
}

// Between games the toy has no node: the readers answer a zero vector and the writers do nothing.
Ogre::Vector3 CFetchToy::GetToyPosition() const
{
    return ToyNode ? ToyNode->getPosition() : Ogre::Vector3::ZERO;
}

void CFetchToy::SetToyPos(const Ogre::Vector3& position)
{
    if (ToyNode)
        ToyNode->setPosition(position);
}

void CFetchToy::SetToyScale(const Ogre::Vector3& scale)
{
    if (ToyNode)
        ToyNode->setScale(scale);
}

void CFetchToy::UpdateDir()
{
    if (ToyNode)
        CToy::UpdateDir(GetToyPosition());
}

Ogre::Vector3 CFetchToy::FlatToyPosition() const
{
    const Ogre::Vector3 toy = GetToyPosition();
    // Taken at the pet's height, so distances to it ignore the toy's height.
    return Ogre::Vector3(toy.x, GetDogPosition().y, toy.z);
}

Ogre::Vector3 CFetchToy::MouthBone() const
{
    Ogre::Vector3 bone = Ogre::Vector3::ZERO;
    owner.GetDogBonePosition(bone, kMouthBone);
    return bone;
}

void CFetchToy::ShowToyNode(bool visible)
{
    if (ToyNode)
        ToyNode->setVisible(visible, true);
}

std::string CFetchToy::GetAnimationName() const
{
    return world.GetPetAnimation();
}

int CFetchToy::GetMouseMoveFlag() const
{
    return world.GetMouseState();
}

bool CFetchToy::Init(const std::string& toyName)
{
    TargetPos = StartPos;
    name = toyName;
    world.LoadParameters(name);
    const int type = BodyType();
    // A body that cannot be made (unknown type, no world, no mesh) refuses the game: the pet would chase
    // a toy that is not there.
    if (type < 0 || !world.MeshExists(name + ".mesh") || !world.CreateBody(type, name))
        return false;
    world.ResetCurrentBody();
    world.SetCurrentToy(this, GetClassName());
    // Without a node the current toy is cleared again, so the world does not keep a toy whose game
    // was refused.
    ToyNode = world.GetBodyNode();
    if (!ToyNode)
    {
        world.ClearCurrentToy();
        return false;
    }
    ShowToyNode(true);
    // CarryMode 0 carries the toy in the mouth; 1 has the pet push it.
    CarryMode = world.IsNotBallOrDisk() ? 1 : 0;
    BlendPet("c_Stand", 0.3f);
    Hook("_start");
    AimAtToy(0.0f);
    ResetTarget();
    BigToy = false;
    if (CarryMode == 0)
    {
        ToyNode->_updateBounds();
        // A carried toy at least one unit deep in its world box is held on the larger mouth bone;
        // bounds are refreshed first so the box is current.
        BigToy = ToyNode->_getWorldAABB().getSize().z >= kBigToyDepth;
    }
    return true;
}

int CFetchToy::BodyType()
{
    // Compared before it is cut to an integer, which a number far outside an int could not be.
    const float type = world.GetParameter("Type");
    // -0.5 gives 0, 4.7 gives 4, 5.0 gives -1, and NaN fails both comparisons and gives -1.
    return type > -1.0f && type < kHighestBodyType + 1.0f ? static_cast<int>(type) : -1;
}

void CFetchToy::ResetTarget()
{
    if (TargetPos == StartPos)
    {
        // -1 means there is no separate target, so SelectStep skips the turn back toward StartPos.
        TurnPhase = -1;
        return;
    }
    TurnPhase = 0;
    CalculateTurningAngle(TargetPos, 0.0f);
}

void CFetchToy::CalculateTurningAngle(const Ogre::Vector3& goal, float elapsed)
{
    TurnElapsed = elapsed;
    const Ogre::Vector3 pet = GetDogPosition();
    // The goal is flattened to the pet's height, so only the horizontal angle counts.
    const Ogre::Vector3 v = Ogre::Vector3(goal.x, pet.y, goal.z) - pet;
    // A goal at no number (a toy whose simulation blew up) gives no turn: a turn by no number would take the pet
    // itself out of the scene.
    if (v.isZeroLength() || v.isNaN())
    {
        TurnAngle = 0.0f;
        return;
    }
    TurnAngle = Facing().angleBetween(v);
    const Ogre::Vector3 right = DogNode ? DogNode->getOrientation() * Ogre::Vector3::UNIT_X : Ogre::Vector3::UNIT_X;
    // A positive yaw turns left: facing -Z with the goal at +X gives 90°, and the right vector's
    // positive dot product makes it -90°, which yaws -Z onto +X.
    if (right.dotProduct(v) > 0.0f) // the goal lies on the pet's right
        TurnAngle = -TurnAngle;
}

int CFetchToy::GetTurnDir() const
{
    // 1 for a left turn, -1 for a right turn, 0 for none.
    if (TurnAngle.valueRadians() > 0.0f)
        return 1;
    return TurnAngle.valueRadians() < 0.0f ? -1 : 0;
}

bool CFetchToy::Turn(float dt, bool keep)
{
    // A finished turn answers true, so the caller starts walking with Advance.
    if (TurnElapsed > TurningTotalTime)
        return true;
    OnTurning();
    TurnElapsed += dt;
    if (DogNode)
    {
        // The figures may come from a script: a turn or step by no number would take the pet out of the scene.
        if (TurningTotalTime > 0.0f)
        {
            // Each frame yaws dt/TurningTotalTime of the angle: 90° over 0.5 s at dt 0.05 is about
            // 9° a frame.
            const Ogre::Radian turn = TurnAngle * (dt / TurningTotalTime);
            if (std::isfinite(turn.valueRadians()))
                DogNode->yaw(turn);
        }
        if (keep)
            OnceTurningTime = 1.0f;
        // The pet also steps forward while it turns; without keep, the factor shrinks by dt each
        // frame to 0.3, so a turn starts at full pace and slows to 30%.
        const float step = TurnSpeed * dt * OnceTurningTime;
        if (std::isfinite(step))
            DogNode->translate(Facing() * step);
    }
    if (!keep)
    {
        if (OnceTurningTime > kMinTurnFactor)
            OnceTurningTime -= dt;
        else
            OnceTurningTime = kMinTurnFactor;
    }
    return false;
}

void CFetchToy::Advance(float dt)
{
    // The length is taken before normalising, because it picks the speed: 4 units or more runs at
    // FarSpeed.
    const float length = Direction.length();
    Direction.normalise();
    ChooseSpeed(length);
    MoveForward(MoveSpeed * dt);
    // Resets the turn pace, so the next turn starts at full step.
    OnceTurningTime = 1.0f;
}

void CFetchToy::MoveForward(float distance)
{
    Direction.normalise();
    // Normalised here too because callers may pass an unnormalised Direction; a zero, NaN or
    // infinite move leaves the pet where it is.
    if (!DogNode || Direction.isZeroLength() || Direction.isNaN() || !std::isfinite(distance))
        return;
    // The pet's front is its local -Z, the same axis Facing uses.
    DogNode->setDirection(Direction, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    DogNode->translate(Direction * distance);
}

float CFetchToy::GetDirToyDotResult() const
{
    // 1 straight ahead, 0 to the side, -1 behind; the steps re-aim below 0.5 (about 60° off) or,
    // near the toy, below 0.4.
    return Direction.normalisedCopy().dotProduct(Facing());
}

void CFetchToy::ChooseSpeed(float distance)
{
    OnPursuit();
    MoveSpeed = distance >= kFarDistance ? FarSpeed : NormalSpeed;
}

void CFetchToy::AimAtToy(float elapsed)
{
    // Every re-aim puts PickState back to 0, so an interrupted pick-up starts over.
    PickState = 0;
    CalculateTurningAngle(GetToyPosition(), elapsed);
}

void CFetchToy::OnTurning()
{
    if (Hook("_turning") == -1)
        OnPursuit();
}

void CFetchToy::OnPickUp()
{
    if (Hook("_pickUp") == -1)
    {
        PickUpTime = kDefaultPickUpTime;
        BlendPet("c_Stand_LowHead_Screech", 0.3f);
    }
}

void CFetchToy::OnWait()
{
    if (Hook("_wait") == -1)
        BlendPet("c_Stand", 0.3f);
}

void CFetchToy::OnPursuit()
{
    if (Hook("_persuit") == -1)
        BlendPet("c_Stand_Run", 0.1f);
}

void CFetchToy::OnSelect()
{
    if (Hook("_select") == -1)
        BlendPet("c_Stand_Run", 0.1f);
}

void CFetchToy::OnSelectAction()
{
    if (Hook("_selectAction") == -1)
        BlendPet("c_Stand", 0.1f);
}

void CFetchToy::OnComeBack()
{
    if (Hook("_comeBack") == -1)
        BlendPet("c_Stand_Run", 0.1f);
}

bool CFetchToy::SelectStep(float dt)
{
    Distance = TargetPos - GetDogPosition();
    Direction = Distance;
    // TurnPhase 1 keeps the pet in this branch even after it drifts out of the arrival radius
    // during the turn.
    if (Distance.length() <= kArrived || TurnPhase == 1)
    {
        if (TurnPhase == 0)
        {
            TurnPhase = 1;
            // Once at the target, the pet turns back toward StartPos before its select action.
            CalculateTurningAngle(StartPos, 0.0f);
        }
        else if (TurnPhase == -1 || Turn(dt, false))
        {
            OnSelectAction();
            OnceTurningTime = 1.0f;
        }
    }
    else
    {
        OnSelect();
        if (Turn(dt, false))
            Advance(dt);
    }
    DeltaTime = dt;
    // Each select frame clears Held and Picked; selection ends when the world reports the toy
    // thrown.
    Held = false;
    Picked = false;
    return world.IsThrown();
}

bool CFetchToy::PursuitStep(float dt)
{
    DeltaTime = dt;
    // Direction is horizontal and decides nearness; Distance includes height, so a toy high above
    // the pet is not within pick-up range.
    Direction = FlatToyPosition() - GetDogPosition();
    Distance = GetToyPosition() - GetDogPosition();
    if (PickState == 3)
    {
        // Waits in state 3 until CanComeBack, then aims home, sets state 4 and ends the pursuit.
        if (CanComeBack())
        {
            CalculateTurningAngle(StartPos, 0.0f);
            PickState = 4;
            return true;
        }
    }
    else if (Direction.length() <= NearRange)
    {
        if (Distance.length() <= PickUpRange)
        {
            if (PickState == 0 || PickState == 1)
            {
                if (PickUpStep(dt))
                    PickState = 2;
            }
            else if (PickState == 2)
            {
                OnWait();
                PickState = 3;
            }
        }
        else if (CarryMode == 0)
        {
            if (GetDirToyDotResult() < 0.4f)
            {
                AimAtToy(0.0f);
                OnceTurningTime = 1.0f;
            }
            // A carried toy that is near but out of pick-up range is walked up to.
            if (Turn(dt, false))
                Advance(dt);
        }
        else
        {
            // A pushed toy in this band makes the pet stand and restart the approach.
            BlendPet("c_Stand", 0.3f);
            PickState = 0;
        }
    }
    else
    {
        if (GetDirToyDotResult() < 0.5f)
            AimAtToy(0.0f);
        if (Turn(dt, false))
            Advance(dt);
    }
    Hook("_persuitAction");
    return false;
}

bool CFetchToy::PickUpStep(float dt)
{
    // A new pick-up begins only once PickGap has run out; starting one sets PickGap to PickGapTime
    // again.
    if (PickState == 0 && PickGap <= 0.0f)
    {
        OnPickUp();
        PickState = 1;
        PickGap = PickGapTime;
    }
    Hook("_pickUpAction");
    // Out of reach returns before the countdowns, so neither timer runs while the toy is away from
    // the mouth.
    if (IsOutOfReach(GetRange(false)))
        return false;
    if (PickUpTime <= 0.0f && PickState == 1)
    {
        ReachToy();
        // Only a carried toy moves on to state 2; for a pushed toy within HitRange, ReachToy
        // re-aims, which puts PickState back to 0.
        return CarryMode == 0;
    }
    PickGap -= dt;
    PickUpTime -= dt;
    return false;
}

float CFetchToy::GetRange(bool pickUp) const
{
    if (pickUp)
        return PickUpRange;
    // Reach is measured against PlayRange for pushed toys and LostRange for carried ones.
    return CarryMode == 1 ? PlayRange : LostRange;
}

bool CFetchToy::IsOutOfReach(float range)
{
    if (Held || Picked)
        return false;
    const Ogre::Vector3 bone = MouthBone();
    const float reach = Ogre::Vector3(bone.x, 0.0f, bone.z).length();
    // The mouth is placed ahead of the pet at the bone's horizontal distance from the pet's
    // origin.
    const Ogre::Vector3 mouth = GetDogPosition() + Facing() * reach;
    if (FlatToyPosition().distance(mouth) <= range)
        return false;
    if (CarryMode == 1)
        AimAtToy(0.0f);
    else
        PickState = 2; // the pet gives up and waits
    return true;
}

void CFetchToy::ReachToy()
{
    if (CarryMode == 0)
    {
        Get();
        Picked = true;
        return;
    }
    if (Distance.length() <= HitRange)
    {
        if (StrengthY != 0.0f || StrengthX != 0.0f)
            world.PushBody(Ogre::Vector3(0.0f, StrengthY, 0.0f) + Direction * StrengthX);
        AimAtToy(0.0f);
    }
}

void CFetchToy::AttachToMouth()
{
    // The mouth bone follows BigToy, and the attached mesh is the toy's name plus ".mesh".
    owner.Bus().Post(Msg::Attach, "%s%s", BigToy ? kBigMouthBone : kMouthBone, (name + ".mesh").c_str());
}

void CFetchToy::DetachFromMouth()
{
    owner.Bus().Post(Msg::Detach, "%s%s", BigToy ? kBigMouthBone : kMouthBone, (name + ".mesh").c_str());
}

void CFetchToy::Get()
{
    if (!ToyNode)
        return;
    AttachToMouth();
    // The node is hidden while the mesh rides the mouth bone.
    ShowToyNode(false);
    Held = true;
}

void CFetchToy::Release()
{
    if (!ToyNode)
        return;
    DetachFromMouth();
    const Ogre::Vector3 bone = MouthBone();
    // The body is dropped ahead of the pet by the bone's length, at the bone's height, then
    // launched.
    world.SetBodyPosition(GetDogPosition() + Facing() * bone.length() + Ogre::Vector3(0.0f, bone.y, 0.0f));
    world.LaunchBody();
    ShowToyNode(true);
    Held = false;
    if (CarryMode == 0)
        world.SetProxyActive(false);
}

bool CFetchToy::ComeBackStep(float dt)
{
    DeltaTime = dt;
    Distance = StartPos - GetDogPosition();
    Direction = Distance;
    if (Distance.length() <= kArrived)
    {
        BlendPet("c_Stand", 0.1f);
        OnArriveHome();
        if (CarryMode == 0)
            world.SetProxyActive(true);
        return true;
    }
    OnComeBack();
    // Re-aims home when facing more than about 60° away and over one unit from home.
    if (GetDirToyDotResult() < 0.5f && Distance.length() > 1.0f)
    {
        CalculateTurningAngle(StartPos, 0.0f);
        PickState = 4;
    }
    if (Turn(dt, false))
        Advance(dt);
    return false;
}

bool CFetchToy::PlayStep(float dt)
{
    DeltaTime = dt;
    const int answer = Hook("_playing");
    if (!world.IsThrown())
    {
        if (CarryMode == 0)
            world.SetProxyActive(false);
        Picked = false;
        Held = false;
    }
    // The hook answering 1 ends play.
    return answer == 1;
}

bool CFetchToy::EndStep(float dt)
{
    DeltaTime = dt;
    // The carried toy leaves the mouth before the walk home.
    if (CarryMode == 0)
        DetachFromMouth();
    return ComeBackStep(dt);
}

bool CFetchToy::TiredStep(float dt)
{
    DeltaTime = dt;
    const int answer = Hook("_tired");
    if (answer == -1)
    {
        // With no script answer the pet sleeps and stays in the tired stage.
        BlendPet("c_Grovel_Sleep", 0.3f);
        return false;
    }
    return answer == 1;
}

bool CFetchToy::IsTired()
{
    const int answer = Hook("_isTired");
    if (answer == 1)
        return true;
    if (answer == 0)
        return false;
    // With no script answer, energy below 50 means tired.
    return Energy < kTiredEnergy;
}

bool CFetchToy::CheckLost()
{
    // A held or picked toy is never lost.
    if (Held || Picked)
        return false;
    Direction = FlatToyPosition() - GetDogPosition();
    Distance = GetToyPosition() - GetDogPosition();
    if (Distance.length() > LostRange)
    {
        AimAtToy(0.0f);
        return true;
    }
    return false;
}

bool CFetchToy::CheckRestart()
{
    // Restarts only when the toy is free and not thrown; a carried toy leaves the mouth and shows
    // again.
    if (Held || Picked || world.IsThrown())
        return false;
    PickState = 0;
    Hook("_start");
    ResetTarget();
    if (CarryMode == 0)
    {
        DetachFromMouth();
        ShowToyNode(true);
    }
    return true;
}

void CFetchToy::Abandon()
{
    // The flag makes Stop skip the "_stop" hook and leave the pet where it is, for this class and
    // for subclass Stops that read it.
    abandoning = true;
    Stop();
    abandoning = false;
}

void CFetchToy::Stop()
{
    // An empty name means Init never set one, so no hook is called.
    if (!name.empty() && !abandoning)
        Hook("_stop");
    if (CarryMode == 0 && ToyNode)
        DetachFromMouth();
    ShowToyNode(false);
    world.ClearCurrentToy();
    ToyNode = nullptr;
    if (DogNode && !abandoning)
        DogNode->setPosition(HomePos);
}

void CFetchToy::Tick(float dt)
{
    // PlayAnimation refuses while AnimCooldown is above zero; each blend it starts sets it to 0.3
    // s.
    AnimCooldown -= dt;
    DeltaTime = dt;
}

void CFetchToy::PlayAnimation(const std::string& animation, float time, bool loop)
{
    if (AnimCooldown > 0.0f)
        return;
    if (world.BlendPet(animation, time, loop))
        AnimCooldown = kAnimCooldown;
}
