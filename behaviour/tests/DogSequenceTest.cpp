/*
 * Drives a DogFixture dog through script sequences and free mode. It checks how sequence entries
 * are fitted, accepted, repaired or dropped, and how their moves, turns, camera moves, sounds and
 * script parts play out. Play builds a Lua table of entries in the global current and calls the
 * script function play with a priority, so the tests can read the adjusted entries back with Eval.
 * Most cases first send the dog to c_Stand by a direct transit and a zero tick, so each starts
 * from the same state. ConsoleLines picks the posted console lines by their start.
 */
#include "behaviour/DogTransit.h"
#include "behaviour/GraphAction.h"
#include "behaviour/tests/DogTestFixture.h"
#include "bus/MessageIds.h"

#include <OgreAnimationState.h>
#include <gmock/gmock.h>
#include <lua.hpp>

#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
class DogSequenceTest : public dogtest::DogFixture
{
protected:
    /// Plays the entries (Lua table constructors) with the priority and ticks until the first one's
    /// state plays.
    void Play(const std::string& entries, int priority = 1)
    {
        // For example, Play("{ state = { name = 'c_Sit' } }", 2) runs: current = { { state = {
        // name = 'c_Sit' } } } play(2, current).
        Run("current = { " + entries + " } play(" + std::to_string(priority) + ", current)");
    }
    std::vector<std::string> ConsoleLines(const std::string& start)
    {
        std::vector<std::string> lines;
        // Only lines whose first parameter starts with start are kept, and messages without
        // parameters are skipped.
        for (const ParamList& p : Posted(Msg::ConsoleLine))
            if (!p.empty() && p[0].rfind(start, 0) == 0)
                lines.push_back(p[0]);
        return lines;
    }
};
} // namespace

TEST_F(DogSequenceTest, NextSequenceFitsDurationsToTheAnimationLength)
{
    // Each case gives the state, its extra entry fields, the state duration the entry should end
    // with, the expected loop end (-1 in two cases) and the screen move's fitted duration.
    const struct
    {
        const char* state;
        const char* stateFields;
        const char* duration;
        float loopEnd;
        const char* rotateDuration;
    } cases[] = {
        {"c_Stand_Walk", "duration = 2.5", "3", 3.0f, "4"},
        {"c_Stand_Walk", "times = 2", "1.1", 2.0f, "3"},
        {"c_Stand_Run", "", "0.05", -1.0f, "0.1"},
        {"c_Stand_Walk", "duration = 1", "1", -1.0f, "2"},
    };
    StartDog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " " + c.stateFields);
        // A zero tick runs the dog once without advancing time, so the case starts from c_Stand.
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        Play(std::string("{ state = { name = '") + c.state + "', " + c.stateFields +
             " }, dogRotate = { speed = 0 }, screen = { dest = Vector2(0, 0) } }");
        ASSERT_TRUE(TickUntilState(c.state, 40));
        // The fitted values are read back from the Lua entry, so the check covers what the
        // sequence wrote into current.
        EXPECT_NEAR(std::stof(c.duration), std::stof(Eval("current[1].state.duration")), 1e-4);
        EXPECT_NEAR(c.loopEnd, Current()->GetLoopEnd(), 1e-4);
        EXPECT_NEAR(std::stof(c.rotateDuration), std::stof(Eval("current[1].screen.duration")), 1e-4);
        // Once the entry's state plays, the dog holds no target action.
        EXPECT_EQ(PrettyDog::kNoTarget, dog->GetTargetAction());
        // Waiting for c_Stand lets this case's sequence end before the next case plays.
        TickUntilState("c_Stand", 100);
    }
}

