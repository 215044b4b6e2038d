/*
 * Drives a CPetUserGuide through CGuideWindows with a real bubble and message window, placed
 * against a fixed desktop and pet rectangle. The menu, shortcut and frame hooks only record their
 * calls into calls. The tests advance the guide frame by frame, click the windows, and check
 * visibility, position, the steps left and the report sent on the bus. A last test links ask and
 * existingAsk to stubs to show which calls may create the bubble.
 */
#include "ui/guidewin/CGuideWindows.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "ui/bubble/CPetAskDlg.h"
#include "ui/guide/CPetUserGuide.h"
#include "ui/message/CShapeMessageDlg.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ScreenRect kDesktop{0, 0, 1024, 768};
const ScreenRect kPet{400, 300, 650, 650};

/// The guide with the client's windows: the real bubble and message window, the other hooks recorded.
class CGuideWindowsTest : public uitest::ApplicationTest
{
protected:
    CGuideWindowsTest()
    {
        qputenv("TUMBLEKIN_BROWSER_MODULE", "/nonexistent/libhl_browser_pane.so");
        CPetAskDlg::Context askContext;
        askContext.petWindow = [] { return kPet; };
        askContext.desktop = [] { return kDesktop; };
        ask = std::make_unique<CPetAskDlg>(std::move(askContext));
        CShapeMessageDlg::Context messageContext;
        messageContext.petWindow = [] { return kPet; };
        messageContext.desktop = [] { return kDesktop; };
        // Closing the message marks it closed in the guide. guide is read when the window closes,
        // after it is made below.
        messageContext.closed = [this] { guide->SetMessageClosed(true); };
        message = std::make_unique<CShapeMessageDlg>(std::move(messageContext));

        CGuideWindows::Links links;
        links.ask = [this] { return ask.get(); };
        links.message = [this] { return message.get(); };
        links.menuHighlight = [this](const std::string& name, bool on)
        { calls.push_back(std::string("menu ") + (on ? name : "off")); };
        links.shortcutFlash = [this](const std::string& name, bool on)
        { calls.push_back(std::string("shortcut ") + (on ? name : "off")); };
        links.showFrame = [this](bool shown) { calls.push_back(shown ? "frame shown" : "frame hidden"); };
        windows = std::make_unique<CGuideWindows>(std::move(links));
        // Made last, from windows and bus. As the last member, guide is also destroyed first,
        // before the windows and the bus it was given.
        guide = std::make_unique<CPetUserGuide>(*windows, bus);
    }

    /// One frame of the frame loop, with the toolkit's events in between.
    void Frame()
    {
        QCoreApplication::processEvents();
        // UpdateTasks runs only while a task runs, as in the frame loop.
        if (guide->IsRunning())
            guide->UpdateTasks();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    size_t StepsLeft() { return guide->Tasks().GetTaskList().size(); }
    bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    CMessageSystem bus;
    std::vector<std::string> calls;
    std::unique_ptr<CPetAskDlg> ask;
    std::unique_ptr<CShapeMessageDlg> message;
    std::unique_ptr<CGuideWindows> windows;
    std::unique_ptr<CPetUserGuide> guide;
};
} // namespace

TEST_F(CGuideWindowsTest, TaskRunsThroughTheBubbleAndTheMessageToItsReport)
{
    guide->SetUserId(42);
    guide->BeginTask("First steps",
                     "task = { 'Start()', 'ShowMessage(\"<p>hello</p>\")', 'WaitMessageDlg()', 'Finish(\"bye\")' }");

    Frame();
    ASSERT_TRUE(ask->isVisible()) << "the first step asks";
    EXPECT_EQ(ask->pos(), QPoint(492, 298)) << "above the pet";
    Frames(5);
    // Start() keeps waiting for its answer, so five more frames still leave all four steps.
    EXPECT_EQ(StepsLeft(), 4u) << "the question waits for its answer";

    uitest::Click(ask.get());
    Frame();
    EXPECT_EQ(StepsLeft(), 3u) << "the answer ends the first step";

    Frame();
    ASSERT_TRUE(message->isVisible());
    EXPECT_NE(message->PageText().find("<p>hello</p>"), std::string::npos);
    EXPECT_EQ(message->pos(), QPoint(419, 236));
    Frames(5);
    EXPECT_EQ(StepsLeft(), 2u) << "waiting for the message to be read";

    uitest::Click(message->Control(CShapeMessageDlg::kOk));
    // The OK click hides the window at once. The closed hook marks it closed, so WaitMessageDlg
    // ends within the next frames and Finish shows its text.
    EXPECT_FALSE(message->isVisible());
    Frames(2);
    EXPECT_FALSE(guide->IsRunning());
    EXPECT_TRUE(message->isVisible()) << "the last words stay up";
    EXPECT_NE(message->PageText().find("bye"), std::string::npos);
    ParamList report;
    ASSERT_TRUE(bus.FindMessage(Msg::SendTypedText, report));
    // The report carries the user id 42 set at the start and the task's name.
    EXPECT_EQ(report, (ParamList{"12", "42", "First steps"}));
}

TEST_F(CGuideWindowsTest, StopHidesTheBubbleAndSwitchesTheHighlightsOff)
{
    guide->BeginTask("Menu", "task = { 'Start()', 'FlashMainMenu(\"主菜单\")' }");
    Frame();
    ASSERT_TRUE(ask->isVisible());
    uitest::Click(ask.get());
    Frames(2);
    EXPECT_TRUE(Saw("menu 主菜单"));
    guide->Stop();
    EXPECT_FALSE(ask->isVisible());
    EXPECT_TRUE(Saw("menu off"));
    EXPECT_TRUE(Saw("shortcut off"));
    EXPECT_TRUE(Saw("frame hidden"));
}

TEST_F(CGuideWindowsTest, WithoutItsWindowsTheGuideGoesOn)
{
    // Before the dialog set-up made the windows, and after it destroyed them.
    ask.reset();
    message.reset();
    guide->BeginTask("Early", "task = { 'ShowMessage(\"x\")', 'Start()' }");
    Frames(3);
    // With ask and message reset, the links return null, so showing does nothing and no step waits
    // for an answer; every step ends within three frames.
    EXPECT_EQ(StepsLeft(), 0u) << "no bubble to wait for";
}

// The guide stops (and hides its bubble) right after the first frame, while the dialogs are still being made
// one a frame: hiding a bubble that was not made, or asking whether it moves, must not make it.
TEST(CGuideWindowsExistingAskTest, HidingOrLookingAtABubbleNotMadeDoesNotMakeIt)
{
    uitest::EnsureApplication();
    // made counts calls of ask, while existingAsk answers that there is no bubble.
    int made = 0;
    CGuideWindows::Links links;
    links.ask = [&made]() -> CPetAskDlg*
    {
        ++made;
        return nullptr;
    };
    links.existingAsk = []() -> CPetAskDlg* { return nullptr; };
    CGuideWindows windows(std::move(links));
    CMessageSystem bus;
    CPetUserGuide guide(windows, bus);

    guide.Stop();
    windows.HideAsk();
    EXPECT_FALSE(windows.IsAskAnimating());
    // HideAsk and IsAskAnimating go through existingAsk, and Stop made no call of ask either.
    EXPECT_EQ(made, 0);

    windows.ShowAsk();
    // ShowAsk goes through ask, the one call here that makes the bubble.
    EXPECT_EQ(made, 1) << "showing the bubble makes it";
}
