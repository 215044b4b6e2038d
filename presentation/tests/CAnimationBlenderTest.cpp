/*
 * Tests the animation blender on the fixture's skeletal entity. Each test starts from "c_Stand"
 * set up by Init and advanced 0.3 s, asks Blend for another animation with a transition code, fade
 * length, loop flag and replay flag, then steps time with AddTime. It then checks the blender's
 * source, target and time left along with the Ogre states' weights, positions and enabled flags.
 * Parameterised suites cover each transition code and a third animation redirecting a running
 * fade; the console line that a redirect posts is read off the bus, which the fixture empties
 * around every test.
 */
#include "presentation/CAnimationBlender.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "presentation/tests/BlenderFixture.h"

#include <OGRE/OgreAnimationState.h>

#include <gtest/gtest.h>

namespace
{
class CAnimationBlenderTest : public hltest::BlenderFixture
{
protected:
    void SetUp() override
    {
        BlenderFixture::SetUp();
        // The 0.3 s head start lets a test tell whether a transition moves the source on (0.3 to
        // 0.4 after a 0.1 s step) or holds it at 0.3.
        blender.Init(entity, "c_Stand");
        blender.AddTime(0.3f); // the standing animation runs from 0.3 s on
    }

    CAnimationBlender blender;
};

TEST_F(CAnimationBlenderTest, InitPlaysOnlyTheNamedAnimation)
{
    // "walk" is left enabled at half weight, so Init must reset it to full weight while disabling
    // and rewinding "c_Stand".
    state("walk")->setEnabled(true);
    state("walk")->setWeight(0.5f);
    blender.Init("walk");
    EXPECT_EQ(blender.GetAnimationName(), "walk");
    EXPECT_TRUE(state("walk")->getEnabled());
    EXPECT_FLOAT_EQ(state("walk")->getWeight(), 1.f);
    EXPECT_FALSE(state("c_Stand")->getEnabled());
    EXPECT_FLOAT_EQ(state("c_Stand")->getTimePosition(), 0.f);
    EXPECT_EQ(blender.GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(blender.GetDuration(), 1.f);
}

TEST_F(CAnimationBlenderTest, UnknownAnimationRaisesTheEngineError)
{
    // An unknown name is expected to come out as Ogre::Exception, not as a false return.
    EXPECT_THROW(blender.Blend("no_such", 4, 0.5f, true, false), Ogre::Exception);
}

TEST_F(CAnimationBlenderTest, WithoutSourceAddTimeDoesNothing)
{
    // Before Init there is no source, and AddTime must simply return.
    CAnimationBlender fresh;
    fresh.AddTime(0.1f);
    EXPECT_EQ(fresh.GetSource(), nullptr);
}

// One row per transition code: a 0.5 s blend from "c_Stand" (at 0.3 s) to "walk", observed after 0.1 s.
struct TransitionCase
{
    int code;
    float standWeight, walkWeight;
    float standPosition, walkPosition;
};

class CAnimationBlenderTransitionTest : public CAnimationBlenderTest, public testing::WithParamInterface<TransitionCase>
{
};

TEST_P(CAnimationBlenderTransitionTest, WeightsAndPositionsOverTheFade)
{
    const TransitionCase& c = GetParam();
    EXPECT_TRUE(blender.Blend("walk", c.code, 0.5f, true, false));
    EXPECT_EQ(blender.GetAnimationName(), "walk");
    blender.AddTime(0.1f);
    EXPECT_NEAR(state("c_Stand")->getWeight(), c.standWeight, 1e-5);
    EXPECT_NEAR(state("walk")->getWeight(), c.walkWeight, 1e-5);
    EXPECT_NEAR(state("c_Stand")->getTimePosition(), c.standPosition, 1e-5);
    EXPECT_NEAR(state("walk")->getTimePosition(), c.walkPosition, 1e-5);

    // 0.1 + 0.45 = 0.55 s passes the 0.5 s fade, so "walk" becomes the only source and "c_Stand"
    // is switched off with weight 0.
    blender.AddTime(0.45f);
    EXPECT_EQ(blender.GetSource(), state("walk"));
    EXPECT_EQ(blender.GetTarget(), nullptr);
    EXPECT_EQ(blender.GetTransition(), 0);
    EXPECT_FLOAT_EQ(state("walk")->getWeight(), 1.f);
    EXPECT_FALSE(state("c_Stand")->getEnabled());
    EXPECT_FLOAT_EQ(state("c_Stand")->getWeight(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(presentation, CAnimationBlenderTransitionTest,
                         testing::Values(
                             // switch: walk plays alone from its start at once
                             TransitionCase{1, 0.f, 1.f, 0.3f, 0.1f},
                             // both advance
                             TransitionCase{2, 0.8f, 0.2f, 0.4f, 0.1f},
                             // the source holds its pose
                             TransitionCase{4, 0.8f, 0.2f, 0.3f, 0.1f},
                             // any other code: the target waits at its first frame
                             TransitionCase{3, 0.8f, 0.2f, 0.4f, 0.f}));

TEST_F(CAnimationBlenderTest, RequestForTheCurrentAnimationIsIgnoredButTakesTheLoopFlag)
{
    // Asking for the current animation returns false and only takes the loop flag. The Ogre state
    // sees the flag after the next step, while the position runs on from 0.3 to 0.4.
    EXPECT_FALSE(blender.Blend("c_Stand", 4, 0.5f, false, false));
    EXPECT_FALSE(blender.GetLoop());
    EXPECT_EQ(blender.GetTarget(), nullptr);
    EXPECT_NEAR(state("c_Stand")->getTimePosition(), 0.3f, 1e-5);
    blender.AddTime(0.1f);
    EXPECT_FALSE(state("c_Stand")->getLoop());
    EXPECT_NEAR(state("c_Stand")->getTimePosition(), 0.4f, 1e-5);
}

TEST_F(CAnimationBlenderTest, EndedOneShotReplaysOnlyWhenAsked)
{
    blender.Blend("jump", 1, 0.f, false, false);
    // 0.1 + 0.4 = 0.5 s puts "jump" exactly at its end, yet HasEnded turns true only on the step
    // after that.
    blender.AddTime(0.1f); // the loop flag reaches the state after this first step
    blender.AddTime(0.4f); // reaches its end of 0.5 s
    EXPECT_FALSE(blender.HasEnded());
    blender.AddTime(0.1f);
    EXPECT_TRUE(blender.HasEnded());

    // The final argument asks for a replay; without it an ended one-shot is refused. With it,
    // "jump" restarts at position 0 and weight 0, fading in over 0.2 s: 0.1 s gives weight 0.5,
    // and 0.25 s completes the fade.
    EXPECT_FALSE(blender.Blend("jump", 4, 0.2f, false, false));
    EXPECT_TRUE(blender.Blend("jump", 4, 0.2f, false, true));
    EXPECT_FLOAT_EQ(state("jump")->getTimePosition(), 0.f);
    EXPECT_FLOAT_EQ(state("jump")->getWeight(), 0.f);
    blender.AddTime(0.1f);
    EXPECT_NEAR(state("jump")->getWeight(), 0.5f, 1e-5);
    EXPECT_FALSE(blender.HasEnded());
    blender.AddTime(0.15f);
    EXPECT_TRUE(state("jump")->getEnabled());
    EXPECT_FLOAT_EQ(state("jump")->getWeight(), 1.f);
}

TEST_F(CAnimationBlenderTest, LoopingAnimationNeverEnds)
{
    // Ten steps a second for 5 s run the 2 s loop more than twice, and it must never count as
    // ended.
    blender.Blend("walk", 1, 0.f, true, false);
    for (int i = 0; i < 50; ++i)
    {
        blender.AddTime(0.1f);
        ASSERT_FALSE(blender.HasEnded()) << "step " << i;
    }
}

TEST_F(CAnimationBlenderTest, BlendBackToTheSourceRunsTheFadeBack)
{
    blender.Blend("walk", 4, 0.5f, true, false);
    blender.AddTime(0.1f);
    // Going back to the fading source swaps source and target. The time left becomes the 0.1 s
    // already faded, and the 0.5 s duration is kept instead of the requested 2 s, so one 0.1 s
    // step finishes the fade.
    EXPECT_TRUE(blender.Blend("c_Stand", 4, 2.f, true, false));
    EXPECT_EQ(blender.GetSource(), state("walk"));
    EXPECT_EQ(blender.GetTarget(), state("c_Stand"));
    EXPECT_NEAR(blender.GetTimeLeft(), 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(blender.GetDuration(), 0.5f);
    blender.AddTime(0.1f);
    EXPECT_EQ(blender.GetSource(), state("c_Stand"));
    EXPECT_FLOAT_EQ(state("c_Stand")->getWeight(), 1.f);
    EXPECT_FALSE(state("walk")->getEnabled());
}

TEST_F(CAnimationBlenderTest, RequestForTheFadingTargetChangesNothing)
{
    blender.Blend("walk", 4, 0.5f, true, false);
    blender.AddTime(0.1f);
    // Asking again for the target being faded in is refused, and the running fade (0.5 - 0.1 = 0.4
    // s left, code 4) goes on unchanged.
    EXPECT_TRUE(blender.Blend("walk", 2, 3.f, true, false) == false);
    EXPECT_NEAR(blender.GetTimeLeft(), 0.4f, 1e-5);
    EXPECT_EQ(blender.GetTransition(), 4);
}

// A third animation requested during a 0.5 s fade from "c_Stand" to "walk".
struct RedirectCase
{
    // The elapsed time into the fade, the state expected as source afterwards, the weight "sit"
    // starts with, and whether one console line is posted.
    float elapsed;
    const char* newSource;
    float sitWeight;
    bool consoleLine;
};

class CAnimationBlenderRedirectTest : public CAnimationBlenderTest, public testing::WithParamInterface<RedirectCase>
{
};

TEST_P(CAnimationBlenderRedirectTest, ThirdAnimationReplacesTheTarget)
{
    const RedirectCase& c = GetParam();
    blender.Blend("walk", 4, 0.5f, true, false);
    blender.AddTime(c.elapsed);
    EXPECT_TRUE(blender.Blend("sit", 4, 1.f, true, false));
    EXPECT_EQ(blender.GetSource(), state(c.newSource));
    EXPECT_EQ(blender.GetTarget(), state("sit"));
    EXPECT_NEAR(state("sit")->getWeight(), c.sitWeight, 1e-5);
    EXPECT_FLOAT_EQ(state("sit")->getTimePosition(), 0.f);
    EXPECT_FLOAT_EQ(blender.GetDuration(), 0.5f);
    EXPECT_EQ(blender.GetTransition(), 4);

    const std::vector<ParamList> lines = Posted(Msg::ConsoleLine);
    ASSERT_EQ(lines.size(), c.consoleLine ? 1u : 0u);
    if (c.consoleLine)
    {
        EXPECT_EQ(lines[0], (ParamList{"walk", "light yellow"}));
        EXPECT_FLOAT_EQ(state("c_Stand")->getWeight(), 0.f);
    }
    else
        EXPECT_FALSE(state("walk")->getEnabled());
}

// At 0.3 s in, "c_Stand" stays the source, "walk" is dropped and "sit" starts at walk's 0.6. At
// 0.1 s in, "walk" becomes the source, "c_Stand" drops to 0, "sit" starts at 0.2, and one console
// line naming "walk" is posted.
INSTANTIATE_TEST_SUITE_P(presentation, CAnimationBlenderRedirectTest,
                         testing::Values(RedirectCase{0.3f, "c_Stand", 0.6f, false},
                                         RedirectCase{0.1f, "walk", 0.2f, true}));

TEST_F(CAnimationBlenderTest, FadeOfNoLengthCompletesAtTheNextStep)
{
    for (int code : {4, 3})
    {
        // Init brings back the same start for each code, so both codes are checked from "c_Stand".
        blender.Init("c_Stand");
        EXPECT_TRUE(blender.Blend("walk", code, 0.f, true, false));
        EXPECT_EQ(blender.GetSource(), state("c_Stand"));
        // A zero-length fade leaves "c_Stand" as the source until this step, which completes the
        // fade whatever the code.
        blender.AddTime(0.02f);
        EXPECT_EQ(blender.GetSource(), state("walk")) << "code " << code;
        EXPECT_FLOAT_EQ(state("walk")->getWeight(), 1.f);
        EXPECT_FALSE(state("c_Stand")->getEnabled());
    }
}

TEST_F(CAnimationBlenderTest, SwitchDuringAFadeDropsTheFadingTarget)
{
    blender.Blend("walk", 4, 0.5f, true, false);
    blender.AddTime(0.1f);
    // Code 1 during a fade makes "sit" the source at once and disables both animations of the
    // fade; "sit" then advances from 0 to 0.1.
    EXPECT_TRUE(blender.Blend("sit", 1, 0.f, true, false));
    EXPECT_EQ(blender.GetSource(), state("sit"));
    EXPECT_EQ(blender.GetTarget(), nullptr);
    EXPECT_FALSE(state("walk")->getEnabled());
    EXPECT_FALSE(state("c_Stand")->getEnabled());
    blender.AddTime(0.1f);
    EXPECT_NEAR(state("sit")->getTimePosition(), 0.1f, 1e-5);
}
} // namespace