TEST_F(DogSequenceTest, PlaySequenceAcceptsByPriorityAndEndsInFreeMode)
{
    StartDog();
    // This list is played at priority 2, so the later list at priority 1 must be ignored.
    Play("{ state = { name = 'c_Stand_Walk', duration = 1 } }, { state = { name = 'c_Stand_Tail', times = 1 } }", 2);
    EXPECT_EQ(PrettyDog::SequenceMode, dog->GetMode());
    EXPECT_EQ(dog->Graph()->FindAction("c_Stand_Walk"), dog->GetTargetAction());
    Play("{ state = { name = 'c_Sit' } }", 1); // lower: ignored
    EXPECT_EQ(2, dog->GetSequence().Priority);
    EXPECT_FALSE(dog->IsSequenceFinished());
    ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
    ASSERT_TRUE(TickUntilState("c_Stand_Tail"));
    // 40 ticks of 0.05 s give 2 s for c_Stand_Tail's single loop to end.
    Tick(0.05f, 40);
    EXPECT_TRUE(dog->IsSequenceFinished());
    EXPECT_EQ(PrettyDog::FreeMode, dog->GetMode());
    EXPECT_EQ(0, dog->GetSequence().Priority);
    EXPECT_THAT(window.flags, ElementsAre(true, true));

    // Empty lists only log; an unknown first state heads for action 0.
    Run("play(5, {})");
    EXPECT_EQ(PrettyDog::FreeMode, dog->GetMode());
    Play("{ state = { name = 'c_Nowhere' } }", 0);
    EXPECT_EQ(0, dog->GetTargetAction());
}

TEST_F(DogSequenceTest, AListThatCannotStartHoldsNoPriority)
{
    StartDog();
    // The entry is built through the bound SequenceList and SequenceEvent classes at priority 100.
    // The test expects this list not to start, and then no priority stays held.
    Run("local list = SequenceList(); list:PushEvent(SequenceEvent(ActionDogState('c_Sit', 1, 1)));"
        "list:SetPriority(100); gDog:PlaySequence(list)");
    EXPECT_EQ(PrettyDog::FreeMode, dog->GetMode());
    EXPECT_EQ(0, dog->GetSequence().Priority);
    // The goodbye sequence of a lower priority still plays.
    Play("{ state = { name = 'c_Stand_Tail', times = 1 } }", 50);
    EXPECT_EQ(PrettyDog::SequenceMode, dog->GetMode());
    ASSERT_TRUE(TickUntilState("c_Stand_Tail"));
    Tick(0.05f, 40);
    EXPECT_TRUE(dog->IsSequenceFinished());
    // An ignored list while nothing plays leaves the finished flag alone.
    Play("{ state = { name = 'c_Sit' } }", -1);
    EXPECT_TRUE(dog->IsSequenceFinished());
}

TEST_F(DogSequenceTest, FreeModeEndsAfterTheOddsDurationAtTheCycleEnd)
{
    StartDog();
    // c_Stand_Walk lasts 1.5 s, and its only successor is c_Stand_Tail with weight 1.
    dog->GetOddsTable().InsertState("c_Stand_Walk", 1.5f);
    dog->GetOddsTable().InsertTransition("c_Stand_Walk", "c_Stand_Tail", 1.0f);
    // Zero draws give r = 0, so subtracting weight 1 goes below zero at once and c_Stand_Tail is
    // picked.
    random.values.assign(10, 0);
    DogTransit::TransitByName(*dog, "c_Stand_Walk");
    Tick(0.0f);
    int ticks = 0;
    while (CurrentName() == "c_Stand_Walk" && ticks < 200)
    {
        Tick(0.1f);
        ++ticks;
    }
    EXPECT_EQ("c_Stand_Tail", CurrentName());
    // 20 to 22 ticks of 0.1 s leave room for rounding of the summed ticks near 2 s.
    EXPECT_GE(ticks, 20); // 1.5 s are up, the second cycle runs out at 2 s
    EXPECT_LE(ticks, 22);
    // The script global calls holds one entry, c_Stand_Walk, once the walk has ended.
    EXPECT_EQ("c_Stand_Walk", Eval("calls[#calls]"));
    EXPECT_EQ("1", Eval("#calls"));
    // Without odds a state plays one cycle and goes back to c_Stand, even if tick_random_end fails.
    Run("function tick_random_end() error('ignored') end");
    EXPECT_TRUE(TickUntilState("c_Stand", 30));
    // The failing tick_random_end posts no warning message.
    EXPECT_TRUE(Posted(Msg::Warning).empty());
}

