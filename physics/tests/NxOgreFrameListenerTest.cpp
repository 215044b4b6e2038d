/*
 * Tests the frame listener, which turns mouse messages and frames into toy motion. It covers how a
 * cursor flick becomes throw velocities, when the front wall turns solid after a throw, and which
 * mouse messages reach the owner window. It also covers what a double-click does, how contact
 * flags become console lines, and how the time scale divides each step. All tests use
 * PhysicsSceneFixture's scene, mouse, window, owner and bus, and its Frame, Send and MakeToy
 * helpers. Messages do nothing until MakeToy has made a body.
 */
#include "bus/MessageIds.h"
#include "physics/NxAppCallback.h"
#include "physics/layer/PxScene.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <algorithm>
#include <cmath>

#include <ostream>

namespace physicstest
{
namespace
{
using NxOgreFrameListenerTest = PhysicsSceneFixture;

struct GestureCase
{
    // Cursor movement in pixels from the reference point at (300, 200).
    long dx, dy;
};

void PrintTo(const GestureCase& c, std::ostream* os)
{
    *os << "dx" << c.dx << " dy" << c.dy;
}

class NxOgreFrameListenerGestureTest : public PhysicsSceneFixture, public testing::WithParamInterface<GestureCase>
{
};

TEST_P(NxOgreFrameListenerGestureTest, ScalesTheCursorMovementByTheToysLimits)
{
    const GestureCase& c = GetParam();
    MakeToy("ball"); // maxLinearVelocity (-30, 12, 12), maxAngularVelocity (2, 2, 2)
    MoveCursor(300, 200);
    // The reference must be taken before the move; SampleCursor then records the displacement that
    // ComputeThrowFromMouse reads.
    mouse.Update(0); // the reference point
    MoveCursor(300 + c.dx, 200 + c.dy);
    mouse.SampleCursor();
    Real3 angular, linear;
    ASSERT_TRUE(physics->GetFrameListener()->ComputeThrowFromMouse(&angular, &linear));
    // For example, dy = -175 gives a = -0.5, so linear.x = -15 and linear.y = 6. dx = -325 gives b
    // = -0.5, so linear.z = 6 and both angular components are 2 x -0.5 x 20 = -20.
    const float a = c.dy / 350.0f, b = c.dx / 650.0f;
    // The absolute value keeps x negative for a downward flick too.
    EXPECT_NEAR(linear.x, -30 * std::fabs(a), 1e-4f);
    EXPECT_NEAR(linear.y, 12 * -a, 1e-4f);
    EXPECT_NEAR(linear.z, 12 * -b, 1e-4f);
    EXPECT_NEAR(angular.x, 2 * b * 20, 1e-4f);
    EXPECT_NEAR(angular.z, 2 * b * 20, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Flicks, NxOgreFrameListenerGestureTest,
                         testing::Values(GestureCase{0, -175}, GestureCase{0, 175}, GestureCase{130, -70},
                                         GestureCase{-325, 0}, GestureCase{0, 0}));

TEST_F(NxOgreFrameListenerTest, AZeroSizedWindowThrowsNothing)
{
    MakeToy("ball");
    window->height = 0;
    Real3 angular, linear;
    EXPECT_FALSE(physics->GetFrameListener()->ComputeThrowFromMouse(&angular, &linear));
}

TEST_F(NxOgreFrameListenerTest, TheFrontWallBecomesSolidOnThe51stThrownFrame)
{
    MakeToy("ball");
    PxActor* front = physics->GetFrontWallActor();
    physics->Throw(Real3(), Real3(-1, 0, 0));
    // Collision with the front wall stays disabled for frames 1 to 50 after a throw, and is
    // enabled on the 51st.
    for (int frame = 1; frame <= 50; ++frame)
    {
        Frame();
        ASSERT_TRUE(front->readActorFlag(NX_AF_DISABLE_COLLISION)) << "frame " << frame;
    }
    Frame();
    EXPECT_FALSE(front->readActorFlag(NX_AF_DISABLE_COLLISION));
    EXPECT_EQ(physics->GetFrameListener()->GetThrowFrames(), 51);
    Frame();
    EXPECT_FALSE(front->readActorFlag(NX_AF_DISABLE_COLLISION));

    // A reset disables the wall again at once, and the next frame sets the throw frame count back
    // to zero.
    physics->ResetCurrentBody();
    EXPECT_TRUE(front->readActorFlag(NX_AF_DISABLE_COLLISION));
    Frame();
    EXPECT_EQ(physics->GetFrameListener()->GetThrowFrames(), 0);
}

/// A frame's length, and whether a hard throw comes back past the open front wall before it turns solid.
struct FrameLengthCase
{
    // Length of every simulated frame, in seconds.
    float seconds;
    bool outInFront;
};

void PrintTo(const FrameLengthCase& c, std::ostream* os)
{
    *os << c.seconds << " s frames";
}

class NxOgreFrameListenerFrameLengthTest : public PhysicsSceneFixture,
                                           public testing::WithParamInterface<FrameLengthCase>
{
};

// The wall turns solid after a count of frames, and a frame steps the world by at most a set time, so long frames
// give a hard throw the time to bounce off the back wall and roll out in front of the pet (x > 0, where the pet
// may not go) before the wall turns solid. The solid wall then puts the ball back inside, where the pet reaches it.
TEST_P(NxOgreFrameListenerFrameLengthTest, AHardThrowIsKeptBehindTheFrontWallOnceItTurnsSolid)
{
    const FrameLengthCase& c = GetParam();
    MakeToy("ball");
    physics->Throw(Real3(), Real3(-25.7f, 10.3f, 0)); // a flick up most of the window
    bool behind = false, cameBack = false;            // the ball waits in front of the wall before the throw
    // Runs 30 s of frame time whatever the frame length: 1800 frames at 1/60 s, 100 at 0.3 s.
    for (int frame = 1; frame * c.seconds < 30.0f; ++frame)
    {
        Frame(c.seconds);
        const Real3 p = BodyPosition();
        // While the wall is open, cameBack records a return to x > 0 after the ball was once
        // behind (x < 0); after that, every frame must keep x < 0.
        if (frame <= NxOgreFrameListener::kOpenWallFrames)
        {
            cameBack = cameBack || (behind && p.x > 0);
            behind = behind || p.x < 0;
        }
        else
            ASSERT_LT(p.x, 0.0f) << "frame " << frame << ": the ball is in front of the solid wall";
    }
    EXPECT_EQ(cameBack, c.outInFront);
}

// At 1/60 s and 0.04 s the open frames pass before the ball can come back; at 0.3 s it comes back,
// and the solid wall must still return it.
INSTANTIATE_TEST_SUITE_P(Frames, NxOgreFrameListenerFrameLengthTest,
                         testing::Values(FrameLengthCase{1.0f / 60, false}, FrameLengthCase{0.04f, false},
                                         FrameLengthCase{0.3f, true}));

TEST_F(NxOgreFrameListenerTest, WithoutABodyNoMessageReachesTheListener)
{
    Send(WM_MOUSEMOVE, MK_LBUTTON, 10, 10);
    Send(WM_LBUTTONDBLCLK, 0, 10, 10);
    EXPECT_TRUE(owner.forwarded.empty());
    EXPECT_EQ(physics->GetMouseState(), 0);
    // The static handler given no listener returns 1 for a button press.
    EXPECT_EQ(NxOgreFrameListener::ProcessMessage(nullptr, 1, WM_LBUTTONDOWN, 0, 0), 1);
}

TEST_F(NxOgreFrameListenerTest, OnlyAPlainLeftDragIsForwardedToTheOwner)
{
    MakeToy("ball");
    // Only this move is forwarded. Left with right, no button, and a move while the owner is
    // blocked are all dropped.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 10, 10);
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 10, 10);
    Send(WM_MOUSEMOVE, 0, 10, 10);
    owner.blocked = true;
    Send(WM_MOUSEMOVE, MK_LBUTTON, 10, 10);
    EXPECT_EQ(owner.forwarded, std::vector<UINT>{WM_MOUSEMOVE});
}

TEST_F(NxOgreFrameListenerTest, ADoubleClickParksTheBodyAndShowsTheConsole)
{
    std::vector<bool> console;
    physics->Links().showToyConsole = [&console](bool show) { console.push_back(show); };
    NxBody* body = MakeToy("ball");
    physics->Throw(Real3(), Real3(-3, 0, 0));
    // A double-click sets mouse state 2, parks the thrown body as kinematic and shows the console
    // once; the next frame sets the state back to 0.
    Send(WM_LBUTTONDBLCLK, 0, 10, 10);
    EXPECT_EQ(physics->GetMouseState(), 2);
    EXPECT_FALSE(physics->IsThrown());
    EXPECT_TRUE(body->GetBody()->getNxActor()->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_EQ(console, std::vector<bool>{true});
    Frame();
    EXPECT_EQ(physics->GetMouseState(), 0);
}

TEST_F(NxOgreFrameListenerTest, ContactsAreReportedAsConsoleLines)
{
    MakeToy("ball");
    physics->GetContactReport()->SetBallContact(true);
    physics->GetContactReport()->SetDiskContact(true);
    // One frame turns each raised flag into a ConsoleLine message on the bus and clears both
    // flags; the lines are found by scanning the bus queue.
    Frame();
    std::vector<std::string> lines;
    ParamList params;
    for (int i = 0; i < bus.QueueLength(); ++i)
        if (bus.GetMessageAt(i, params) == Msg::ConsoleLine)
            lines.push_back(params[0]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dog is Contact with ball: 球来了"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dog is Contact with ball: 飞盘来了"), lines.end());
    EXPECT_FALSE(physics->GetContactReport()->IsBallContact());
    EXPECT_FALSE(physics->GetContactReport()->IsDiskContact());
}

TEST_F(NxOgreFrameListenerTest, TheStepIsTheFrameTimeDividedByTheTimeScale)
{
    NxBody* body = MakeToy("ball");
    physics->SetBodyVelocities(Ogre::Vector3(-1.1f, 0, 0), Ogre::Vector3::ZERO);
    // With gravity off, only the set x speed of -1.1 moves the body, so the distance reveals the
    // physics time: -1.1 x (1 / 1.1) = -1.0.
    physics->GetNxOgreScene()->setGravity(Real3());
    const float x0 = body->GetBody()->getGlobalPosition().x;
    for (int i = 0; i < 60; ++i)
        Frame(1.0f / 60); // one second at time scale 1.1: 1/1.1 s of physics
    EXPECT_NEAR(body->GetBody()->getGlobalPosition().x - x0, -1.0f, 0.03f);
    // The scene node must follow the physics body after the frames.
    EXPECT_NEAR(body->GetBody()->getSceneNode()->getPosition().x, body->GetBody()->getGlobalPosition().x, 1e-5f);
}

struct PressCase
{
    const char* what;
    bool onBall;
    bool grabbed;
};

void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.what;
}

class NxOgreFrameListenerPressTest : public PhysicsSceneFixture, public testing::WithParamInterface<PressCase>
{
};

TEST_P(NxOgreFrameListenerPressTest, GrabsOnlyThroughThePressedBody)
{
    if (!HasContent())
        HL_SKIP_UNBUILT() << "the sample content is not built yet";
    NxBody* body = MakeToy("ball");
    Frame();
    const Real3 p = body->GetBody()->getGlobalPosition();
    // PixelOf projects the ball's position to a window pixel; the "beside it" case presses at (5,
    // 5) instead.
    const POINT at = GetParam().onBall ? PixelOf(Ogre::Vector3(p.x, p.y, p.z)) : POINT{5, 5};
    // Throwing first lets the test see a grab park the body, and then the release throw it again.
    physics->Throw(Real3(), Real3(-1, 0, 0));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at.x, at.y);
    EXPECT_EQ(physics->GetFrameListener()->IsGrabbed(), GetParam().grabbed);
    EXPECT_EQ(physics->IsThrown(), !GetParam().grabbed) << "a grab parks the body";
    Send(WM_LBUTTONUP, 0, at.x, at.y);
    EXPECT_FALSE(physics->GetFrameListener()->IsGrabbed());
    // A release after a grab throws (even a still one), a release without a grab does not.
    EXPECT_EQ(physics->IsThrown(), true);
}

INSTANTIATE_TEST_SUITE_P(Presses, NxOgreFrameListenerPressTest,
                         testing::Values(PressCase{"on the ball", true, true}, PressCase{"beside it", false, false}));
} // namespace
} // namespace physicstest
