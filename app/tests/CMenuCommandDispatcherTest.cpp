/*
 * Checks a menu command dispatcher that turns a menu command id into calls on a host and a dialog
 * interface, changes to the system settings, and messages posted on a bus. Recorder implements
 * both interfaces, logging each action as a short line and giving canned answers from its fields.
 * Run builds a fresh dispatcher over the same recorder, settings and bus, and dispatches one id.
 * It then returns the recorder's log followed by every drained bus message. Table-driven cases
 * cover each command logged in and out, settings changes, the guide's filter, bathing, and the
 * questions asked before exiting.
 */
#include "app/menu/CMenuCommandDispatcher.h"

#include "app/menu/MenuCommandIds.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Records what the commands do, in order, as short lines.
struct Recorder : IMenuCommandHost, IMenuDialogs
{
    std::vector<std::string> log;
    bool loggedIn = true;
    // Connection state handed to the dispatcher; the tests use 3 for a logged-out client that is
    // reconnecting.
    int connection = 2;
    bool working = false;
    bool guideRunning = false;
    // A nonzero value makes the guide swallow the command.
    int guideFilter = 0;
    bool bathing = false;
    bool frame = true;
    bool loginNotifyAnswer = false;
    bool messageAnswer = false;
    // Answer of the exit dialog; 1 confirms.
    int exitAnswer = 0;
    int guideCommand = 0;

    bool IsLoggedIn() override { return loggedIn; }
    int ConnectionState() override { return connection; }
    void SendPetAction(int code) override { log.push_back("pet action " + std::to_string(code)); }
    void SelectTrayIcon() override { log.push_back("tray icon"); }
    bool PetWorking() override { return working; }
    bool GuideRunning() override { return guideRunning; }
    void GuideSetMenuCommand(int command) override { guideCommand = command; }
    int GuideFilterInput(int) override { return guideFilter; }
    void GuideStop() override { log.push_back("guide stop"); }
    bool PetBathing() override { return bathing; }
    bool HasFrame() override { return frame; }
    void PlaceOnDesktop() override { log.push_back("place"); }
    void SetTopmost(bool topmost) override { log.push_back(topmost ? "topmost" : "not topmost"); }
    void CancelDrag() override { log.push_back("cancel drag"); }
    void RequestExit() override { log.push_back("exit"); }
    void OpenInBrowser(const std::string& url) override { log.push_back("browser " + url); }

    bool LoginNotify() override
    {
        log.push_back("login notice");
        return loginNotifyAnswer;
    }
    void ShowSetup() override { log.push_back("setup dialog"); }
    void ShowAbout() override { log.push_back("about box"); }
    int ShowExit() override
    {
        log.push_back("exit dialog");
        return exitAnswer;
    }
    void ShowLoginFromTray() override { log.push_back("login dialog"); }
    bool ShowMessage(const std::string& text, int mode) override
    {
        log.push_back("message " + std::to_string(mode) + " " + text);
        return messageAnswer;
    }
};

class CMenuCommandDispatcherTest : public ::testing::Test
{
protected:
    // The log is not cleared between calls, so a later Run in the same test also returns earlier
    // lines.
    std::vector<std::string> Run(unsigned id)
    {
        CMenuCommandDispatcher dispatcher(rec, rec, settings, bus, "http://jump");
        dispatcher.OnMenuCommand(id);
        std::vector<std::string> out = rec.log;
        ParamList params;
        // PopFront returns 0 on an empty queue; each message becomes "post <id>" plus its
        // parameters, separated by spaces.
        while (int msg = bus.PopFront(params))
        {
            std::string line = "post " + std::to_string(msg);
            for (const std::string& p : params)
                line += " " + p;
            out.push_back(line);
        }
        return out;
    }

    Recorder rec;
    CSystemSetting settings{"/nonexistent"};
    CMessageSystem bus;
};

using Lines = std::vector<std::string>;

struct CommandCase
{
    unsigned id;
    bool loggedIn;
    Lines expected;
};

class CMenuCommandDispatcherEveryCommandTest : public CMenuCommandDispatcherTest,
                                               public ::testing::WithParamInterface<CommandCase>
{
};

// Every jump line is this prefix plus a page path appended to the base URL given to the
// dispatcher.
const std::string kJump = "post " + std::to_string(Msg::JumpUrl) + " http://jump";
const std::string kRaise = "post " + std::to_string(Msg::RaiseLogin);

