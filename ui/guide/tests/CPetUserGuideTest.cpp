#include "ui/guide/CPetUserGuide.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "ui/guide/tests/FakeGuideWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace
{
class CPetUserGuideTest : public ::testing::Test
{
protected:
    void Begin(const std::string& steps) { guide.BeginTask("Feed", "task = { " + steps + " }"); }
    void Frame()
    {
        if (guide.IsRunning())
            guide.UpdateTasks();
    }
    size_t StepsLeft() { return guide.Tasks().GetTaskList().size(); }
    /// Every message of that id in the queue, oldest first.
    std::vector<ParamList> AllPosted(int id)
    {
        std::vector<ParamList> all;
        ParamList params;
        for (int i = 0; const int found = bus.GetMessageAt(i, params); ++i)
            if (found == id)
                all.push_back(params);
        return all;
    }
    ParamList Posted(int id)
    {
        ParamList params;
        EXPECT_TRUE(bus.FindMessage(id, params)) << "message " << id << " not posted";
        return params;
    }

    CMessageSystem bus;
    FakeGuideWindows windows;
    CPetUserGuide guide{windows, bus};
};
} // namespace

// ---- The steps that wait for the user to do something with the pet -----------------------------------------

struct WaitCase
{
    const char* step;
    int message;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.step;
}

class CPetUserGuideWaitStepTest : public CPetUserGuideTest, public ::testing::WithParamInterface<WaitCase>
{
};

TEST_P(CPetUserGuideWaitStepTest, WaitsForItsMessageAndLeavesItToItsHandler)
{
    Begin(std::string("'") + GetParam().step + "()'");
    bus.PostNoParams(Msg::JumpUrl); // some other message
    Frame();
    Frame();
    EXPECT_EQ(StepsLeft(), 1u);
    bus.PostNoParams(GetParam().message);
    Frame();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(bus.HasMessage(GetParam().message));
    // Its steps ran out without Finish: the task ended as abandoned.
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"13", "", "Feed"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CPetUserGuideWaitStepTest,
    ::testing::Values(WaitCase{"PetDoubleClick", Msg::DoubleClickPet}, WaitCase{"PetTouchDog", Msg::TouchPet},
                      WaitCase{"PetCatchDog", Msg::CatchPet}, WaitCase{"PetReleaseDog", Msg::ReleasePet},
                      WaitCase{"PetTouchBorder", Msg::TouchBorder}, WaitCase{"PetLeaveBorder", Msg::LeaveBorder},
                      WaitCase{"PetOverBorder", Msg::OverBorder}, WaitCase{"RButtonClick", Msg::RightButtonDown},
                      WaitCase{"ShowShortcut", Msg::ShowShortcutBar}));

// ---- Flashing a shortcut button or a menu item and the input filter ----------------------------------------

struct FilterCase
{
    const char* step;
    int menuCommandId; // the highlighted item's command, when the step flashes a menu item
    int wrongInput;
    int awaitedInput; // 0: no input matches
    const char* flashCall;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.step;
}

class CPetUserGuideFlashStepTest : public CPetUserGuideTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(CPetUserGuideFlashStepTest, OnlyTheAwaitedInputEndsTheStepOnTheNextFrame)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(guide.FilterInput(c.wrongInput, 0, 0), CPetUserGuide::kNotRunning);
    // A message to be closed follows, so the task still runs after the step.
    Begin(std::string("\"") + c.step + "\", 'WaitMessageDlg()'");
    guide.SetMenuCommandId(c.menuCommandId);
    Frame();
    Frame(); // flashing once, not again every frame
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), c.flashCall), 1);
    EXPECT_EQ(guide.FilterInput(c.wrongInput, 0, 0), CPetUserGuide::kOtherInput);
    Frame();
    EXPECT_EQ(StepsLeft(), 2u);
    if (c.awaitedInput == 0)
        return;
    EXPECT_EQ(guide.FilterInput(c.awaitedInput, 0, 0), CPetUserGuide::kAwaitedInput);
    EXPECT_EQ(guide.GetAwaitMode(), CPetUserGuide::kAwaitNothing);
    EXPECT_EQ(StepsLeft(), 2u);
    Frame();
    EXPECT_EQ(StepsLeft(), 1u);
    EXPECT_TRUE(guide.GetFlashName().empty());
    // Still running: further input is swallowed.
    EXPECT_EQ(guide.FilterInput(c.awaitedInput, 0, 0), CPetUserGuide::kOtherInput);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CPetUserGuideFlashStepTest,
    ::testing::Values(FilterCase{"FlashShortcut('主食')", 0, 2020, 2019, "Flash:主食:on"},
                      FilterCase{"FlashShortcut('健康 ')", 0, 2019, 2022, "Flash:健康 :on"},
                      // Written bare, the health button's trailing blank is lost and no button matches.
                      FilterCase{"FlashShortcut(健康 )", 0, 2022, 0, "Flash:健康:on"},
                      FilterCase{"FlashMainMenu('喂食')", 40010, 40011, 40010, "Highlight:喂食:on"}));

