/*
 * Exercises the toy registry's stage machine and its window handling with a scripted toy and
 * recording windows over ToyFixture's fake world. FakeToy logs each call it receives and answers a
 * step or check true only when that name is in its answers set. A test sets answers, runs one
 * Update and compares the log and the resulting stage. SetUp fills the toy table before the base
 * fixture copies it into the world, registers the fake under "fake" and installs the windows.
 * StartIn walks a started toy into a wanted stage and clears its log before each case.
 */
#include "physics/toys/CToySystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CFetchToy.h"
#include "physics/toys/tests/ToyTestSupport.h"

#include <gmock/gmock.h>

#include <set>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using toytest::ToyFixture;

namespace
{
/// A toy whose steps answer from a table and record their order.
class FakeToy : public CToyBasic
{
public:
    // Logs the name it was given, so tests see which name a start passes; an initOk of false makes
    // the registry refuse the toy.
    bool Init(const std::string& name) override
    {
        log.push_back("Init " + name);
        return initOk;
    }
    bool TiredStep(float) override { return Answer("Tired"); }
    bool SelectStep(float) override { return Answer("Select"); }
    bool PursuitStep(float) override { return Answer("Pursuit"); }
    bool ComeBackStep(float) override { return Answer("ComeBack"); }
    bool PlayStep(float) override { return Answer("Play"); }
    bool EndStep(float) override { return Answer("End"); }
    std::string GetClassName() const override { return "FakeToy"; }
    void Stop() override { log.push_back("Stop"); }
    void Tick(float) override { log.push_back("Tick"); }
    bool CheckLost() override { return Answer("Lost"); }
    bool CheckRestart() override { return Answer("Restart"); }
    bool HoldsPet() const override { return holds; }
    bool IsTired() override { return Answer("IsTired"); }
    void SetFamiliarity(int v) override { log.push_back("Familiarity " + std::to_string(v)); }
    void SetEnergy(int v) override { log.push_back("Energy " + std::to_string(v)); }
    bool ShowsToyConsole() const override { return console; }

