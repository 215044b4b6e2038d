/*
 * Wraps a QSystemTrayIcon behind calls that follow a notification-area interface. Each public call
 * runs on the icon's own thread, updates model_, and then pushes the model's icon, tooltip or
 * balloon onto the Qt icon. Qt activations and a polled hover are turned into window-message codes
 * and routed through Notify, either to the host's hook or straight to OnTrayNotification, which
 * shows the status card or the context menu or brings the pet back. Three timers share the icon's
 * thread: one steps the animation, one polls for the tray host appearing or vanishing, and one
 * polls the cursor for hover. CheckTrayHost does nothing until Create has run.
 */
#include "ui/tray/CSystemTray.h"

#include "app/menu/MenuCommandIds.h"
#include "ui/tray/CTrayIconArt.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QToolTip>

namespace
{
// Command posted when the icon is double-clicked.
constexpr unsigned kBringBack = MenuCmd::BringBack;
} // namespace

CSystemTray::CSystemTray(Host host, CPetMenus& menus)
    : host_(std::move(host)), menus_(menus), icon_(std::make_unique<QSystemTrayIcon>()),
      animationTimer_(std::make_unique<QTimer>()), hostWatch_(std::make_unique<QTimer>()),
      hoverWatch_(std::make_unique<QTimer>())
{
    // A host without a clock gets wall-clock seconds, so the animation code can always call
    // nowSeconds.
    if (!host_.nowSeconds)
        host_.nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    // Only context, double click and trigger map to messages; other reasons, such as a middle
    // click, are dropped. With icon_ as the context object, the connection ends with the icon.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason)
                     {
                         UINT message = 0;
                         if (reason == QSystemTrayIcon::Context)
                             message = WM_RBUTTONDOWN;
                         else if (reason == QSystemTrayIcon::DoubleClick)
                             message = WM_LBUTTONDBLCLK;
                         else if (reason == QSystemTrayIcon::Trigger)
                             message = WM_LBUTTONUP;
                         else
                             return;
                         Notify(message);
                     });
    // Each tick lets the model advance to the current time. The icon is redrawn only when the
    // model reports a change, and the timer stops itself once the model is no longer animating.
    QObject::connect(animationTimer_.get(), &QTimer::timeout, icon_.get(),
                     [this]
                     {
                         if (model_.OnAnimationTimer(host_.nowSeconds()))
                             ShowIconNow();
                         if (!model_.Animating())
                             animationTimer_->stop();
                     });
    QObject::connect(hostWatch_.get(), &QTimer::timeout, icon_.get(), [this] { CheckTrayHost(); });
    QObject::connect(hoverWatch_.get(), &QTimer::timeout, icon_.get(), [this] { CheckHover(QCursor::pos()); });
}

CSystemTray::~CSystemTray()
{
    animationTimer_->stop();
    hostWatch_->stop();
    hoverWatch_->stop();
    icon_->hide();
}

void CSystemTray::Notify(UINT message)
{
    // With a notify hook the host receives the message; without one, it is handled here directly.
    if (host_.notify)
        host_.notify(kIconId, message);
    else
        OnTrayNotification(kIconId, message);
}

bool CSystemTray::WatchingHover() const
{
    return hoverWatch_->isActive();
}

void CSystemTray::StopHoverWatch()
{
    hoverWatch_->stop();
    // Leaving the hover watch while the cursor is over the icon sends one last leave, so the
    // status card is not left up.
    if (!hovering_)
        return;
    // The icon went from under the cursor.
    hovering_ = false;
    Notify(WM_MOUSELEAVE);
}

void CSystemTray::CheckHover(const QPoint& cursor)
{
    const QRect icon = IconRect();
    // An empty rect, meaning the icon is not placed on screen yet, counts as not over.
    const bool over = !icon.isEmpty() && icon.contains(cursor);
    // Messages go out only on a change, so the poll sends one hover and one leave per visit rather
    // than one every tick.
    if (over == hovering_)
        return;
    hovering_ = over;
    Notify(over ? WM_MOUSEHOVER : WM_MOUSELEAVE);
}

