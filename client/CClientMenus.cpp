/*
 * Builds the client's menus and tray icon, and answers the menu dispatcher's questions and
 * requests. The constructor wires the dispatcher and a tray host whose callbacks read the network
 * and settings, post to the bus, or queue messages through `post_` for the pet window. It then
 * makes the icon and publishes itself for Current. Most private overrides forward in one line to
 * the network client, guide, dialogs, current frame listener or URL opener, and do nothing when
 * the frame or opener is absent.
 */
#include "client/CClientMenus.h"

#include "app/frame/HLFrameListener.h"
#include "app/net/CNetImpl.h"
#include "app/settings/CSystemSetting.h"
#include "app/window/CPetWindow.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "care/ParticleEffectManager.h"
#include "client/CClientDialogs.h"
#include "client/CClientPetBars.h"
#include "client/CPetQuestion.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/tetherline/PetDog.h"
#include "presentation/CPetWidgetManager.h"
#include "ui/CMessageDlg.h"
#include "ui/guide/CPetUserGuide.h"
#include "ui/menu/CPetMenuFlash.h"

#include <QMenu>
#include <QWidget>
#include <atomic>

namespace
{
constexpr const char* kTooltip = "翻滚仔";
constexpr int kStartIcon = 2092;
// The instance Current returns; atomic because any thread may ask, while the constructor and
// destructor set and clear it.
std::atomic<CClientMenus*> gCurrent{nullptr};
} // namespace

CClientMenus* CClientMenus::Current()
{
    return gCurrent.load();
}

CClientMenus::CClientMenus(Parts parts, PostToWindow post, std::string jumpServer)
    : net_(parts.net), settings_(parts.settings), bus_(parts.bus), widgets_(parts.widgets), dialogs_(parts.dialogs),
      guide_(parts.guide), petWindow_(parts.petWindow), post_(std::move(post)),
      dispatcher_(*this, *this, parts.settings, parts.bus, std::move(jumpServer))
{
    // The dispatcher reads the flash menu's command through this callback at dispatch time, not
    // once here.
    dispatcher_.SetFlashCommandSource([this] { return menus_.Flash().Command(); });
    CSystemTray::Host host;
    host.isLoggedIn = [this] { return net_.IsLoggedIn(); };
    host.raiseLogin = [this] { bus_.PostNoParams(Msg::RaiseLogin); };
    host.postCommand = [this](unsigned id) { post_(WM_COMMAND, id, 0); };
    host.checks = [this] { return Checks(); };
    // The callback keeps a reference to the bars; Parts requires them to outlive the menus, so it
    // stays valid after the constructor returns.
    CClientPetBars& bars = parts.bars;
    host.showStatus = [&bars](bool show) { bars.ShowStatusAtCursor(show); };
    // The icon's clicks reach the pet window's procedure like every other message of the window.
    host.notify = [this](WPARAM id, LPARAM message)
    { post_(CSystemTray::kCallbackMessage, id, static_cast<LPARAM>(message)); };
    // menus_ is declared before tray_, so the tray is built after the menus it refers to and
    // destroyed before them.
    tray_ = std::make_unique<CSystemTray>(std::move(host), menus_);
    tray_->Create(kTooltip, kStartIcon, false);
    // Published only once the icon exists, so a caller of Current always finds a tray behind
    // Tray().
    gCurrent = this;
}

CClientMenus::~CClientMenus()
{
    // Cleared before any member goes, so Current stops handing out this object while its tray
    // still exists.
    gCurrent = nullptr;
}

// Read on every menu build, so the check marks follow the settings as they are now.
CPetMenus::Checks CClientMenus::Checks() const
{
    CPetMenus::Checks checks;
    checks.pauseGrowth = settings_.pauseGrowth;
    checks.doNotDisturb = settings_.doNotDisturb;
    checks.autoMode = settings_.autoMode;
    return checks;
}

