/*
 * Drives CPetWindowProcedure with hand-built window messages and checks the results through
 * recording hooks, recording services and the input fixture's state. SetUp fills a shared
 * PetWindowHooks whose protocol, script and process-end callbacks append to vectors, then builds
 * the procedure from that same object. Because the procedure and the tests share the object, a
 * test can replace a hook after SetUp and the next Send uses it. Send packs a message, with
 * optional copy-data bytes, into an hl::WindowMessage and calls the procedure directly.
 * Parameterised suites cover the close decision and the quiet-mode switch for full-screen
 * programs, and RunFrame moves frame time forward for the time-limited patch offer.
 */
#include "client/CPetWindowProcedure.h"
#include "app/tests/InputFixture.h"
#include "platform/PetWindowNames.h"

#include <gmock/gmock.h>

#include <OGRE/OgreFrameListener.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using namespace inputtest;

/// A widget manager whose active widget uses every mouse message.
class MouseEatingWidgets : public CPetWidgetManager
{
public:
    int ProcessMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        // Claims a message only when eatMouse is set and the message lies between WM_MOUSEMOVE and
        // 0x20E; every other message, key presses included, gets 0 and goes on to the rest of the
        // procedure.
        return eatMouse && message >= WM_MOUSEMOVE && message <= 0x20E ? 1 : 0;
    }
    // Read on each message, so a test can switch it partway through, as the active-widget test
    // does.
    bool eatMouse = false;
};

class CPetWindowProcedureTest : public InputFixture
{
protected:
    void SetUp() override
    {
        // The recording message box and URL opener go into services_ before InputFixture::SetUp
        // runs; the tests later read boxes_ and urls_ to see what the procedure showed or opened.
        services_.messageBox = &boxes_;
        services_.urls = &urls_;
        InputFixture::SetUp();
        hooks_ = std::make_shared<PetWindowHooks>();
        hooks_->window = kPet;
        hooks_->widgets = &eating_;
        hooks_->settings = &settings_;
        hooks_->downloadServer = "http://dl.test";
        // Each callback only records its argument, so assertions read commands_, scripts_ and
        // exitCodes_ instead of running real handlers.
        hooks_->protocol = [this](HWND, const std::string& text) { commands_.push_back(text); };
        hooks_->callScript = [this](const std::string& f) { scripts_.push_back(f); };
        hooks_->endProcess = [this](int code) { exitCodes_.push_back(code); };
        // The procedure holds hooks_ itself, which is why hooks set later in a test, such as
        // physics or saveSettings, still take effect.
        procedure_ = std::make_unique<CPetWindowProcedure>(hooks_);
    }
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0, std::vector<std::uint8_t> data = {})
    {
        hl::WindowMessage m;
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        m.data = std::move(data);
        return (*procedure_)(m);
    }
    // Lays text into a zeroed buffer of size bytes starting at offset 4. With size 1028 that
    // leaves a 1024-byte text area, and unused bytes stay zero to end the text. The text must fit
    // in size minus 4 bytes.
    static std::vector<std::uint8_t> Payload(std::size_t size, const std::string& text)
    {
        std::vector<std::uint8_t> bytes(size, 0);
        bytes[0] = 'X'; // the four leading bytes are never part of the text
        std::copy(text.begin(), text.end(), bytes.begin() + 4);
        return bytes;
    }
    /// Runs one frame of `seconds`.
    void RunFrame(float seconds)
    {
        Ogre::FrameEvent event{};
        event.timeSinceLastFrame = seconds;
        // Calls frameStarted directly, so the listener sees exactly one frame of the given length;
        // the patch-offer tests use 19.9 and 20 to sit on either side of the cutoff.
        listener_->frameStarted(event);
    }

    hl::RecordingMessageBox boxes_;
    hl::RecordingUrlOpener urls_;
    MouseEatingWidgets eating_;
    std::shared_ptr<PetWindowHooks> hooks_;
    std::unique_ptr<CPetWindowProcedure> procedure_;
    std::vector<std::string> commands_;
    std::vector<std::string> scripts_;
    std::vector<int> exitCodes_;
};

TEST_F(CPetWindowProcedureTest, OnlyExactProtocolPayloadsReachTheHandler)
{
    // Only a payload of exactly 1028 bytes is a protocol command. Sizes of 1027 and 1029 with the
    // same text are dropped, while a 1028-byte payload is passed on even when its text area is all
    // zero.
    Send(WM_COPYDATA, 0, 0, Payload(1027, "doAction/id=1"));
    Send(WM_COPYDATA, 0, 0, Payload(1029, "doAction/id=1"));
    EXPECT_THAT(commands_, IsEmpty());
    Send(WM_COPYDATA, 0, 0, Payload(1028, "tumblekin://doAction/id=19"));
    Send(WM_COPYDATA, 0, 0, Payload(1028, ""));
    EXPECT_THAT(commands_, ElementsAre("tumblekin://doAction/id=19", ""));
}