TEST_F(CPetUserGuideTest, UrlEndedCompletesAFlashStepWithoutAClickAndBeforeATaskStarts)
{
    guide.SetUrlEnded(true);
    Begin("\"PetURLEnd()\", \"FlashMainMenu('喂食')\", 'WaitMessageDlg()'");
    Frame();
    EXPECT_EQ(StepsLeft(), 2u);
    Frame();
    Frame();
    guide.QueueUrlEnded(); // server message: the page's action is done
    Frame();
    EXPECT_EQ(StepsLeft(), 1u);
    EXPECT_FALSE(windows.Saw("Highlight::off")); // the highlight stays until the guide stops
    guide.Stop();
    EXPECT_TRUE(windows.Saw("Highlight::off"));
}

// ---- Pages a task opens -------------------------------------------------------------------------------------

struct PageCase
{
    const char* url;
    bool opened;
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.url;
}

class CPetUserGuidePageTest : public CPetUserGuideTest, public ::testing::WithParamInterface<PageCase>
{
};

// The account is added to the page later, and only for the jump-link server; here only web pages pass. Paths
// and "//host" addresses are resolved against the jump-link server when the main menu opens them.
TEST_P(CPetUserGuidePageTest, OnlyWebPagesReachTheMainMenu)
{
    Begin(std::string("\"ShowURL('") + GetParam().url + "')\"");
    Frame();
    EXPECT_EQ(StepsLeft(), 0u);
    ParamList params;
    EXPECT_EQ(bus.FindMessage(Msg::JumpUrl, params), GetParam().opened);
    EXPECT_EQ(windows.Saw("ShowMainMenu"), GetParam().opened);
    EXPECT_EQ(guide.IsPageShown(), GetParam().opened);
    if (GetParam().opened)
        EXPECT_EQ(params, ParamList{GetParam().url});
}

INSTANTIATE_TEST_SUITE_P(
    Urls, CPetUserGuidePageTest,
    ::testing::Values(PageCase{"http://jump.example/feed.html", true}, PageCase{"HTTPS://other.example/a?b=c", true},
                      PageCase{"guide/feed.html", true}, PageCase{"feed.html?x=a:b", true}, PageCase{"/95000/", true},
                      PageCase{"//other.example/feed", true}, PageCase{"file:///etc/passwd", false},
                      PageCase{"javascript:history.back", false}, PageCase{"tumblekin://doaction/id=14", false}));

// ---- A whole task, its report and abandoning one ------------------------------------------------------------