TEST_F(DogSequenceTest, TickRandomEndGetsThePetRecord)
{
    // One pass runs without a pet record and one with a record pushed to the script.
    for (const bool withRecord : {false, true})
    {
        SCOPED_TRACE(withRecord);
        // petRecord is reset so the first pass gives the script no record.
        petRecord = nullptr;
        if (withRecord)
            petRecord = [](lua_State* L)
            {
                // The pusher leaves a table with hunger = 42 on the stack as the record.
                lua_newtable(L);
                lua_pushinteger(L, 42);
                lua_setfield(L, -2, "hunger");
            };
        // The hook stores pet.hunger, or 'nil' when pet is nil or has no hunger field.
        StartDog("function tick_random_end(dog, pet, name) lastPet = pet and pet.hunger or 'nil' end");
        DogTransit::TransitByName(*dog, "c_Stand_Walk");
        Tick(0.0f);
        // The loop ticks 0.1 s at a time, for up to 4 s, until the hook has run or the walk ended.
        for (int i = 0; i < 40 && Eval("lastPet") == "nil" && CurrentName() == "c_Stand_Walk"; ++i)
            Tick(0.1f);
        EXPECT_EQ(withRecord ? "42" : "nil", Eval("lastPet"));
    }
}

TEST_F(DogSequenceTest, AMismatchedEntryIsRepairedOnceWithItsLogLine)
{
    StartDog();
    Play("{ state = { name = 'c_Sit', duration = 1 } }", 1);
    ASSERT_TRUE(TickUntilState("transit:t_Stand_Sit", 5));
    // A sequence started during the transit: the route still ends in c_Sit, whose entry then takes
    // an entry naming another state.
    Play("{ state = { name = 'c_Stand_Walk', duration = 1 } }", 2);
    ASSERT_TRUE(TickUntilState("c_Sit", 30));
    ASSERT_TRUE(TickUntilState("c_Stand_Walk", 60));
    // Exactly one such line is expected, compared in full.
    EXPECT_THAT(ConsoleLines("Lost A Event"),
                ElementsAre("Lost A Event of Sequence: c_Stand_Walk! , try to repare it."));
    EXPECT_EQ("1", Eval("current[1].state.duration"));
}

TEST_F(DogSequenceTest, EntriesNamingNoStateAreDroppedOnce)
{
    StartDog();
    // Of the four entries, c_Nowhere and t_Stand_Sit are each expected to be dropped with one
    // console line, and the two others play.
    Play("{ state = { name = 'c_Nowhere' } }, { state = { name = 'c_Stand_Walk', duration = 0.5 } },"
         "{ state = { name = 't_Stand_Sit' } }, { state = { name = 'c_Stand_Tail', times = 1 } }");
    ASSERT_TRUE(TickUntilState("c_Stand_Walk", 20));
    ASSERT_TRUE(TickUntilState("c_Stand_Tail", 60));
    // 2 s of ticks let the tail's single cycle end.
    Tick(0.05f, 40);
    EXPECT_THAT(ConsoleLines("Sequence entry dropped"),
                ElementsAre("Sequence entry dropped: no state named c_Nowhere",
                            "Sequence entry dropped: no state named t_Stand_Sit"));
    EXPECT_TRUE(dog->IsSequenceFinished());
}