TEST_F(CPetWindowProcedureTest, UnterminatedProtocolTextEndsAtThePayloadsEnd)
{
    // All 1028 bytes are 'a', with no zero byte. The handler gets 1024 of them: the leading four
    // are dropped and the text stops at the payload's end.
    std::vector<std::uint8_t> bytes(1028, 'a');
    Send(WM_COPYDATA, 0, 0, std::move(bytes));
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0], std::string(1024, 'a'));
}

TEST_F(CPetWindowProcedureTest, ActiveWidgetKeepsTheMouseButKeysStillReachTheFrameListener)
{
    // While the widget takes mouse messages, a press and a release post nothing and start no drag,
    // but a Control key press still changes the cursor mode.
    eating_.eatMouse = true;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_THAT(Posted(), IsEmpty());
    EXPECT_FALSE(Input().IsDragging());
    Send(WM_KEYDOWN, VK_CONTROL);
    EXPECT_EQ(Input().GetCursorMode(), CPetInput::ModeTouching);

    eating_.eatMouse = false;
    // Once the widget lets go, the same kind of press reaches the input code again and posts its
    // messages.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 12));
    EXPECT_THAT(Posted(), ElementsAre(48, 5));
}

TEST_F(CPetWindowProcedureTest, PhysicsSeesWhatTheWidgetLeaves)
{
    std::vector<UINT> seen;
    // Set after SetUp and still used, because the hooks are shared. Only the key press arrives,
    // because the widget takes the mouse move.
    hooks_->physics = [&seen](UINT m, WPARAM, LPARAM) { seen.push_back(m); };
    eating_.eatMouse = true;
    Send(WM_MOUSEMOVE);
    Send(WM_KEYDOWN, VK_LEFT);
    EXPECT_THAT(seen, ElementsAre(WM_KEYDOWN));
}

// One close scenario. working and confirmWorking are what petWorking and confirmExitWhileWorking
// return, and exitDialog is what the exit dialog returns. exits says whether the listener should
// end up quitting, and asked names the question that should be put.
struct CloseCase
{
    const char* name;
    bool working;
    bool confirmWorking;
    int exitDialog;
    bool exits;
    const char* asked;
};

class CPetWindowProcedureCloseTest : public CPetWindowProcedureTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(CPetWindowProcedureCloseTest, CloseAsksTheRightQuestionAndNeverDestroysTheWindow)
{
    const CloseCase& c = GetParam();
    std::string asked;
    settings_.skipExitDialog = true; // the window's close always shows the dialog
    hooks_->petWorking = [&c] { return c.working; };
    hooks_->confirmExitWhileWorking = [&]
    {
        asked = "working";
        return c.confirmWorking;
    };
    hooks_->exitDialog = [&]
    {
        asked = "exit";
        return c.exitDialog;
    };
    // WM_CLOSE returns 0 whatever the answers are.
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(listener_->IsQuitting(), c.exits);
}