// Every command of the menus, logged in, then the commands whose action depends on the login, logged out
// (the login notice is declined here).
const CommandCase kCommandCases[] = {
    {MenuCmd::MainMenu, true, {kJump + "/1000/"}},
    {MenuCmd::Shop, true, {kJump + "/10000/"}},
    {MenuCmd::Page1100, true, {kJump + "/1100/"}},
    {MenuCmd::Cleaning, true, {kJump + "/1200/"}},
    {MenuCmd::Page1300, true, {kJump + "/1300/"}},
    {MenuCmd::Page1400, true, {kJump + "/1400/"}},
    {MenuCmd::Health, true, {kJump + "/1500/"}},
    {MenuCmd::Walk, true, {kJump + "/1700/"}},
    {MenuCmd::Food, true, {kJump + "/1800/"}},
    {MenuCmd::Drinks, true, {kJump + "/1900/"}},
    {MenuCmd::PauseGrowth, true, {"pet action 1", "tray icon"}},
    {MenuCmd::NormalGrowth, true, {"pet action 2", "tray icon"}},
    {MenuCmd::DisturbNormal, true, {"topmost", "tray icon"}},
    {MenuCmd::DoNotDisturb, true, {"not topmost", "tray icon"}},
    {MenuCmd::DisturbAuto, true, {"tray icon"}},
    {MenuCmd::Settings, true, {"setup dialog"}},
    {MenuCmd::Help, true, {"browser http://jump/91000/"}},
    {MenuCmd::HomePage, true, {"browser http://jump/90000/"}},
    {MenuCmd::Forum, true, {"browser http://jump/92000/"}},
    {MenuCmd::About, true, {"about box"}},
    {MenuCmd::Exit, true, {"exit dialog"}},
    {MenuCmd::Login, true, {}},
    {MenuCmd::Register, true, {kJump + "/100/ 0"}},
    {MenuCmd::BringBack, true, {"place", "topmost", "cancel drag", "tray icon"}},
    {40050, true, {}},
    {0, true, {}},
    {MenuCmd::MainMenu, false, {"login notice"}},
    {MenuCmd::Shop, false, {"login notice"}},
    {MenuCmd::PauseGrowth, false, {"login notice"}},
    {MenuCmd::NormalGrowth, false, {"login notice"}},
    {MenuCmd::DisturbNormal, false, {"topmost", "tray icon"}},
    {MenuCmd::Help, false, {"browser http://jump/91000/"}},
    {MenuCmd::Login, false, {"login dialog"}},
    {MenuCmd::Register, false, {kJump + "/100/ 0"}},
};

TEST_P(CMenuCommandDispatcherEveryCommandTest, DoesWhatTheTableSays)
{
    const CommandCase& c = GetParam();
    rec.loggedIn = c.loggedIn;
    EXPECT_EQ(Run(c.id), c.expected) << c.id;
}

INSTANTIATE_TEST_SUITE_P(Table, CMenuCommandDispatcherEveryCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) {
                             // Ids repeat between the logged-in and logged-out rows, so the index
                             // keeps every name unique.
                             return "Id" + std::to_string(info.param.id) + (info.param.loggedIn ? "In" : "Out") +
                                    std::to_string(info.index);
                         });

TEST_F(CMenuCommandDispatcherTest, SettingsChangeAsTheCommandsSay)
{
    // Do-not-disturb goes to 2, back to 0 through DisturbNormal, and BringBack resets it from 2 to
    // 0.
    settings.doNotDisturb = 1;
    Run(MenuCmd::DoNotDisturb);
    EXPECT_EQ(settings.doNotDisturb, 2);
    Run(MenuCmd::DisturbNormal);
    EXPECT_EQ(settings.doNotDisturb, 0);
    settings.doNotDisturb = 2;
    Run(MenuCmd::BringBack);
    EXPECT_EQ(settings.doNotDisturb, 0);

    Run(MenuCmd::PauseGrowth);
    EXPECT_TRUE(settings.pauseGrowth);
    Run(MenuCmd::NormalGrowth);
    EXPECT_FALSE(settings.pauseGrowth);

    // DisturbAuto flips autoMode on each run.
    settings.autoMode = false;
    Run(MenuCmd::DisturbAuto);
    EXPECT_TRUE(settings.autoMode);
    Run(MenuCmd::DisturbAuto);
    EXPECT_FALSE(settings.autoMode);
}

TEST_F(CMenuCommandDispatcherTest, LoginNoticeAcceptedRaisesTheLoginDialogOnly)
{
    rec.loggedIn = false;
    rec.loginNotifyAnswer = true;
    // Accepting the notice only posts RaiseLogin; the command itself is dropped, so growth stays
    // unpaused.
    EXPECT_EQ(Run(MenuCmd::PauseGrowth), (Lines{"login notice", kRaise}));
    EXPECT_FALSE(settings.pauseGrowth);
}