TEST_F(DogSequenceTest, RotationBySpeedAndByDestination)
{
    StartDog();
    // Gives the yaw of the node's forward axis in degrees. For example, a front of (1, 0, 0) gives
    // 90. Values below -1 gain 360, so a half-turn reads 180, while slightly negative values near
    // zero stay as they are.
    const auto heading = [this]
    {
        const Ogre::Vector3 front = world.dogNode->getOrientation() * Ogre::Vector3::UNIT_Z;
        float degrees = Ogre::Degree(Ogre::Math::ATan2(front.x, front.z)).valueDegrees();
        return degrees < -1.0f ? degrees + 360.0f : degrees;
    };
    const struct
    {
        const char* entry;
        const char* state;
        float tick;
        int ticks;
        float heading;
    } cases[] = {
        // 90 degrees a second for the state's 2 seconds, not for the 3 s the entry gives the turn.
        {"{ state = { name = 'c_Stand_Walk', duration = 2 }, dogRotate = { speed = 90 } }", "c_Stand_Walk", 0.1f, 30,
         180.0f},
        // Towards 90 degrees over 2 s (one cycle more than the state): half-way when the state has played.
        {"{ state = { name = 'c_Stand_Walk', duration = 1 }, dogRotate = { dest = Vector3(0, 90, 0) } }",
         "c_Stand_Walk", 0.1f, 10, 45.0f},
        // A turn of at most 0.1 s is made at once.
        {"{ state = { name = 'c_Stand_Run' }, dogRotate = { dest = Vector3(0, 90, 0) } }", "c_Stand_Run", 0.01f, 1,
         90.0f},
        // A script's sum that came to no number turns nothing (a turn by it would take the pet out of the scene).
        {"{ state = { name = 'c_Stand_Walk', duration = 1 }, dogRotate = { speed = 0/0 } }", "c_Stand_Walk", 0.1f, 10,
         0.0f},
        {"{ state = { name = 'c_Stand_Walk', duration = 1 }, dogRotate = { dest = Vector3(0, 0/0, 0) } }",
         "c_Stand_Walk", 0.1f, 10, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        // The orientation is reset after the transit so each case turns from heading 0.
        world.dogNode->setOrientation(Ogre::Quaternion::IDENTITY);
        Play(c.entry);
        ASSERT_TRUE(TickUntilState(c.state));
        Tick(c.tick, c.ticks);
        EXPECT_NEAR(c.heading, heading(), 1.0f);
        // A NaN orientation would also pass the heading check through comparison, so it is checked
        // on its own for the 0/0 cases.
        EXPECT_FALSE(world.dogNode->getOrientation().isNaN());
    }
}

TEST_F(DogSequenceTest, DogMoveIsRefusedNearFarOrBehindTheCamera)
{
    // start is where the dog is placed once the walk runs, and refused says whether the dog move
    // and the screen move are expected to be dropped.
    const struct
    {
        Ogre::Vector3 start;
        const char* dest;
        bool refused;
    } cases[] = {
        {{0, 0, 0}, "Vector3(100, 0, 0)", false},        {{0.5f, 0, 5.5f}, "Vector3(10, 0, 0)", true},
        {{-1, 0, -12}, "Vector3(-10, 0, 0)", true},      {{0, 0, 11}, "Vector3(1, 0, 0)", true},
        {{-0.5f, 0, 5.5f}, "Vector3(-10, 0, 0)", false},
    };
    StartDog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dest);
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        Play(std::string("{ state = { name = 'c_Stand_Walk', duration = 3 }, dogMove = { dest = ") + c.dest +
             ", duration = 1 }, screen = { dest = Vector2(1, 0), duration = 1 } }");
        ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
        world.dogNode->setPosition(c.start);
        // A single 0.1 s tick decides: a refused move cuts the state to that tick and leaves the
        // dog where it was placed.
        Tick(0.1f);
        if (c.refused)
        {
            EXPECT_EQ("nil", Eval("current[1].dogMove"));
            EXPECT_EQ("nil", Eval("current[1].screen"));
            EXPECT_NEAR(0.1f, std::stof(Eval("current[1].state.duration")), 1e-6);
            EXPECT_EQ(c.start, world.dogNode->getPosition());
        }
        else
        {
            // An accepted move is fitted to the 0.9 s left after the first tick, and its
            // destination shrinks in proportion.
            EXPECT_NEAR(0.9f, std::stof(Eval("current[1].dogMove.duration")), 1e-5);
            // c.dest + 8 skips "Vector3(", so stof reads the first number. For "Vector3(100, 0,
            // 0)" that gives 100, a fitted x of 90, and a position change of 100 × 0.001 = 0.1.
            EXPECT_NEAR(0.9f, std::stof(Eval("current[1].dogMove.dest.x")) / std::stof(c.dest + 8), 1e-4);
            EXPECT_NEAR(c.start.x + std::stof(c.dest + 8) * 0.001f, world.dogNode->getPosition().x, 1e-5);
        }
    }
}