// While the pet is working, only the working question is put, and its answer decides. Otherwise
// the exit dialog is shown, and in these rows 1 quits while 2 stays. The working rows' exitDialog
// values go unused, since asked would otherwise end as exit.
INSTANTIATE_TEST_SUITE_P(input, CPetWindowProcedureCloseTest,
                         testing::Values(CloseCase{"workingConfirmed", true, true, 0, true, "working"},
                                         CloseCase{"workingCancelled", true, false, 1, false, "working"},
                                         CloseCase{"exitConfirmed", false, false, 1, true, "exit"},
                                         CloseCase{"exitCancelled", false, true, 2, false, "exit"}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(CPetWindowProcedureTest, SessionEndRunsTheCloseSequenceAndEndsAtOnce)
{
    // Ending the session puts no question: it sets the listener quitting and ends the process with
    // code 1.
    Send(WM_QUERYENDSESSION);
    EXPECT_TRUE(listener_->IsQuitting());
    EXPECT_THAT(exitCodes_, ElementsAre(1));
}

TEST_F(CPetWindowProcedureTest, SessionEndSavesTheSettingsBeforeTheProcessEnds)
{
    std::vector<std::string> steps;
    // Both callbacks write into one list, so the test checks the order of saving and ending, not
    // only that both ran.
    hooks_->saveSettings = [&steps] { steps.push_back("save"); };
    hooks_->endProcess = [&steps](int code) { steps.push_back("end " + std::to_string(code)); };
    Send(WM_QUERYENDSESSION);
    EXPECT_THAT(steps, ElementsAre("save", "end 1"));
}

TEST_F(CPetWindowProcedureTest, ApplicationMessagesFromOtherProgramsAndThreads)
{
    // WM_USER + 101 only calls event_LoginFailed and does not start quitting, unlike the close
    // request that follows.
    Send(WM_USER + 101);
    EXPECT_THAT(scripts_, ElementsAre("event_LoginFailed"));
    EXPECT_FALSE(listener_->IsQuitting());
    Send(hl::PetWindow::kCloseRequest);
    EXPECT_TRUE(listener_->IsQuitting());

    std::vector<std::pair<WPARAM, LPARAM>> tray;
    hooks_->trayNotification = [&tray](WPARAM w, LPARAM l) { tray.emplace_back(w, l); };
    // WM_APP + 10 hands its wParam and lParam to trayNotification exactly once.
    Send(WM_APP + 10, 2009, 0x202);
    EXPECT_EQ(tray.size(), 1u);
}

TEST_F(CPetWindowProcedureTest, BringBackWithoutAMenuAndMenuCommandsWithOne)
{
    settings_.doNotDisturb = 2;
    // A high word of 1 in wParam still reaches the command handling. The bring-back command
    // centres the window at (1186, 667), so the offsets are half its size: left 1186 - 200 = 986
    // and top 667 - 150 = 517. It also makes the window topmost and clears doNotDisturb from 2 to
    // 0.
    Send(WM_COMMAND, 0x10000 | hl::PetWindow::kBringBackCommand);
    // The window's centre lands on the golden-ratio point of the desktop.
    EXPECT_EQ(window_->window.left, 1186 - 200);
    EXPECT_EQ(window_->window.top, 667 - 150);
    EXPECT_TRUE(window_->topmost);
    EXPECT_EQ(settings_.doNotDisturb, 0);

    std::vector<unsigned> commands;
    hooks_->menuCommand = [&commands](unsigned id) { commands.push_back(id); };
    // Any other command id goes unchanged to menuCommand.
    Send(WM_COMMAND, 0x10000 | 40042);
    EXPECT_THAT(commands, ElementsAre(40042u));
}

TEST_F(CPetWindowProcedureTest, MoveMessageWatchesTheDesktopEdges)
{
    // Moving the window to x = -150 and sending WM_MOVE posts exactly one message, 9.
    window_->Move(-150, 400);
    Send(WM_MOVE);
    EXPECT_THAT(Posted(), ElementsAre(9));
}

struct AppBarCase
{
    // code and opened become the wParam and lParam of message 5025; before and after are
    // doNotDisturb around that message, with autoMode set as given.
    WPARAM code;
    LPARAM opened;
    bool autoMode;
    int before;
    int after;
};

class CPetWindowProcedureAppBarTest : public CPetWindowProcedureTest, public testing::WithParamInterface<AppBarCase>
{
};

TEST_P(CPetWindowProcedureAppBarTest, FullScreenProgramsSwitchOnlyTheAutomaticQuietMode)
{
    const AppBarCase& c = GetParam();
    settings_.autoMode = c.autoMode;
    settings_.doNotDisturb = c.before;
    Send(5025, c.code, c.opened);
    EXPECT_EQ(settings_.doNotDisturb, c.after);
}

// Only code 2 with autoMode on changes anything, and only between 0 and 1. opened 1 turns 0 into
// 1, opened 0 turns 1 into 0, and 2 is left as it is.
INSTANTIATE_TEST_SUITE_P(input, CPetWindowProcedureAppBarTest,
                         testing::Values(AppBarCase{2, 1, true, 0, 1}, AppBarCase{2, 0, true, 1, 0},
                                         AppBarCase{2, 0, true, 2, 2}, AppBarCase{2, 1, true, 2, 2},
                                         AppBarCase{2, 1, false, 0, 0}, AppBarCase{1, 1, true, 0, 0}));

TEST_F(CPetWindowProcedureTest, GraphicsErrorsByCode)
{
    // Code 2, and code 1 outside a fresh installation, show nothing and open nothing.
    Send(3024, 2);
    settings_.noConfigFile = false;
    Send(3024, 1);
    EXPECT_THAT(urls_.urls, IsEmpty());
    EXPECT_TRUE(boxes_.boxes.empty());

    // An unknown code shows a generic box and keeps running, while code 3 opens a download under
    // downloadServer and starts quitting.
    Send(3024, 9);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Unknown Graphic Error!");
    EXPECT_EQ(boxes_.boxes[0].caption, "Graphic Error");
    EXPECT_FALSE(listener_->IsQuitting());

    Send(3024, 3);
    EXPECT_THAT(urls_.urls, ElementsAre("http://dl.test/Phyx_281.exe"));
    EXPECT_TRUE(listener_->IsQuitting());
}

TEST_F(CPetWindowProcedureTest, PatchOfferOnlyEarlyInAFreshInstallation)
{
    // In a fresh installation, within the first 19.9 seconds of frames, code 1 becomes a patch
    // download, a message box and quitting.
    settings_.noConfigFile = true;
    RunFrame(19.9f);
    Send(3024, 1);
    EXPECT_THAT(urls_.urls, ElementsAre("http://dl.test/WindowsXP-KB937106-x86-CHS.exe"));
    EXPECT_EQ(boxes_.boxes.at(0).text, "您的版本过低，请点击确定自动下载相关补丁，安装后，启动翻滚仔，即可!");
    EXPECT_TRUE(listener_->IsQuitting());
}

TEST_F(CPetWindowProcedureTest, NoPatchOfferAfterTwentySeconds)
{
    settings_.noConfigFile = true;
    // At exactly 20 seconds the offer is gone, so the cutoff lies between 19.9 and 20.
    RunFrame(20.f);
    Send(3024, 1);
    EXPECT_THAT(urls_.urls, IsEmpty());
    EXPECT_FALSE(listener_->IsQuitting());
}
} // namespace