void CClientMenus::ShowPetMenu(int x, int y, int menuId)
{
    std::unique_ptr<QMenu> menu = menus_.Build(menuId, Checks());
    if (!menu)
        return;
    // The point is the click's: the menu opens where the user clicked, even when the pet walked on since.
    const int command = menus_.Exec(*menu, petWindow_.InputToScreen(QPoint(x, y)));
    // Zero means the menu closed without a choice; any other command goes through the window's
    // queue as a WM_COMMAND.
    if (command != 0)
        post_(WM_COMMAND, static_cast<WPARAM>(command), 0);
}

bool CClientMenus::IsLoggedIn()
{
    return net_.IsLoggedIn();
}

int CClientMenus::ConnectionState()
{
    return net_.GetConnectionState();
}

void CClientMenus::SendPetAction(int code)
{
    net_.SendPetAction(code);
}

void CClientMenus::SelectTrayIcon()
{
    net_.SelectTrayIcon();
}

bool CClientMenus::PetWorking()
{
    // Only the flag character '1' counts as working; any other value counts as idle.
    return net_.GetPetDog()->StatusFlag(PetDog::kWorkingFlag) == '1';
}

bool CClientMenus::GuideRunning()
{
    return guide_.IsRunning();
}

void CClientMenus::GuideSetMenuCommand(int command)
{
    guide_.SetMenuCommandId(command);
}

int CClientMenus::GuideFilterInput(int command)
{
    // The shortcut bar asks the guide the same way, with its button ids; the position is not used.
    return guide_.FilterInput(command, 0, 0);
}

void CClientMenus::GuideStop()
{
    guide_.Stop();
}

bool CClientMenus::PetBathing()
{
    // The bath belongs to the care widget; before it is made nobody bathes.
    const auto* care =
        dynamic_cast<const ParticleEffectManager*>(widgets_.FindWidget(ParticleEffectManager::kWidgetName));
    // A widget of that name but of another type also fails the cast, so the pet counts as not
    // bathing.
    return care && care->IsBathing();
}

bool CClientMenus::HasFrame()
{
    return HLFrameListener::Current() != nullptr;
}

void CClientMenus::PlaceOnDesktop()
{
    // Frame-bound commands are skipped silently when no frame listener runs.
    if (HLFrameListener* frame = HLFrameListener::Current())
        frame->PlaceOnDesktop();
}

void CClientMenus::SetTopmost(bool topmost)
{
    if (HLFrameListener* frame = HLFrameListener::Current())
        frame->SetTopmost(topmost);
}

void CClientMenus::CancelDrag()
{
    if (HLFrameListener* frame = HLFrameListener::Current())
        frame->Input().CancelDrag();
}

void CClientMenus::RequestExit()
{
    if (HLFrameListener* frame = HLFrameListener::Current())
        frame->RequestExit();
}

void CClientMenus::OpenInBrowser(const std::string& url)
{
    if (hl::IUrlOpener* urls = hl::Services::current().urls)
        urls->open(url);
}

bool CClientMenus::LoginNotify()
{
    // Only a result of 1 from the login notice counts as agreement.
    return dialogs_.RunLoginNotice() == 1;
}

void CClientMenus::ShowSetup()
{
    dialogs_.ShowSettings();
}

void CClientMenus::ShowAbout()
{
    dialogs_.RunAbout();
}

int CClientMenus::ShowExit()
{
    return dialogs_.RunExitDialog();
}

void CClientMenus::ShowLoginFromTray()
{
    dialogs_.ShowLoginFromTray();
}

bool CClientMenus::ShowMessage(const std::string& text, int mode)
{
    // Any mode but OK-only is a question, answered through a CPetQuestion parented to the pet
    // window.
    if (mode != CMessageDlg::kOkOnly)
        return CPetQuestion(&petWindow_).Ask(text, mode);
    // A notice asks nothing, so it does not hold the frame: the pet, the bath and the window's messages go on
    // while it is up. It stands above the always-on-top pet.
    if (!notice_)
    {
        notice_ = std::make_unique<CMessageDlg>(&petWindow_);
        notice_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        notice_->setWindowModality(Qt::NonModal);
    }
    // Each call rewrites the one kept box, so a notice already up takes the new text instead of a
    // second box opening; a notice always reports true.
    notice_->Prepare("", text, mode);
    notice_->show();
    notice_->raise();
    return true;
}
