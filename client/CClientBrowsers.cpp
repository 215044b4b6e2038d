/*
 * Builds the client's two web-page windows, the main menu and the tip popup, as dialogs that the
 * modeless dialog registry makes through factory lambdas, and gives callers one object that drives
 * both. Both factories read this object's stored jump server, content folder and command through
 * Config, so those fields must stay set while a window can still be made. The constructor
 * registers the windows, publishes the object through Current and sends the browser engine's log
 * lines to the console bus. The destructor undoes these steps in reverse order.
 */
#include "client/CClientBrowsers.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/desktop/IDesktopQuery.h"
#include "ui/browser/BrowserModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace
{
// Set by the constructor and cleared by the destructor, so Current returns null outside that span;
// a second instance would replace the first here.
CClientBrowsers* current = nullptr;

// Right and bottom are left plus width and top plus height, one past the last pixel: QRect(10, 20,
// 100, 50) gives {10, 20, 110, 70}, where QRect::right() would give 109.
ScreenRect ToScreenRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

ScreenRect ToScreenRect(const RECT& r)
{
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

/// The screen and what the panels at its edges leave of it: the tip stands above a taskbar or tray host,
/// also one that reserves no room of the window manager's working area.
ScreenRect DesktopRect()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a fixed 1024 by 768 rectangle at the origin is used.
    return screen ? ToScreenRect(screen->geometry()) : ScreenRect{0, 0, 1024, 768};
}

ScreenRect WorkAreaBesidePanels()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const ScreenRect desktop = DesktopRect();
    // Without a screen the work area is the whole desktop; every top-level window flagged as a
    // panel goes, with both rectangles, to TipGeometry.
    const ScreenRect workArea = screen ? ToScreenRect(screen->availableGeometry()) : desktop;
    std::vector<ScreenRect> panels;
    for (const DesktopWindowInfo& window : IDesktopQuery::Current().TopLevelWindows())
        if (window.panel)
            panels.push_back(ToScreenRect(window.rect));
    return TipGeometry::WorkAreaBesidePanels(desktop, workArea, panels);
}
} // namespace

CClientBrowsers::CClientBrowsers(std::string jumpServer, std::string contentRoot,
                                 std::function<void(const std::string&)> command)
    : jumpServer_(std::move(jumpServer)), contentRoot_(std::move(contentRoot)), command_(std::move(command)),
      mainMenu_(
          [this]
          {
              // The menu takes the guide check that is current when it is made;
              // SetMainMenuGuideCheck passes later changes to a menu that already exists, so the
              // menu always holds the latest check.
              auto menu = std::make_unique<CMainMenuAxDlg>(Config());
              menu->SetGuideCheck(guideCheck_);
              return menu;
          }),
      tip_(
          [this]
          {
              CTipMessageAxDlg::Context context;
              context.browser = Config();
              // These lambdas read the clock and the do-not-disturb setting at each call, so the
              // tip sees the values at the moment it asks, not the values at creation.
              context.now = [] { return hl::Services::current().clock->nowMs(); };
              context.doNotDisturb = [] { return CSystemSetting::Instance().IsDoNotDisturb(); };
              context.desktop = DesktopRect;
              context.workArea = WorkAreaBesidePanels;
              context.requestSlideIn = [] { CMessageSystem::Instance().PostNoParams(Msg::TipSlideIn); };
              return std::make_unique<CTipMessageAxDlg>(std::move(context));
          })
{
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Register("CMainMenuAxDlg", &mainMenu_);
    registry.Register("CTipMessageAxDlg", &tip_);
    current = this;
    BrowserModule::SetEngineLog([](const std::string& line)
                                { CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s", line.c_str()); });
}

CClientBrowsers::~CClientBrowsers()
{
    BrowserModule::SetEngineLog(nullptr);
    current = nullptr;
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Unregister("CTipMessageAxDlg");
    registry.Unregister("CMainMenuAxDlg");
}

CClientBrowsers* CClientBrowsers::Current()
{
    return current;
}

BrowserPaneConfig CClientBrowsers::Config() const
{
    BrowserPaneConfig config;
    config.jumpServer = QUrl(QString::fromStdString(jumpServer_));
    // The root is made absolute against the process's current directory, so a relative root such
    // as "../Content" depends on where the client was started.
    const QString content = QDir(QString::fromStdString(contentRoot_)).absolutePath();
    config.contentRoot = content;
    config.errorPage = content + QStringLiteral("/TestWebs/error.html");
    config.command = command_;
    config.log = [](const std::string& text, const char* colour)
    { CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", text.c_str(), colour); };
    return config;
}

void CClientBrowsers::SetMainMenuGuideCheck(CMainMenuAxDlg::GuideCheck check)
{
    // The check is stored first so a menu made later gets it too; an empty check is passed on
    // unchanged.
    guideCheck_ = std::move(check);
    if (CMainMenuAxDlg* menu = mainMenu_.Existing())
        menu->SetGuideCheck(guideCheck_);
}

void CClientBrowsers::NavigateMainMenu(const std::string& url, bool toFront)
{
    if (CMainMenuAxDlg* menu = mainMenu_.Get())
        menu->Navigate(QString::fromStdString(url), toFront);
}

void CClientBrowsers::HideMainMenu()
{
    if (CMainMenuAxDlg* menu = mainMenu_.Existing())
        menu->hide();
}

void CClientBrowsers::BringMainMenuToFront()
{
    if (CMainMenuAxDlg* menu = mainMenu_.Get())
        menu->BringToFront();
}

void CClientBrowsers::ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs)
{
    CTipMessageAxDlg* tip = tip_.Get();
    if (!tip)
        return;
    // Both strings become QStrings on the calling thread and are copied into the lambda, so the
    // caller's strings need not outlive the call; with tip as the context object, the queued call
    // runs on the tip's thread.
    const QString t = QString::fromStdString(title);
    const QString h = QString::fromStdString(html);
    QMetaObject::invokeMethod(
        tip, [tip, t, h, displayMs, slideMs] { tip->ShowTip(t, h, displayMs, slideMs); }, Qt::QueuedConnection);
}

void CClientBrowsers::StartTipSlideIn()
{
    if (CTipMessageAxDlg* tip = tip_.Get())
        tip->StartSlideIn();
}

void CClientBrowsers::StartTipSlideOut()
{
    if (CTipMessageAxDlg* tip = tip_.Get())
        tip->StartSlideOut();
}
