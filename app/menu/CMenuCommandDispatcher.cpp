/*
 * Maps menu command ids to actions through a static table and carries them out. OnMenuCommand
 * first lets the user guide and the bath veto any command but Exit; Run then switches on the
 * entry's action, changing settings or calling the host, the dialogs or the message bus. Page
 * commands post the jump-link server followed by the entry's path. The exit path asks whatever
 * questions the pet's state calls for before it asks the host for the close sequence.
 */
#include "app/menu/CMenuCommandDispatcher.h"

#include "app/menu/MenuCommandIds.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <algorithm>
#include <iterator>

namespace
{
using Action = CMenuCommandDispatcher::Action;
using Command = CMenuCommandDispatcher::Command;

// Find returns the first row with a matching id, so a repeated id would only ever run its first
// row. `value` is the growth action code or the do-not-disturb level.
const Command kCommands[] = {
    {MenuCmd::MainMenu, Action::JumpPage, "/1000/", 0},
    {MenuCmd::Shop, Action::JumpPage, "/10000/", 0},
    {MenuCmd::Page1100, Action::JumpPage, "/1100/", 0},
    {MenuCmd::Cleaning, Action::JumpPage, "/1200/", 0},
    {MenuCmd::Page1300, Action::JumpPage, "/1300/", 0},
    {MenuCmd::Page1400, Action::JumpPage, "/1400/", 0},
    {MenuCmd::Health, Action::JumpPage, "/1500/", 0},
    {MenuCmd::Walk, Action::JumpPage, "/1700/", 0},
    {MenuCmd::Food, Action::JumpPage, "/1800/", 0},
    {MenuCmd::Drinks, Action::JumpPage, "/1900/", 0},
    {MenuCmd::PauseGrowth, Action::Growth, nullptr, 1},
    {MenuCmd::NormalGrowth, Action::Growth, nullptr, 2},
    {MenuCmd::DisturbNormal, Action::Disturb, nullptr, 0},
    {MenuCmd::DoNotDisturb, Action::Disturb, nullptr, 2},
    {MenuCmd::DisturbAuto, Action::ToggleAuto, nullptr, 0},
    {MenuCmd::Settings, Action::Setup, nullptr, 0},
    {MenuCmd::Help, Action::BrowserPage, "/91000/", 0},
    {MenuCmd::HomePage, Action::BrowserPage, "/90000/", 0},
    {MenuCmd::Forum, Action::BrowserPage, "/92000/", 0},
    {MenuCmd::About, Action::About, nullptr, 0},
    {MenuCmd::Exit, Action::Exit, nullptr, 0},
    {MenuCmd::Login, Action::Login, nullptr, 0},
    {MenuCmd::Register, Action::Register, "/100/", 0},
    {MenuCmd::BringBack, Action::BringBack, nullptr, 0},
};

// The host's connection state while the network client reconnects; the Login command offers no
// dialog then.
constexpr int kReconnecting = 3;
} // namespace

