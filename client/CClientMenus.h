#pragma once
#include "app/frame/IFrameService.h"
#include "app/menu/CMenuCommandDispatcher.h"
#include "app/menu/IMenuCommandHost.h"
#include "app/menu/IMenuDialogs.h"
#include "platform/WinTypes.h"
#include "ui/menu/CPetMenus.h"
#include "ui/tray/CSystemTray.h"

#include <functional>
#include <memory>
#include <string>

class CClientDialogs;
class CClientPetBars;
class CMessageDlg;
class CMessageSystem;
class CNetImpl;
class CPetUserGuide;
class CPetWidgetManager;
class CPetWindow;
class CSystemSetting;

/// The client's menus: the pet's right-click menu, the tray icon with its menu, and the menu commands,
/// joined to the network client, the settings, the frame listener and the pet window's message queue.
/// Lives among the frame services, so the icon and the menus go with the frame listener, before the
/// toolkit.
class CClientMenus : public IFrameService, private IMenuCommandHost, private IMenuDialogs
{
public:
    using PostToWindow = std::function<bool(UINT, WPARAM, LPARAM)>;

    /// What the menus and the tray icon act on; all of it outlives the menus.
    struct Parts
    {
        CNetImpl& net;
        CSystemSetting& settings;
        CMessageSystem& bus;
        /// The care widget among them tells whether the pet bathes.
        CPetWidgetManager& widgets;
        /// The dialogs the commands open.
        CClientDialogs& dialogs;
        /// Judges each command while a task runs.
        CPetUserGuide& guide;
        /// The status card the tray icon shows.
        CClientPetBars& bars;
        CPetWindow& petWindow;
    };

    /// `post` queues a message for the pet window's procedure.
    CClientMenus(Parts parts, PostToWindow post, std::string jumpServer);
    ~CClientMenus() override;

    void Update(const Ogre::FrameEvent&) override {}

    /// A WM_COMMAND's id reaching the pet window.
    void OnMenuCommand(unsigned id) { dispatcher_.OnMenuCommand(id); }
    /// WM_APP+10 reaching the pet window.
    void OnTrayNotification(WPARAM iconId, LPARAM message) { tray_->OnTrayNotification(iconId, message); }
    /// The right-click menu at a point of the pet window; the chosen command is posted to the window.
    void ShowPetMenu(int x, int y, int menuId);

    /// Tells the user that the pet bathes, as a menu command chosen during a bath does.
    void TellBathing() { ShowMessage(CMenuCommandDispatcher::kBathingText, 0); }

    /// The one that runs, or null (before the frame listener and after it went). Any thread may ask.
    static CClientMenus* Current();

    CSystemTray& Tray() { return *tray_; }
    CPetMenus& Menus() { return menus_; }

private:
    bool IsLoggedIn() override;
    int ConnectionState() override;
    void SendPetAction(int code) override;
    void SelectTrayIcon() override;
    bool PetWorking() override;
    bool GuideRunning() override;
    void GuideSetMenuCommand(int command) override;
    int GuideFilterInput(int command) override;
    void GuideStop() override;
    bool PetBathing() override;
    bool HasFrame() override;
    void PlaceOnDesktop() override;
    void SetTopmost(bool topmost) override;
    void CancelDrag() override;
    void RequestExit() override;
    void OpenInBrowser(const std::string& url) override;

    bool LoginNotify() override;
    void ShowSetup() override;
    void ShowAbout() override;
    int ShowExit() override;
    void ShowLoginFromTray() override;
    bool ShowMessage(const std::string& text, int mode) override;

    CPetMenus::Checks Checks() const;

    CNetImpl& net_;
    CSystemSetting& settings_;
    CMessageSystem& bus_;
    CPetWidgetManager& widgets_;
    CClientDialogs& dialogs_;
    CPetUserGuide& guide_;
    CPetWindow& petWindow_;
    PostToWindow post_;
    CPetMenus menus_;
    CMenuCommandDispatcher dispatcher_;
    std::unique_ptr<CSystemTray> tray_;
    /// The box of a notice that asks nothing (OK alone); kept, so a second notice replaces the first.
    std::unique_ptr<CMessageDlg> notice_;
};