TEST_F(CMenuCommandDispatcherTest, LoginWhileReconnectingDoesNothing)
{
    rec.loggedIn = false;
    rec.connection = 3;
    // Logged out with connection 3, Login opens no dialog and posts nothing.
    EXPECT_TRUE(Run(MenuCmd::Login).empty());
}

TEST_F(CMenuCommandDispatcherTest, BringBackWithoutFrameListenerDoesNothing)
{
    rec.frame = false;
    settings.doNotDisturb = 2;
    // Without a frame, BringBack neither acts nor resets the do-not-disturb level.
    EXPECT_TRUE(Run(MenuCmd::BringBack).empty());
    EXPECT_EQ(settings.doNotDisturb, 2);
}

TEST_F(CMenuCommandDispatcherTest, GuideSeesCommandsFirstAndLearnsTheFlashItem)
{
    rec.guideFilter = 1;
    CMenuCommandDispatcher dispatcher(rec, rec, settings, bus, "http://jump");
    // Before a source is set the guide is told kNoFlashCommand; afterwards it is given the
    // source's value.
    dispatcher.OnMenuCommand(MenuCmd::MainMenu);
    EXPECT_EQ(rec.guideCommand, CMenuCommandDispatcher::kNoFlashCommand);
    dispatcher.SetFlashCommandSource([] { return int(MenuCmd::MainMenu); });
    dispatcher.OnMenuCommand(MenuCmd::DoNotDisturb);
    EXPECT_EQ(rec.guideCommand, int(MenuCmd::MainMenu));
    // With the guide filter returning 1, neither command reached the host, the bus or the
    // settings.
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(bus.QueueLength(), 0);
    EXPECT_EQ(settings.doNotDisturb, 0);
}

TEST_F(CMenuCommandDispatcherTest, BathRefusesEveryCommandButExit)
{
    rec.bathing = true;
    // Mode 0 carries the bathing text, while Exit goes on to the usual exit dialog.
    EXPECT_EQ(Run(MenuCmd::Shop), (Lines{std::string("message 0 ") + CMenuCommandDispatcher::kBathingText}));
    rec.log.clear();
    EXPECT_EQ(Run(MenuCmd::Exit), (Lines{"exit dialog"}));
}

struct ExitCase
{
    const char* name;
    bool loggedIn;
    bool guide;
    bool working;
    bool skipDialog;
    bool confirm;
    Lines expected;
};

class CMenuCommandDispatcherExitTest : public CMenuCommandDispatcherTest, public ::testing::WithParamInterface<ExitCase>
{
};

// The exit questions are shown in mode 1.
const std::string kGuideQ = std::string("message 1 ") + CMenuCommandDispatcher::kGuideExitText;
const std::string kWorkQ = std::string("message 1 ") + CMenuCommandDispatcher::kWorkingExitText;

// Logged in, the guide question comes first, then the working question even when the exit dialog
// is skipped. Logged out, a skipped dialog exits at once; otherwise working asks its question
// instead of showing the dialog.
const ExitCase kExitCases[] = {
    {"GuideConfirmed", true, true, true, true, true, {kGuideQ, "guide stop", "exit"}},
    {"GuideDeclined", true, true, false, true, false, {kGuideQ}},
    {"GuideLoggedOutIsNoGuide", false, true, false, true, false, {"exit"}},
    {"WorkingConfirmed", true, false, true, true, true, {kWorkQ, "exit"}},
    {"WorkingDeclined", true, false, true, true, false, {kWorkQ}},
    {"SkipDialog", true, false, false, true, false, {"exit"}},
    {"CachedWorkingConfirmedNoDialogAfter", false, false, true, false, true, {kWorkQ, "exit"}},
    {"CachedWorkingDeclined", false, false, true, false, false, {kWorkQ}},
    {"SkipDialogBeforeCachedWorking", false, false, true, true, false, {"exit"}},
    {"DialogConfirmed", true, false, false, false, true, {"exit dialog", "exit"}},
    {"DialogDeclined", false, false, false, false, false, {"exit dialog"}},
};

TEST_P(CMenuCommandDispatcherExitTest, AsksWhatTheStateNeeds)
{
    const ExitCase& c = GetParam();
    rec.loggedIn = c.loggedIn;
    rec.guideRunning = c.guide;
    rec.working = c.working;
    settings.skipExitDialog = c.skipDialog;
    rec.messageAnswer = c.confirm;
    // One flag answers both the message questions and the exit dialog.
    rec.exitAnswer = c.confirm ? 1 : 0;
    EXPECT_EQ(Run(MenuCmd::Exit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMenuCommandDispatcherExitTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