TEST_F(DogSequenceTest, ScreenMovesAreScaledAndRefusedAtTheEdges)
{
    const struct
    {
        int x, y, preset;
        const char* dest;
        bool onCamera;
        int movedX, movedY;
        bool refused;
    } cases[] = {
        // The screen move lasts 2 s (a cycle longer than the state): 20 px a tick, times (preset + 3)
        // over the distance 10 to the camera.
        {500, 500, 0, "Vector2(400, 0)", false, 506, 500, false},
        {500, 500, 2, "Vector2(0, -400)", false, 500, 490, false},
        {0, 500, 0, "Vector2(-400, 0)", false, 0, 500, true},      // already at the left edge
        {1750, 500, 1, "Vector2(400, 0)", false, 1750, 500, true}, // 1758 + a margin of 170 reaches 1920
        {500, 500, 0, "Vector2(400, 0)", true, 500, 500, false},   // on the camera: no scale to move by
    };
    // For example, with preset 2 and a move upward, the step is 20 × (2 + 3) / 10 = 10 px, taking
    // y from 500 to 490.
    StartDog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.dest) + " from " + std::to_string(c.x));
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        Play(std::string("{ state = { name = 'c_Stand_Walk', duration = 1 }, screen = { dest = ") + c.dest +
             ", duration = 1 } }");
        ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
        window.x = c.x;
        window.y = c.y;
        window.preset = c.preset;
        // On the camera the distance is zero; in every other case the dog sits at the origin, 10
        // from the camera.
        world.dogNode->setPosition(c.onCamera ? world.camera->getDerivedPosition() : Ogre::Vector3::ZERO);
        Tick(0.1f);
        EXPECT_EQ(c.movedX, window.x);
        EXPECT_EQ(c.movedY, window.y);
        // A refused move cuts the state to the single 0.1 s tick; otherwise the state keeps its 1
        // s.
        EXPECT_NEAR(c.refused ? 0.1f : 1.0f, std::stof(Eval("current[1].state.duration")), 1e-6);
        if (c.onCamera)
            EXPECT_EQ("nil", Eval("current[1].screen"));
        // Returning to the origin keeps the next case off the camera.
        world.dogNode->setPosition(Ogre::Vector3::ZERO);
    }
}

TEST_F(DogSequenceTest, ScreenWalksKeepTheFractionOfAPixel)
{
    // Half a pixel a tick or so: cut toward zero, the walk right never moved and the walk left did.
    StartDog();
    std::vector<int> ends;
    for (const char* dest : {"Vector2(300, 0)", "Vector2(-300, 0)"})
    {
        SCOPED_TRACE(dest);
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        // Priorities 2 then 3, so the second walk outranks whatever is left of the first.
        Play(std::string("{ state = { name = 'c_Stand_Walk', duration = 3 }, screen = { dest = ") + dest +
                 ", duration = 3 } }",
             2 + static_cast<int>(ends.size()));
        ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
        const int start = window.x;
        // The loop ticks 0.03 s at a time, for up to 12 s, until the walk ends.
        for (int i = 0; i < 400 && CurrentName() == "c_Stand_Walk"; ++i)
            Tick(0.03f);
        EXPECT_NE(start, window.x);
        ends.push_back(window.x);
    }
    // The left walk starts where the right one ended, so equal steps bring it back to 500 exactly.
    EXPECT_GT(ends[0], 500);
    EXPECT_EQ(500, ends[1]);
}

TEST_F(DogSequenceTest, WalksAndTurnsEndByTheStateLengthWhateverTheFrames)
{
    // A walk of 2 s (two cycles) with a window move and a turn that last 3 s: when the state ends they have
    // had its 2 s, however the ticks fall around its end. 300 px over 3 s, times 3 over the distance 10 to
    // the camera: 60 px in 2 s; 45 degrees a second: 90 degrees.
    StartDog();
    // Steady ticks of several sizes plus one uneven cycle make the state's 2 s end fall at
    // different points inside a tick.
    const std::vector<std::vector<float>> patterns = {
        {0.016f}, {0.03f}, {0.07f}, {0.11f}, {0.3f}, {0.02f, 0.13f, 0.05f, 0.26f},
    };
    for (const std::vector<float>& ticks : patterns)
    {
        SCOPED_TRACE("first tick " + std::to_string(ticks.front()) + " of " + std::to_string(ticks.size()));
        DogTransit::TransitByName(*dog, "c_Stand");
        Tick(0.0f);
        world.dogNode->setOrientation(Ogre::Quaternion::IDENTITY);
        // Window, preset and heading are reset for each pattern so each one checks the same 60 px
        // and 90 degrees.
        window.x = 500;
        window.y = 500;
        window.preset = 0;
        Play("{ state = { name = 'c_Stand_Walk', duration = 2 }, screen = { dest = Vector2(300, 0) },"
             " dogRotate = { speed = 45 } }");
        ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
        for (std::size_t i = 0; i < 400 && CurrentName() == "c_Stand_Walk"; ++i)
            Tick(ticks[i % ticks.size()]);
        ASSERT_NE("c_Stand_Walk", CurrentName());
        // 500 + 60 = 560, whatever the tick pattern.
        EXPECT_EQ(560, window.x);
        const Ogre::Vector3 front = world.dogNode->getOrientation() * Ogre::Vector3::UNIT_Z;
        EXPECT_NEAR(90.0f, Ogre::Degree(Ogre::Math::ATan2(front.x, front.z)).valueDegrees(), 0.01f);
    }
}

