#pragma once
#include "platform/PetWindowNames.h"
#include "platform/WinTypes.h"
#include "ui/menu/CPetMenus.h"
#include "ui/tray/CTrayModel.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSystemTrayIcon;
class QTimer;

/// The client's notification-area icon: its picture, tooltip, animation and balloon, its menu and what its
/// clicks do. It lives on the render thread, which owns the toolkit; a call from any other thread is queued
/// to the render thread and answers 1. While no tray host runs, changes are kept and the icon is added as
/// soon as one appears (also when a host ends and another starts). The tray host reports no hover over the
/// icon, so while the icon is shown the cursor is compared with the icon's place a few times a second and the
/// hover and leave notices (WM_MOUSEHOVER, WM_MOUSELEAVE) go out as the cursor comes and goes.
class CSystemTray
{
public:
    static constexpr unsigned kIconId = 2009;
    static constexpr UINT kCallbackMessage = hl::PetWindow::kTrayNotice;
    static constexpr int kHostPollMs = 2000;
    static constexpr int kHoverPollMs = 250;

    /// What the icon's clicks reach.
    struct Host
    {
        std::function<bool()> isLoggedIn;
        /// Bus message 21: bring up the login dialog.
        std::function<void()> raiseLogin;
        /// A WM_COMMAND with this id to the pet window.
        std::function<void(unsigned)> postCommand;
        /// The status popup at the cursor (true) or hidden (false).
        std::function<void(bool)> showStatus;
        /// The settings that check the menu items.
        std::function<CPetMenus::Checks()> checks;
        /// Where the icon's notifications go (the pet window's procedure); without it, straight to
        /// OnTrayNotification.
        std::function<void(WPARAM, LPARAM)> notify;
        /// Seconds of the calendar clock (animation length).
        std::function<std::int64_t()> nowSeconds;
    };

    /// On the render thread, after the toolkit started. `menus` outlives the tray.
    CSystemTray(Host host, CPetMenus& menus);
    ~CSystemTray();

    /// Adds the icon with its tooltip and picture; 0 when no tray host took it (it is added when one comes).
    int Create(const std::string& tooltip, int icon, bool hidden);
    int SetIconFromResource(int icon);
    int SetIconList(const std::vector<int>& icons);
    int Animate(int intervalMs, int seconds);
    int StopAnimation();
    int SetTooltipText(const std::string& text);
    int ShowBalloon(const std::string& text, const std::string& title, unsigned flags, unsigned seconds);

    /// A notification of the icon: 0 when it is not this icon's, else acts on the mouse message and gives 1.
    LRESULT OnTrayNotification(WPARAM iconId, LPARAM mouseMessage);
    /// The tray menu at the cursor; the chosen command goes to the pet window.
    void ShowContextMenu();
    /// The icon's tooltip: held back while the status card is shown (false), given back after (true).
    void ShowTooltip(bool show);
    /// The tooltip the icon offers now.
    std::string ShownTooltip() const;
    /// Polls the tray host: adds the icon again when a host appeared, forgets it when the host went.
    void CheckTrayHost();
    /// Compares the cursor with the icon's place: the hover notice when it came onto the icon, the leave
    /// notice when it went away.
    void CheckHover(const QPoint& cursor);
    /// Whether the cursor polls run (only while the icon is shown).
    bool WatchingHover() const;

    const CTrayModel& Model() const { return model_; }
    QSystemTrayIcon& Icon() { return *icon_; }
    /// The rectangle of the notification area: the icon's, else a 150 by 30 corner of the work area.
    QRect TrayNotifyRect() const;
    /// The icon's place on the screen; empty while the host has not placed it.
    QRect IconRect() const;
    static QRect FallbackNotifyRect(const QRect& workArea);

private:
    bool OnOwnThread() const;
    /// Runs `call` on the render thread: now when already there, else queued.
    int OnRenderThread(std::function<int()> call);
    void ShowIconNow();
    void AddIcon();
    /// A mouse notice of the icon, through the host's route when it has one.
    void Notify(UINT message);
    void StopHoverWatch();

    Host host_;
    CPetMenus& menus_;
    CTrayModel model_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QTimer> animationTimer_;
    std::unique_ptr<QTimer> hostWatch_;
    std::unique_ptr<QTimer> hoverWatch_;
    bool hovering_ = false;
    bool created_ = false;
    bool menuOpen_ = false;
    /// The status card is up, and the icon's tooltip is held back meanwhile.
    bool cardShown_ = false;
};
