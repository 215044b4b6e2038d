#pragma once
#include "app/menu/IMenuCommandHost.h"
#include "app/menu/IMenuDialogs.h"

#include <functional>
#include <string>

class CMessageSystem;
class CSystemSetting;

/// Carries out the commands of the pet's menus, of the tray menu and the bring-back command: each opens a
/// page, changes a setting, opens a dialog or starts the close sequence, as one table says.
class CMenuCommandDispatcher
{
public:
    /// What a command does; the table maps every command id to one of these.
    enum class Action
    {
        JumpPage,    ///< login required: the page in the main-menu browser (message 20)
        Growth,      ///< login required: pet action `value`, pause growth when it is 1
        Disturb,     ///< do-not-disturb := `value`; topmost when 0
        ToggleAuto,  ///< invert automatic do-not-disturb
        Setup,       ///< the options dialog
        BrowserPage, ///< the page in the user's browser
        About,       ///< the about box
        Exit,        ///< the exit questions, then the close sequence
        Login,       ///< the login dialog out of the tray
        Register,    ///< the free registration page, without the account data
        BringBack,   ///< the pet back on the desktop, on top
    };
    struct Command
    {
        unsigned id;
        Action action;
        const char* path; ///< jump-link path below the server, or null
        int value;
    };
    /// The table, in id order of the menus; null when the id is no command.
    static const Command* Find(unsigned id);

    static constexpr const char* kBathingText = "狗狗正在洗澡，不能进行此操作";
    static constexpr const char* kGuideExitText = "您正在学习操作翻滚仔,确定放弃任务并退出程序吗?";
    static constexpr const char* kWorkingExitText = "狗狗正在打工，您确定退出程序吗？";
    /// The flash item's command id before any flash item was drawn: no command of the menus.
    static constexpr int kNoFlashCommand = -1;

    /// Everything given outlives this object. `jumpServer` is scheme, host and port without a trailing '/'.
    CMenuCommandDispatcher(IMenuCommandHost& host, IMenuDialogs& dialogs, CSystemSetting& settings, CMessageSystem& bus,
                           std::string jumpServer);

    /// The command id of the menu item that flashes for the user guide (kNoFlashCommand when none).
    void SetFlashCommandSource(std::function<int()> source) { flashCommand_ = std::move(source); }

    void OnMenuCommand(unsigned id);
    /// 1 when logged in; otherwise the login notice, which may raise the login dialog, and 0.
    int RequireLogin();

private:
    void Run(const Command& command);
    void Exit();

    IMenuCommandHost& host_;
    IMenuDialogs& dialogs_;
    CSystemSetting& settings_;
    CMessageSystem& bus_;
    std::string jumpServer_;
    std::function<int()> flashCommand_;
};