const Command* CMenuCommandDispatcher::Find(unsigned id)
{
    const auto it =
        std::find_if(std::begin(kCommands), std::end(kCommands), [id](const Command& c) { return c.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

CMenuCommandDispatcher::CMenuCommandDispatcher(IMenuCommandHost& host, IMenuDialogs& dialogs, CSystemSetting& settings,
                                               CMessageSystem& bus, std::string jumpServer)
    : host_(host), dialogs_(dialogs), settings_(settings), bus_(bus), jumpServer_(std::move(jumpServer))
{
}

void CMenuCommandDispatcher::OnMenuCommand(unsigned id)
{
    // The guide learns which command its flashing item carries before it judges the command.
    host_.GuideSetMenuCommand(flashCommand_ ? flashCommand_() : kNoFlashCommand);
    // Exit skips both the guide filter and the bathing check, so the exit questions are reached
    // even during a guide task or a bath.
    if (id != MenuCmd::Exit)
    {
        if (host_.GuideFilterInput(static_cast<int>(id)) != 0)
            return;
        if (host_.PetBathing())
        {
            dialogs_.ShowMessage(kBathingText, 0);
            return;
        }
    }
    if (const Command* command = Find(id))
        Run(*command);
}

int CMenuCommandDispatcher::RequireLogin()
{
    // Returns 0 whether or not the user agrees to log in; agreeing only posts the raise request on
    // the bus.
    if (host_.IsLoggedIn())
        return 1;
    if (dialogs_.LoginNotify())
        bus_.PostNoParams(Msg::RaiseLogin);
    return 0;
}

void CMenuCommandDispatcher::Run(const Command& command)
{
    switch (command.action)
    {
    case Action::JumpPage:
        // The posted text is the server followed by the row's path, for example the server and
        // "/1000/" for the main menu.
        if (RequireLogin() == 1)
            bus_.Post(Msg::JumpUrl, "%s", (jumpServer_ + command.path).c_str());
        break;
    case Action::Growth:
        if (RequireLogin() == 1)
        {
            host_.SendPetAction(command.value);
            // PauseGrowth's value 1 sets the pause and NormalGrowth's 2 clears it; nothing changes
            // while logged out.
            settings_.pauseGrowth = command.value == 1;
            host_.SelectTrayIcon();
        }
        break;
    case Action::Disturb:
        // Level 0 keeps the pet topmost, while 2 lets other windows cover it. The setting and the
        // tray icon change even without a frame.
        settings_.doNotDisturb = command.value;
        if (host_.HasFrame())
            host_.SetTopmost(command.value == 0);
        host_.SelectTrayIcon();
        break;
    case Action::ToggleAuto:
        settings_.autoMode = !settings_.autoMode;
        host_.SelectTrayIcon();
        break;
    case Action::Setup:
        dialogs_.ShowSetup();
        break;
    case Action::BrowserPage:
        host_.OpenInBrowser(jumpServer_ + command.path);
        break;
    case Action::About:
        dialogs_.ShowAbout();
        break;
    case Action::Exit:
        Exit();
        break;
    case Action::Login:
        // No login dialog while already logged in or while the client is reconnecting on its own.
        if (!host_.IsLoggedIn() && host_.ConnectionState() != kReconnecting)
            dialogs_.ShowLoginFromTray();
        break;
    case Action::Register:
        // Unlike JumpPage this needs no login, and "0" follows the address in the posted text.
        bus_.Post(Msg::JumpUrl, "%s%s", (jumpServer_ + command.path).c_str(), "0");
        break;
    case Action::BringBack:
        // Without a frame nothing changes, not even the do-not-disturb setting.
        if (!host_.HasFrame())
            break;
        host_.PlaceOnDesktop();
        host_.SetTopmost(true);
        settings_.doNotDisturb = 0;
        // Do-not-disturb is cleared before the tray icon is redrawn, so the icon shows the normal
        // state.
        host_.CancelDrag();
        host_.SelectTrayIcon();
        break;
    }
}

void CMenuCommandDispatcher::Exit()
{
    // The questions come in this order: a running guide while logged in, a working pet while
    // logged in, the skip setting, a working pet while logged out (from the cached record), then
    // the exit dialog. exitWhen asks for the close only when a frame exists, so a confirmation
    // without one does nothing.
    const bool loggedIn = host_.IsLoggedIn();
    const auto exitWhen = [this](bool confirmed)
    {
        if (confirmed && host_.HasFrame())
            host_.RequestExit();
    };
    if (host_.GuideRunning() && loggedIn)
    {
        // The guide stops only after OK; Cancel leaves both the guide and the program running.
        if (dialogs_.ShowMessage(kGuideExitText, 1))
        {
            host_.GuideStop();
            exitWhen(true);
        }
        return;
    }
    if (loggedIn && host_.PetWorking())
    {
        exitWhen(dialogs_.ShowMessage(kWorkingExitText, 1));
        return;
    }
    // The skip setting cannot hide the working warning from a logged-in user, because that check
    // comes first.
    if (settings_.skipExitDialog)
    {
        exitWhen(true);
        return;
    }
    if (host_.PetWorking())
    {
        exitWhen(dialogs_.ShowMessage(kWorkingExitText, 1));
        return;
    }
    exitWhen(dialogs_.ShowExit() == 1);
}