bool CSystemTray::OnOwnThread() const
{
    return QThread::currentThread() == icon_->thread();
}

int CSystemTray::OnRenderThread(std::function<int()> call)
{
    // On the icon's thread the call runs now and its result is returned. From any other thread it
    // is queued to the icon's thread and 1 is returned at once, so such a caller never sees 0.
    if (OnOwnThread())
        return call();
    // Only the render thread touches the icon, its list and its timer.
    QMetaObject::invokeMethod(
        icon_.get(), [call = std::move(call)] { call(); }, Qt::QueuedConnection);
    return 1;
}

void CSystemTray::ShowIconNow()
{
    if (model_.Hidden())
        return;
    icon_->setIcon(CTrayIconArt::Icon(model_.Icon()));
}

void CSystemTray::AddIcon()
{
    icon_->setIcon(CTrayIconArt::Icon(model_.Icon()));
    icon_->setToolTip(QString::fromStdString(model_.Tooltip()));
    const bool ok = QSystemTrayIcon::isSystemTrayAvailable();
    if (ok)
    {
        // Hiding and then showing the icon registers it with the tray host again. Hover polling
        // starts only when a tray exists, and model_.Added records whether it did.
        icon_->hide();
        icon_->show();
        hoverWatch_->start(kHoverPollMs);
    }
    model_.Added(ok);
}

int CSystemTray::Create(const std::string& tooltip, int icon, bool hidden)
{
    return OnRenderThread(
        [=]
        {
            // Returns 0 only when a visible icon was asked for but the model still reports it
            // hidden afterwards. The host watch starts even for a hidden create, so a tray that
            // appears later is noticed.
            model_.Create(tooltip, icon, hidden);
            created_ = true;
            if (!hidden)
                AddIcon();
            hostWatch_->start(kHostPollMs);
            return model_.Hidden() && !hidden ? 0 : 1;
        });
}

void CSystemTray::CheckTrayHost()
{
    if (!created_)
        return;
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    // Losing the tray stops hover polling and sends a leave if needed. When the tray is back and
    // the model asks for it, the icon is added again.
    if (!available)
    {
        model_.Removed();
        StopHoverWatch();
    }
    else if (model_.ShouldReadd())
        AddIcon();
}

int CSystemTray::SetIconFromResource(int icon)
{
    return OnRenderThread(
        [=]
        {
            if (model_.SetIcon(icon))
                ShowIconNow();
            return 1;
        });
}

int CSystemTray::SetIconList(const std::vector<int>& icons)
{
    return OnRenderThread(
        [=]
        {
            model_.SetIconList(icons);
            return 1;
        });
}

int CSystemTray::Animate(int intervalMs, int seconds)
{
    return OnRenderThread(
        [=]
        {
            // The timer starts only if the model accepts the animation. The first frame is shown
            // at once rather than after one interval.
            if (!model_.Animate(seconds, host_.nowSeconds()))
                return 0;
            ShowIconNow();
            animationTimer_->start(intervalMs);
            return 1;
        });
}

int CSystemTray::StopAnimation()
{
    return OnRenderThread(
        [=]
        {
            // The timer stops and the icon is redrawn whether or not an animation ran. The result
            // tells whether one was running.
            animationTimer_->stop();
            const bool ran = model_.StopAnimation();
            ShowIconNow();
            return ran ? 1 : 0;
        });
}

int CSystemTray::SetTooltipText(const std::string& text)
{
    return OnRenderThread(
        [=]
        {
            // While the status card is up, the Qt tooltip stays empty. The stored text is put back
            // by ShowTooltip when the card closes.
            if (model_.SetTooltip(text) && !cardShown_)
                icon_->setToolTip(QString::fromStdString(model_.Tooltip()));
            return 1;
        });
}

int CSystemTray::ShowBalloon(const std::string& text, const std::string& title, unsigned, unsigned seconds)
{
    return OnRenderThread(
        [=]
        {
            // The model keeps the balloon even when it cannot be shown. The seconds reach
            // showMessage as the model's milliseconds.
            model_.SetBalloon(text, title, seconds);
            if (model_.Hidden() || !QSystemTrayIcon::supportsMessages())
                return 0;
            icon_->showMessage(QString::fromStdString(model_.BalloonTitle()),
                               QString::fromStdString(model_.BalloonText()), QSystemTrayIcon::NoIcon,
                               int(model_.BalloonMs()));
            return 1;
        });
}

