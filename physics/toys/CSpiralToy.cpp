/*
 * Drives the spinning top through the fetch stages. Before the top is thrown, Wind reads this
 * frame's mouse messages. A left press starts winding, each winding frame adds time up to
 * kMaxWind, and a release with wind left sets the top playing. A double click cancels winding and
 * makes releases wait out a one-second lock. Once the top is thrown, Spin pushes the body along
 * its own axis, scaled by the remaining wind, bounces it at the far wall and runs the wind down,
 * while ReportWind keeps console lines to whole-second changes.
 */
#include "physics/toys/CSpiralToy.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kBlendTime = 0.01f;
constexpr float kFloorY = -0.9f;
constexpr float kFarWallX = -19.0f;
constexpr float kPushScale = -100.0f;
constexpr float kBounceScale = 20.0f;
constexpr float kWallSpin = 2000.0f;
constexpr float kHitSpin = 200.0f;
constexpr float kReportStep = 1.0f; // seconds of wind between two console lines
} // namespace

CSpiralToy::CSpiralToy(CToySystem& owner_) : CFetchToy(owner_) {}

bool CSpiralToy::Init(const std::string& toyName)
{
    // The fetch toy is set up first; the animation check below looks at ToyNode afterwards.
    if (!CFetchToy::Init(toyName))
        return false;
    // The winding state is reset for each game, so a press, lock or wind left over from an earlier
    // game does not carry over.
    winding_ = false;
    windLock_ = 0.0f;
    BlendPet("c_Stand", 0.3f);
    wind_ = 0.0f;
    reportedWind_ = 0.0f;
    // The top winds, spins and rests through its own animations: a body without them cannot be played.
    if (!animation_.Start(CToyAnimation::FirstEntity(ToyNode), "Idle", {"Idle", "Set", "Play"}))
    {
        owner.Bus().Post(Msg::ConsoleLine, "%s%s", (toyName + ": no entity with Idle, Set and Play").c_str(),
                         "light red");
        return false;
    }
    return true;
}

bool CSpiralToy::Wind()
{
    const CMessageSystem& bus = owner.Bus();
    // Wind takes its time step from DeltaTime rather than from a parameter.
    const float t = DeltaTime;
    const bool doubleClick = bus.HasMessage(Msg::DoubleClickPet);
    // A press starts winding only when the top is not already winding; a press and a double click
    // in the same frame end with winding off, because the double click is handled next.
    if (bus.HasMessage(Msg::LeftButtonDown) && !winding_)
        winding_ = true;
    if (doubleClick)
    {
        winding_ = false;
        animation_.Blend("Idle", kBlendTime, true, true);
        // During this lock a left-button release is ignored, so the release ending a double click
        // does not start the top.
        windLock_ = kWindLockSeconds;
    }
    else if (windLock_ <= 0.0f && bus.HasMessage(Msg::LeftButtonUp))
    {
        winding_ = false;
        // A release with no wind leaves the current animation as it is.
        if (wind_ > 0.0f)
            animation_.Blend("Play", kBlendTime, true, true);
    }
    if (windLock_ > 0.0f)
        windLock_ -= t;
    // Example: wind 19.5 and t 0.75 give min(20.25, 20) = 20; from then on a held button no longer
    // winds, and Wind returns false.
    if (winding_ && wind_ < kMaxWind)
    {
        animation_.Blend("Set", kBlendTime, true, true);
        wind_ = std::min(wind_ + t, kMaxWind);
        return true;
    }
    return false;
}

void CSpiralToy::Spin(float dt)
{
    animation_.AddTime(dt);
    if (!world.IsThrown())
        Wind();
    else
    {
        // The push applies only while the node is lower than kFloorY and some wind is left.
        if (wind_ > 0.0f && ToyNode && ToyNode->getPosition().y < kFloorY)
        {
            // v is the node's local X axis in world space times -100.
            const Ogre::Vector3 v = (ToyNode->getOrientation() * Ogre::Vector3::UNIT_X) * kPushScale;
            // Past kFarWallX the push is reversed and twenty times stronger, and the body's
            // velocities are then set to no linear motion with a spin of 2000 about Y.
            if (ToyNode->getPosition().x < kFarWallX)
            {
                // At the far wall the top bounces back and spins on the spot.
                world.PushBody(-v * kBounceScale);
                world.SetBodyVelocities(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, kWallSpin, 0.0f));
            }
            else
                world.PushBody(v * wind_);
        }
        // Example: wind 0.5 and dt 0.75 clamp to 0; on the next thrown frame the top blends back
        // to Idle.
        if (wind_ > 0.0f)
            wind_ = std::max(0.0f, wind_ - dt); // run down, never below nothing
        else
            animation_.Blend("Idle", kBlendTime, true, true);
    }
    ReportWind();
}

void CSpiralToy::ReportWind()
{
    // A line a second of wind, and one when it has run out: not one a frame.
    const bool ranOut = wind_ <= 0.0f && reportedWind_ > 0.0f;
    // Example: with 3.0 reported and wind at 2.2 the gap is 0.8, so nothing is posted; at 1.9 the
    // line is posted and 1.9 is remembered. Running out posts once, because reportedWind_ then
    // becomes 0.
    if (!ranOut && std::fabs(wind_ - reportedWind_) < kReportStep)
        return;
    reportedWind_ = wind_;
    owner.Bus().Post(Msg::ConsoleLine, "%f%s", wind_, "light yellow");
}

bool CSpiralToy::SelectStep(float dt)
{
    animation_.AddTime(dt);
    Wind();
    return CFetchToy::SelectStep(dt);
}

bool CSpiralToy::PursuitStep(float dt)
{
    Spin(dt);
    // The base step's result is dropped, so this stage always reports false.
    CFetchToy::PursuitStep(dt);
    return false;
}

bool CSpiralToy::TiredStep(float dt)
{
    Spin(dt);
    return CFetchToy::TiredStep(dt);
}

void CSpiralToy::ReachToy()
{
    // Reaching counts only within HitRange; with any strength set, the top gets a spin of 200
    // about Y and no linear velocity, and the pet re-aims.
    if (Distance.length() > HitRange)
        return;
    if (StrengthY != 0.0f || StrengthX != 0.0f)
        world.SetBodyVelocities(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, kHitSpin, 0.0f));
    AimAtToy(0.0f);
}

void CSpiralToy::Stop()
{
    // The animation forgets its entity before the base stop tears the toy down.
    animation_.Clear();
    CFetchToy::Stop();
}