    // Shared body of the step and check overrides: the call is logged before the answer is looked
    // up, so the log also holds checks that answered false.
    bool Answer(const std::string& step)
    {
        log.push_back(step);
        return answers.count(step) != 0;
    }
    // Names of the steps and checks that answer true; any name not present answers false.
    std::set<std::string> answers;
    std::vector<std::string> log;
    bool initOk = true;
    bool holds = true;
    bool console = true;
};

/// Records what the registry does with the small windows.
class FakeWindows : public IToyWindows
{
public:
    // Only the window's x varies; a test moves it after a start to show that the cover keeps the
    // position taken at the start.
    int PetWindowX() const override { return windowX; }
    int PetWindowY() const override { return 200; }
    int ScreenWidth() const override { return 1920; }
    int ScreenHeight() const override { return 1080; }
    int TaskbarTop() const override { return taskbarTop; }
    int ConsoleWidth() const override { return 100; }
    int ConsoleHeight() const override { return 60; }
    void ShowConsoleAt(int x, int y) override
    {
        log.push_back("console " + std::to_string(x) + "," + std::to_string(y));
    }
    void HideConsole() override { log.push_back("hide console"); }
    void ShowCover(float, int x, int y) override
    {
        log.push_back("cover " + std::to_string(x) + "," + std::to_string(y));
    }
    void LockSizeControls() override { log.push_back("lock"); }
    void UnlockSizeControls() override { log.push_back("unlock"); }
    int windowX = 500;
    int taskbarTop = 1040;
    std::vector<std::string> log;
};

class CToySystemTest : public ToyFixture
{
protected:
    void SetUp() override
    {
        // Must be set before ToyFixture::SetUp, which copies the table into the fake world when it
        // builds the registry. The second "ball" row is a duplicate that the registry warns about
        // and ignores for file lookups.
        toyTable = {{"ball", "model/ball.mesh"}, {"cube", "model/cube.mesh", "a.png"}, {"ball", "other.mesh"}};
        ToyFixture::SetUp();
        auto fake = std::make_unique<FakeToy>();
        toy = fake.get();
        system->Add("fake", std::move(fake));
        auto windows_ = std::make_unique<FakeWindows>();
        windows = windows_.get();
        system->SetWindows(std::move(windows_));
        warnings = Drain(); // the duplicate row of the toy table
    }
    /// Starts the fake toy and puts it into a stage with a clean log.
    void StartIn(int stage)
    {
        system->StartToy("fake", "f", 100, 100);
        // Each pass makes the current stage's own step answer true so the machine moves on; the
        // 50-update cap keeps a stage that never advances from looping forever, and the assertion
        // below then fails.
        for (int i = 0; i < 50 && system->GetStage() != stage; ++i)
        {
            toy->answers = {StepOf(system->GetStage())};
            // For the tired stage the tiredness check also answers true, so a step that asks it
            // turns to the tired stage.
            if (stage == CToySystem::Tired)
                toy->answers.insert("IsTired");
            // The ending stage is reached by tiring the toy while it waits in Select rather than
            // by stepping, so the loop stops there.
            if (stage == CToySystem::Ending && system->GetStage() == CToySystem::Select)
            {
                system->TireToy();
                break;
            }
            system->Update(0.1f);
        }
        ASSERT_EQ(stage, system->GetStage());
        // Cleared so that a case sees only the calls of its own update.
        toy->answers.clear();
        toy->log.clear();
    }
    // Array positions follow the stage numbers the step cases use: 0 Select to 4 End, 5 the
    // stopped stage, which has no step, and 6 Tired. Stage 5 and out-of-range stages yield a name
    // that no step logs, so nothing answers true.
    static std::string StepOf(int stage)
    {
        static const char* steps[] = {"Select", "Pursuit", "ComeBack", "Play", "End", "", "Tired"};
        return stage >= 0 && stage < 7 ? steps[stage] : "";
    }
    FakeToy* toy = nullptr;
    FakeWindows* windows = nullptr;
    std::vector<std::pair<int, std::vector<std::string>>> warnings;
};

// One row of the step table: the stage to start in, the names that answer true, the exact call log
// expected from one update and the stage expected after it; name becomes the test's name.
struct StepCase
{
    const char* name;
    int stage;
    std::set<std::string> answers;
    std::vector<std::string> order;
    int next;
};

class CToySystemStageStepTest : public CToySystemTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(CToySystemStageStepTest, RunsTheChecksAndStepInOrder)
{
    const StepCase& c = GetParam();
    StartIn(c.stage);
    toy->answers = c.answers;
    system->Update(0.1f);
    EXPECT_THAT(toy->log, ElementsAreArray(c.order));
    EXPECT_EQ(c.next, system->GetStage());
}

// The rows pin the order inside one update. In the Pursuit, ComeBack and Playing rows the restart
// check runs first, and a true answer returns to Select at once with only a Tick after it. In
// ComeBack and Playing the lost check follows, and a lost answer sends ComeBack back to Pursuit;
// PlayingRestart answers both and only the restart check is logged. A finished End step calls Stop
// and skips the Tick, leaving stage 5. In the Tired rows, IsTired is logged only where the Tired
// step answers true.
INSTANTIATE_TEST_SUITE_P(
    Stages, CToySystemStageStepTest,
    ::testing::Values(StepCase{"SelectWaits", 0, {}, {"Select", "Tick"}, 0},
                      StepCase{"SelectThrown", 0, {"Select"}, {"Select", "IsTired", "Tick"}, 1},
                      StepCase{"PursuitRestart", 1, {"Restart"}, {"Restart", "Tick"}, 0},
                      StepCase{"PursuitTurnsHome", 1, {"Pursuit"}, {"Restart", "Pursuit", "IsTired", "Tick"}, 2},
                      StepCase{"PursuitTired", 1, {"IsTired"}, {"Restart", "Pursuit", "IsTired", "Tick"}, 6},
                      StepCase{"ComeBackLost", 2, {"Lost"}, {"Restart", "Lost", "IsTired", "Tick"}, 1},
                      StepCase{"ComeBackHome", 2, {"ComeBack"}, {"Restart", "Lost", "ComeBack", "IsTired", "Tick"}, 3},
                      StepCase{"PlayingRestart", 3, {"Restart", "Lost"}, {"Restart", "Tick"}, 0},
                      StepCase{"PlayingEnds", 3, {"Play"}, {"Restart", "Lost", "Play", "Tick"}, 4},
                      StepCase{"EndingGoesOn", 4, {}, {"End", "Tick"}, 4},
                      StepCase{"EndingStops", 4, {"End"}, {"End", "Stop"}, 5},
                      StepCase{"TiredStays", 6, {"IsTired"}, {"Tired", "Tick"}, 6},
                      StepCase{"TiredRested", 6, {"Tired"}, {"Tired", "IsTired", "Tick"}, 1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// A start passes familiarity and energy before Init, sets the activity to Toy and queues one
// resize. A stop replays the cover, hides the console, unlocks the size controls, queues a resize
// and frees the pet.
TEST_F(CToySystemTest, StartWidensTheWindowAndStopRestoresIt)
{
    system->StartToy("fake", "f", 70, 40);
    EXPECT_THAT(toy->log, ElementsAre("Familiarity 70", "Energy 40", "Init f"));
    EXPECT_EQ(CDogActionState::Toy, activity.GetState());
    EXPECT_EQ(CToySystem::Select, system->GetStage());
    auto messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(Msg::ResizeWindow, messages[0].first);
    EXPECT_THAT(messages[0].second, ElementsAre("650", "350"));
    EXPECT_TRUE(system->Update(0.1f)); // the pet gets no tick

    windows->windowX = 900; // the cover goes where the window was at the start
    system->StopToy();
    // The first three entries come from the start, the last three from the stop.
    EXPECT_THAT(windows->log,
                ElementsAre("cover 400,200", "console 1810,940", "lock", "cover 400,200", "hide console", "unlock"));
    messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(Msg::ResizeWindow, messages[0].first);
    // The resize queued by the stop carries no parameters.
    EXPECT_TRUE(messages[0].second.empty());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_FALSE(system->IsPlaying());
    // With no toy playing, Update returns false.
    EXPECT_FALSE(system->Update(0.1f));
}

// A toy whose HoldsPet is false starts without a resize or cover, and Update returns false while
// it plays; the console is still shown and the size controls locked.
TEST_F(CToySystemTest, AToyThatLeavesThePetFreeKeepsTheWindow)
{
    toy->holds = false;
    windows->taskbarTop = 0; // console placed against the screen's bottom
    system->StartToy("fake", "f", 1, 1);
    EXPECT_TRUE(Drain().empty());
    // The expected 980 is 1080 minus the 60-high console minus 40, the same gap that gives 940 as
    // 1040 minus 60 minus 40 in the previous test.
    EXPECT_THAT(windows->log, ElementsAre("console 1810,980", "lock"));
    EXPECT_FALSE(system->Update(0.1f));
}

// Three refusals: an activity other than Idle, an unknown type word, and a second start while one
// runs.
TEST_F(CToySystemTest, StartsAreGated)
{
    activity.SetState(CDogActionState::Eating);
    system->StartToy("fake", "f", 1, 1);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Eating, activity.GetState());

    activity.SetState(CDogActionState::Idle);
    system->StartToy("unknown", "f", 1, 1);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());

    // Clearing the log here lets the last check prove that the later starts made no call on the
    // toy.
    system->StartToy("fake", "f", 1, 1);
    toy->log.clear();
    system->StartToy("fake", "g", 1, 1); // busy: ignored
    activity.SetState(CDogActionState::Idle);
    system->StartToy("fake", "g", 1, 1); // a toy runs: the code goes back to 4
    EXPECT_TRUE(toy->log.empty());
    EXPECT_EQ(CDogActionState::Toy, activity.GetState());
}

// When Init fails the registry still calls Stop on the toy and leaves the activity, the stage and
// the windows untouched.
TEST_F(CToySystemTest, ARefusedToyLeavesThePetFree)
{
    toy->initOk = false;
    system->StartToy("fake", "f", 1, 1);
    EXPECT_THAT(toy->log, ElementsAre("Familiarity 1", "Energy 1", "Init f", "Stop"));
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
    EXPECT_TRUE(windows->log.empty());
}

TEST_F(CToySystemTest, AStartWithOnlyItsTypeWordPlaysTheToyOfThatName)
{
    system->StartToy("fake", "", 1, 1);
    // Position 2, because the familiarity and energy entries come first.
    EXPECT_EQ("Init fake", toy->log.at(2));
}

TEST_F(CToySystemTest, TireEndsWithinEightSeconds)
{
    // Tiring also works from the tired stage, and it sets an eight-second countdown.
    StartIn(CToySystem::Tired);
    system->TireToy();
    EXPECT_EQ(CToySystem::Ending, system->GetStage());
    EXPECT_FLOAT_EQ(8.0f, system->GetEndingCountdown());
    int frames = 0;
    // The 100-frame cap keeps a countdown that never ends from hanging the test.
    while (system->IsPlaying() && frames < 100)
    {
        system->Update(1.0f);
        ++frames;
    }
    // Eight seconds run out, then the end step runs once more before the toy stops.
    EXPECT_EQ(9, frames);
    EXPECT_EQ(CToySystem::Stopped, system->GetStage());
    system->TireToy(); // nothing to tire
    EXPECT_EQ(CToySystem::Stopped, system->GetStage());
}

TEST_F(CToySystemTest, ToyFilesAndTypeWords)
{
    std::vector<std::string> files;
    // The output vector is not cleared between calls, so each exact match also shows that
    // GetToyFiles replaces its contents with the row's columns after the type word.
    system->GetToyFiles(files, "cube");
    EXPECT_THAT(files, ElementsAre("model/cube.mesh", "a.png"));
    system->GetToyFiles(files, "ball");
    EXPECT_THAT(files, ElementsAre("model/ball.mesh")); // the first entry stays
    system->GetToyFiles(files, "none");
    EXPECT_TRUE(files.empty());
    // The warning was drained in SetUp, before any test code ran.
    const auto& messages = warnings;
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(Msg::Warning, messages[0].first);
    EXPECT_THAT(messages[0].second, ElementsAre("Warning: mesh is already existed", "ball"));

    // CreateToys registers the built-in kinds after the already added "fake", in the order listed.
    system->CreateToys();
    EXPECT_THAT(system->TypeWords(),
                ElementsAre("fake", "toy", "dragonFly", "helicopter", "car", "spiralToy", "rope", "vase", "Balloon"));
    // Adding an existing type word is refused, and the toy already registered stays.
    EXPECT_FALSE(system->Add("toy", std::make_unique<FakeToy>()));
    EXPECT_EQ("CToy", system->Find("toy")->GetClassName());
}
} // namespace