TEST_F(CPetUserGuideTest, TaskRunsFromStartToFinishAndIsReportedCompleted)
{
    guide.SetUserId(42);
    Begin("'Start()', 'ShowRectangle2D()', \"ShowURL('http://jump.example/feed')\", 'PetURLEnd()', "
          "\"ShowMessage('<p>ok</p>')\", 'WaitMessageDlg()', 'HideRectangle2D()', \"Finish('<p>done</p>')\"");
    EXPECT_TRUE(windows.Saw("BuildFrame"));
    EXPECT_TRUE(windows.Saw("PlaceAsk"));
    windows.askAnimating = true;
    Frame();
    EXPECT_TRUE(windows.Saw("ShowAsk"));
    Frame();
    EXPECT_EQ(StepsLeft(), 8u); // the bubble is still up
    windows.askAnimating = false;
    Frame();
    Frame();
    EXPECT_TRUE(windows.Saw("Frame:on"));
    Frame();
    EXPECT_EQ(Posted(Msg::JumpUrl), ParamList{"http://jump.example/feed"});
    EXPECT_TRUE(guide.IsPageShown());
    EXPECT_TRUE(windows.Saw("ShowMainMenu") && windows.Saw("HideShortcut"));
    Frame();
    EXPECT_EQ(StepsLeft(), 5u);
    guide.QueueUrlEnded();
    Frame();
    EXPECT_FALSE(guide.IsPageShown());
    Frame();
    EXPECT_TRUE(windows.Saw("Message:<p>ok</p>"));
    Frame();
    EXPECT_EQ(StepsLeft(), 3u);
    guide.SetMessageClosed(true);
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(windows.Saw("Message:<p>done</p>"));
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"12", "42", "Feed"}));
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_EQ(StepsLeft(), 0u);
}

TEST_F(CPetUserGuideTest, AbortReportsAbandonedAndTheNextStartDoesNotShowTheBubbleAgain)
{
    guide.SetUserId(7);
    Begin("'Start()', 'PetDoubleClick()'");
    Frame();
    guide.BeginTask("Other", "task = { 'Finish()' }"); // a second task while one runs is dropped, and told
    EXPECT_EQ(StepsLeft(), 2u);
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"13", "7", "Other"}));
    guide.Abort();
    EXPECT_EQ(AllPosted(Msg::SendTypedText), (std::vector<ParamList>{{"13", "7", "Other"}, {"13", "7", "Feed"}}));
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_EQ(guide.FilterInput(2019, 0, 0), CPetUserGuide::kNotRunning);

    windows.calls.clear();
    Begin("'Start()'");
    Frame();
    EXPECT_FALSE(windows.Saw("ShowAsk"));
    EXPECT_FALSE(windows.Saw("BuildFrame")); // built once
    EXPECT_EQ(StepsLeft(), 0u);
}

// How a task ends, and whether the message it showed goes with it.
struct EndCase
{
    const char* steps;
    bool abortByUser; // else the steps run out
    bool messageHidden;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.steps << (c.abortByUser ? " aborted" : " ran out");
}

class CPetUserGuideEndTest : public CPetUserGuideTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(CPetUserGuideEndTest, AnAbandonedTaskTakesItsMessageWithIt)
{
    Begin(GetParam().steps);
    for (int frame = 0; frame < 3 && guide.IsRunning(); ++frame)
        Frame();
    if (GetParam().abortByUser)
        guide.Abort();
    else
        Frame();
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_EQ(windows.Saw("HideMessage"), GetParam().messageHidden);
}

INSTANTIATE_TEST_SUITE_P(Ends, CPetUserGuideEndTest,
                         ::testing::Values(EndCase{"\"ShowMessage('<p>hi</p>')\", 'PetDoubleClick()'", true, true},
                                           EndCase{"'PetDoubleClick()'", true, false},
                                           // Its last words, with nothing after them, stay to be read.
                                           EndCase{"\"ShowMessage('<p>hi</p>')\"", false, false}));

TEST_F(CPetUserGuideTest, StopBeforeAnyTaskTouchesNoFrame)
{
    guide.Stop();
    EXPECT_FALSE(windows.Saw("Frame:off"));
}