TEST_F(DogSequenceTest, CameraMovesToItsDestination)
{
    StartDog();
    // After 0.5 s of the 1 s move the camera's z lies strictly between 10 and 20, and after 1.1 s
    // it has reached 20.
    Play("{ state = { name = 'c_Stand_Walk', duration = 1 }, camMove = { dest = Vector3(0, 0, 20), duration = 1 } }");
    ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
    Tick(0.1f, 5);
    const float z = world.camera->getDerivedPosition().z;
    EXPECT_GT(z, 10.0f);
    EXPECT_LT(z, 20.0f);
    Tick(0.1f, 6);
    EXPECT_NEAR(20.0f, world.camera->getDerivedPosition().z, 1e-3);
    DogTransit::TransitByName(*dog, "c_Stand");
    Tick(0.0f);
    // Without a duration, the camera is at the destination after the first tick.
    Play("{ state = { name = 'c_Stand_Tail', duration = 1 }, camMove = { dest = Vector3(0, 1, 12) } }");
    ASSERT_TRUE(TickUntilState("c_Stand_Tail"));
    Tick(0.1f);
    EXPECT_EQ(Ogre::Vector3(0, 1, 12), world.camera->getDerivedPosition());
}

TEST_F(DogSequenceTest, SoundAndScriptEntriesRunOnceInOrder)
{
    StartDog();
    // The script part names this file, so it is written into the fixture's folder before the
    // sequence is played.
    std::ofstream(folder / "seq_part.script") << "order = order or {}; table.insert(order, 'file')";
    Play("{ state = { name = 'c_Stand_Walk', duration = 1 }, sound = { name = 'bark.wav', delay = 0.5 },"
         "script = { file = 'seq_part.script', func = function() table.insert(order, 'func') end } },"
         "{ state = { name = 'c_Stand', duration = 1 }, sound = { delay = 1 }, script = { func = function() error('x') "
         "end } }");
    ASSERT_TRUE(TickUntilState("c_Stand_Walk"));
    Tick(0.1f, 3);
    const auto sounds = Posted(Msg::TimedSound);
    ASSERT_EQ(1u, sounds.size());
    EXPECT_EQ("bark.wav", sounds[0][0]);
    // The sound message carries the name, the 0.5 s delay and -1 as its third parameter.
    EXPECT_NEAR(0.5, std::stod(sounds[0][1]), 1e-6);
    EXPECT_NEAR(-1.0, std::stod(sounds[0][2]), 1e-6);
    EXPECT_EQ("file func", Eval("table.concat(order, ' ')"));
    // The played sound is removed from the entry, while the script part stays in it.
    EXPECT_EQ("nil", Eval("current[1].sound"));
    EXPECT_EQ("table", Eval("type(current[1].script)"));
    // A sound without a name plays nothing; a failing function is reported on the console.
    ASSERT_TRUE(TickUntilState("c_Stand", 60));
    Tick(0.1f, 2);
    // Still one sound: the second entry's sound has no name and posts nothing.
    EXPECT_EQ(1u, Posted(Msg::TimedSound).size());
    // The erroring function yields exactly one console line starting with "sequence script
    // failed".
    EXPECT_EQ(1u, ConsoleLines("sequence script failed").size());
}