LRESULT CSystemTray::OnTrayNotification(WPARAM iconId, LPARAM mouseMessage)
{
    if (iconId != kIconId)
        return 0;
    // Showing the status card clears the icon's tooltip, and hiding the card restores it.
    const auto status = [this](bool show)
    {
        if (host_.showStatus)
            host_.showStatus(show);
        ShowTooltip(!show);
    };
    const bool loggedIn = host_.isLoggedIn && host_.isLoggedIn();
    // LOWORD keeps the low 16 bits, so anything in the higher bits does not change the message.
    switch (LOWORD(static_cast<std::uint64_t>(mouseMessage)))
    {
    case WM_RBUTTONDOWN:
        status(false);
        ShowContextMenu();
        break;
    case WM_LBUTTONDBLCLK:
        // When logged out, a double click first raises the login window. It then posts the
        // bring-back command either way.
        if (!loggedIn && host_.raiseLogin)
            host_.raiseLogin();
        if (host_.postCommand)
            host_.postCommand(kBringBack);
        status(false);
        break;
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
        status(false);
        break;
    case WM_MOUSEHOVER:
        // Hover shows the status card only to a logged-in user.
        if (loggedIn)
            status(true);
        break;
    default:
        break;
    }
    return 1;
}

void CSystemTray::ShowTooltip(bool show)
{
    // The status card stands at the cursor; the icon's tooltip would cover its last rows.
    if (cardShown_ == !show)
        return;
    cardShown_ = !show;
    if (!show)
        QToolTip::hideText();
    icon_->setToolTip(show ? QString::fromStdString(model_.Tooltip()) : QString());
}

std::string CSystemTray::ShownTooltip() const
{
    return icon_->toolTip().toStdString();
}

void CSystemTray::ShowContextMenu()
{
    // A second right click while the menu is open must not open another one inside it.
    if (menuOpen_)
        return;
    const bool loggedIn = host_.isLoggedIn && host_.isLoggedIn();
    // Without a checks hook, the menu is built from default-constructed checks.
    const CPetMenus::Checks checks = host_.checks ? host_.checks() : CPetMenus::Checks();
    std::unique_ptr<QMenu> menu = menus_.Build(loggedIn ? CPetMenus::kTrayLoggedIn : CPetMenus::kTrayLoggedOut, checks);
    if (!menu)
        return;
    // menuOpen_ stays set while Exec runs, so a right click arriving meanwhile returns early at
    // the top of this method.
    menuOpen_ = true;
    const int command = menus_.Exec(*menu, QCursor::pos());
    menuOpen_ = false;
    // A command of 0 is not posted.
    if (command != 0 && host_.postCommand)
        host_.postCommand(static_cast<unsigned>(command));
}

QRect CSystemTray::FallbackNotifyRect(const QRect& workArea)
{
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    // A 150 x 30 box in the bottom-right corner of the work area. For example, the area
    // (0,0,1920,1040) gives (1770,1010,150,30).
    return QRect(right - 150, bottom - 30, 150, 30);
}

QRect CSystemTray::IconRect() const
{
    // An icon not docked yet by XEmbed reports its place inside the tray host's window, not on the screen.
    const QRect geometry = icon_->geometry();
    // A geometry at (0,0) is taken as undocked and reported as an empty rect.
    if (geometry.isValid() && !geometry.isEmpty() && geometry.topLeft() != QPoint(0, 0))
        return geometry;
    return QRect();
}

QRect CSystemTray::TrayNotifyRect() const
{
    const QRect icon = IconRect();
    if (!icon.isEmpty())
        return icon;
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen an 800 x 600 area is assumed, which gives (650,570,150,30).
    return FallbackNotifyRect(screen ? screen->availableGeometry() : QRect(0, 0, 800, 600));
}