// Task texts that give no steps the guide could lead the user through.
class CPetUserGuideMalformedTaskTest : public CPetUserGuideTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CPetUserGuideMalformedTaskTest, WarnsEndsAsAbandonedAndLetsInputAndTheNextTaskThrough)
{
    guide.SetUserId(7);
    guide.BeginTask("Bad", GetParam());
    EXPECT_TRUE(windows.Saw("Warning:WARNING:Lua Script is wrong!"));
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_EQ(guide.FilterInput(2019, 0, 0), CPetUserGuide::kNotRunning);
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"13", "7", "Bad"}));
    EXPECT_TRUE(bus.HasMessage(Msg::ConsoleLine)); // the reason, for the log
    Begin("'Start()'");
    EXPECT_TRUE(guide.IsRunning());
    EXPECT_EQ(StepsLeft(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CPetUserGuideMalformedTaskTest,
    ::testing::Values("task = 3", "task = { 'Start()' ", "error('no task')",
                      "task = {} for i = 1, 100000 do task[i] = 'Unknown()' end",
                      "task = { string.find(string.rep('a', 2000), string.rep('a-', 4) .. 'b') }"));

// Tasks whose steps run out without Finish: the last step is unknown, or shows a message and nothing follows.
class CPetUserGuideUnfinishedTaskTest : public CPetUserGuideTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CPetUserGuideUnfinishedTaskTest, EndsAsAbandonedOnceItsStepsRunOutAndTheNextTaskRuns)
{
    guide.SetUserId(7);
    Begin(GetParam());
    for (int frame = 0; frame < 10 && guide.IsRunning(); ++frame)
        Frame();
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"13", "7", "Feed"}));
    EXPECT_EQ(guide.FilterInput(2019, 0, 0), CPetUserGuide::kNotRunning) << "menu commands work again";
    guide.BeginTask("Next", "task = { \"Finish('<p>ok</p>')\" }");
    Frame();
    std::vector<ParamList> reports;
    ParamList report;
    for (int i = 0; i < bus.QueueLength(); ++i)
        if (bus.GetMessageAt(i, report) == Msg::SendTypedText)
            reports.push_back(report);
    EXPECT_EQ(reports, (std::vector<ParamList>{{"13", "7", "Feed"}, {"12", "7", "Next"}}));
}

INSTANTIATE_TEST_SUITE_P(Texts, CPetUserGuideUnfinishedTaskTest,
                         ::testing::Values("'NoSuchStep()'", "\"ShowMessage('<p>hi</p>')\"",
                                           "'ShowRectangle2D()', 'HideRectangle2D()'"));

TEST_F(CPetUserGuideTest, AFloodOfTasksBetweenTwoFramesKeepsOnlyAFewWaiting)
{
    for (int i = 0; i < 1000; ++i)
        guide.QueueBeginTask(1, "T" + std::to_string(i), "task = { 'Wait()' }");
    EXPECT_TRUE(guide.IsRunning());
    int dropped = 0;
    for (const ParamList& line : AllPosted(Msg::ConsoleLine))
        dropped += line.at(0).find("too many tasks waiting") != std::string::npos;
    EXPECT_EQ(dropped, 1000 - CPetUserGuide::kMaxQueuedTasks);
    // Every task but the one that runs is reported to the server as not done, by its own title.
    std::set<std::string> reported;
    for (const ParamList& report : AllPosted(Msg::SendTypedText))
    {
        EXPECT_EQ(report.at(0), "13");
        EXPECT_EQ(report.at(1), "1");
        reported.insert(report.at(2));
    }
    EXPECT_EQ(reported.size(), 999u);
    EXPECT_EQ(reported.count("T0"), 0u);
}

// A task that comes while another waits for the user is not run, and the server hears so.
TEST_F(CPetUserGuideTest, ATaskWhileAnotherRunsIsReportedAsNotDone)
{
    guide.SetUserId(7);
    guide.BeginTask("First", "task = { 'FlashShortcut(\"主食\")', 'Finish()' }");
    ASSERT_TRUE(guide.IsRunning());
    guide.BeginTask("Second", "task = { 'Finish()' }");
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"13", "7", "Second"}));
    EXPECT_TRUE(guide.IsRunning());
}

// ---- Work handed over from the network thread ---------------------------------------------------------------

TEST_F(CPetUserGuideTest, TasksFromAnotherThreadTakeEffectOnlyOnTheFrameThread)
{
    guide.SetUserId(1);
    std::atomic<bool> networkDone{false};
    std::thread network(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                guide.QueueBeginTask(5, "T" + std::to_string(i),
                                     i % 7 == 0 ? "task = 3" : "task = { 'FlashShortcut(\"主食\")', 'Finish()' }");
                guide.QueueUrlEnded();
                if (i % 5 == 0)
                    guide.QueueStop();
                std::this_thread::yield();
            }
            networkDone = true;
        });
    const auto frameThread = std::this_thread::get_id();
    // The frame loop runs while the network thread hands work over, and a little longer.
    for (int frame = 0; frame < 200 || !networkDone; ++frame)
    {
        const size_t before = StepsLeft();
        // Between the frame thread's own calls nothing changes the task list.
        std::this_thread::yield();
        EXPECT_EQ(StepsLeft(), before);
        Frame();
    }
    network.join();
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_EQ(windows.threads, (std::set<std::thread::id>{frameThread}));
    EXPECT_TRUE(bus.HasMessage(Msg::SendTypedText)); // some tasks ran to their end
    ParamList report;
    bus.FindMessage(Msg::SendTypedText, report);
    EXPECT_EQ(report.at(1), "5");
}

TEST_F(CPetUserGuideTest, SampleTaskRunsToItsEnd)
{
    std::ifstream in(HL_SAMPLE_TASK);
    ASSERT_TRUE(in) << HL_SAMPLE_TASK;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    guide.SetUserId(3);
    guide.BeginTask("First steps", text);
    ASSERT_EQ(StepsLeft(), 9u);
    // The user does what each step asks, a few frames apart.
    for (int frame = 0; frame < 40 && guide.IsRunning(); ++frame)
    {
        Frame();
        if (frame == 5)
            bus.PostNoParams(Msg::DoubleClickPet);
        if (frame == 10)
            bus.PostNoParams(Msg::ShowShortcutBar);
        if (frame == 15)
            EXPECT_EQ(guide.FilterInput(2019, 0, 0), CPetUserGuide::kAwaitedInput);
    }
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_FALSE(windows.Saw("Warning:WARNING:Lua Script is wrong!"));
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"12", "3", "First steps"}));
}

TEST_F(CPetUserGuideTest, WelcomeTaskRunsToItsEndThroughThePetMenu)
{
    std::ifstream in(HL_WELCOME_TASK);
    ASSERT_TRUE(in) << HL_WELCOME_TASK;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    guide.SetUserId(7);
    guide.BeginTask("新手入门", text);
    ASSERT_EQ(StepsLeft(), 12u);
    constexpr int kMainMenuCommand = 40029;
    // The user does what each step asks, a few frames apart; the menu's other commands are swallowed. The
    // pet's messages live for one frame, as their handlers take them.
    for (int frame = 0; frame < 80 && guide.IsRunning(); ++frame)
    {
        Frame();
        bus.ConsumeMessage(Msg::DoubleClickPet);
        bus.ConsumeMessage(Msg::CatchPet);
        bus.ConsumeMessage(Msg::ReleasePet);
        if (frame == 5)
            bus.PostNoParams(Msg::DoubleClickPet);
        if (frame == 15)
            bus.PostNoParams(Msg::CatchPet);
        if (frame == 25)
            bus.PostNoParams(Msg::ReleasePet);
        if (frame == 40)
        {
            EXPECT_TRUE(windows.Saw("Highlight:主菜单:on"));
            guide.SetMenuCommandId(kMainMenuCommand);
            EXPECT_EQ(guide.FilterInput(40001, 0, 0), CPetUserGuide::kOtherInput);
            EXPECT_EQ(guide.FilterInput(kMainMenuCommand, 0, 0), CPetUserGuide::kAwaitedInput);
        }
    }
    EXPECT_FALSE(guide.IsRunning());
    EXPECT_FALSE(windows.Saw("Warning:WARNING:Lua Script is wrong!"));
    EXPECT_EQ(Posted(Msg::JumpUrl), (ParamList{"/95000/"}));
    EXPECT_EQ(Posted(Msg::SendTypedText), (ParamList{"12", "7", "新手入门"}));
}
