/*
 * Dispatches each pet-window message in a fixed order: the widget manager may consume it, the
 * physics hook sees the rest, a table routes application messages to one handler each, and key and
 * mouse ranges reach the current frame listener. Outside effects go through the shared
 * PetWindowHooks, which fall back to singletons where a hook leaves them null.
 */
#include "client/CPetWindowProcedure.h"

#include "app/entry/EntryPoint.h"
#include "app/frame/HLFrameListener.h"
#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "platform/Services.h"
#include "presentation/CPetWidgetManager.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace
{
// Inclusive message ranges handed to the frame listener's key and mouse handling after routing.
constexpr UINT kFirstKey = 0x100;
constexpr UINT kLastKey = 0x109;
constexpr UINT kFirstMouse = 0x200;
constexpr UINT kLastMouse = 0x20E;
constexpr WPARAM kFullScreenApp = 2; // ABN_FULLSCREENAPP
// Run time in seconds below which graphics error 1 still offers the patch download.
constexpr float kPatchWindowSeconds = 20.f;
constexpr const char* kGraphicCaption = "Graphic Error";
constexpr const char* kPatchText = "您的版本过低，请点击确定自动下载相关补丁，安装后，启动翻滚仔，即可!";
constexpr const char* kHotfixFile = "WindowsXP-KB937106-x86-CHS.exe";
constexpr const char* kPhysicsRuntimeFile = "Phyx_281.exe";

// Without an installed message box service nothing is shown and the caller carries on.
void ShowBox(const std::string& text)
{
    if (hl::IMessageBox* box = hl::Services::current().messageBox)
        box->show(text, kGraphicCaption, hl::MB_OK);
}
} // namespace

// Searched front to back; only the first entry matching the message runs, so a repeated id never
// reaches its later handler.
const CPetWindowProcedure::Route CPetWindowProcedure::kRoutes[] = {
    {WM_MOVE, &CPetWindowProcedure::OnMove},
    {WM_CLOSE, &CPetWindowProcedure::OnClose},
    {WM_QUERYENDSESSION, &CPetWindowProcedure::OnQueryEndSession},
    {WM_COPYDATA, &CPetWindowProcedure::OnCopyData},
    {WM_COMMAND, &CPetWindowProcedure::OnCommand},
    {WM_MOUSEHOVER, &CPetWindowProcedure::OnMouseHover},
    {WM_MOUSELEAVE, &CPetWindowProcedure::OnMouseLeave},
    {WM_HL_CLOSE, &CPetWindowProcedure::OnExitRequest},
    {WM_HL_LOGIN_FAILED, &CPetWindowProcedure::OnLoginFailed},
    {kGraphicsError, &CPetWindowProcedure::OnGraphicsError},
    {kAppBarNotify, &CPetWindowProcedure::OnAppBar},
    {kTrayNotify, &CPetWindowProcedure::OnTray},
};

CPetWindowProcedure::CPetWindowProcedure() : hooks_(std::make_shared<PetWindowHooks>()) {}

// Null hooks are replaced by empty ones, so hooks_ is never null and every handler dereferences it
// without a check.
CPetWindowProcedure::CPetWindowProcedure(std::shared_ptr<PetWindowHooks> hooks)
    : hooks_(hooks ? std::move(hooks) : std::make_shared<PetWindowHooks>())
{
}

CSystemSetting& CPetWindowProcedure::Settings() const
{
    return hooks_->settings ? *hooks_->settings : CSystemSetting::Instance();
}

LRESULT CPetWindowProcedure::operator()(const hl::WindowMessage& m) const
{
    CPetWidgetManager& widgets = hooks_->widgets ? *hooks_->widgets : CPetWidgetManager::Instance();
    // A message the active widget keeps ends here with 0; the physics hook, the routes and the
    // frame listener never see it.
    if (widgets.ProcessMessage(hooks_->window, m.message, m.wParam, m.lParam))
        return 0;
    if (hooks_->physics)
        hooks_->physics(m.message, m.wParam, m.lParam);

    // Fetched per message and possibly null, since the frame listener may not exist yet; every
    // handler checks it before use.
    HLFrameListener* frame = HLFrameListener::Current();
    for (const Route& route : kRoutes)
    {
        if (route.message != m.message)
            continue;
        // Only OnClose and OnQueryEndSession return a value; the other handlers fall through to
        // the key and mouse forwarding below.
        if (const std::optional<LRESULT> result = (this->*route.handler)(m, frame))
            return *result;
        break;
    }

    if (frame && m.message >= kFirstKey && m.message <= kLastKey)
        frame->OnKeyMessage(hooks_->window, m.message, m.wParam, m.lParam);
    else if (frame && m.message >= kFirstMouse && m.message <= kLastMouse)
        frame->OnMouseMessage(hooks_->window, m.message, m.wParam, m.lParam);
    return 0;
}

std::optional<LRESULT> CPetWindowProcedure::OnMove(const hl::WindowMessage&, HLFrameListener* frame) const
{
    if (frame)
        frame->Input().OnMove();
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnClose(const hl::WindowMessage&, HLFrameListener* frame) const
{
    const PetWindowHooks& h = *hooks_;
    bool confirmed = false;
    // A working pet asks the at-work question, any other pet the exit dialog; a missing hook
    // counts as confirmed.
    if (h.petWorking && h.petWorking())
        confirmed = !h.confirmExitWhileWorking || h.confirmExitWhileWorking();
    else
        confirmed = !h.exitDialog || h.exitDialog() == 1;
    if (confirmed && frame)
        frame->RequestExit();
    // The window is never destroyed here: the program ends through the close sequence.
    return 0;
}

std::optional<LRESULT> CPetWindowProcedure::OnQueryEndSession(const hl::WindowMessage&, HLFrameListener* frame) const
{
    if (frame)
        frame->RequestExit();
    // The session is going away: no frame and no logout follow, only the settings are saved (bounded in
    // time, so what the user changed survives). The process then ends at once, without running the
    // destructors of objects other threads (the network library's) still use.
    if (hooks_->saveSettings)
        hooks_->saveSettings();
    // std::_Exit skips destructors and atexit handlers; the return below runs only if the
    // endProcess hook returns.
    if (hooks_->endProcess)
        hooks_->endProcess(1);
    else
        std::_Exit(1);
    return 0;
}

std::optional<LRESULT> CPetWindowProcedure::OnCopyData(const hl::WindowMessage& m, HLFrameListener*) const
{
    // Any other size, or no protocol hook, leaves the message unhandled. Example: a 1028-byte
    // payload whose zero byte sits at offset 10 yields the 6 characters from offset 4 to 9.
    if (m.data.size() != kProtocolPayload || !hooks_->protocol)
        return std::nullopt;
    // The text ends at its zero byte, and at the payload's end when it has none.
    const char* text = reinterpret_cast<const char*>(m.data.data()) + kProtocolTextOffset;
    // Bounded to 1024 characters, so a payload with no zero byte is never read past its end.
    const std::size_t length = strnlen(text, kProtocolPayload - kProtocolTextOffset);
    hooks_->protocol(hooks_->window, std::string(text, length));
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnCommand(const hl::WindowMessage& m, HLFrameListener* frame) const
{
    const unsigned command = LOWORD(m.wParam);
    // A menuCommand hook takes every command, bring-back included; BringBack runs only without the
    // hook.
    if (hooks_->menuCommand)
        hooks_->menuCommand(command);
    else if (command == kBringBackCommand)
        BringBack(frame);
    return std::nullopt;
}

void CPetWindowProcedure::BringBack(HLFrameListener* frame) const
{
    // Without a frame listener nothing changes, not even the do-not-disturb setting.
    if (!frame)
        return;
    frame->PlaceOnDesktop();
    frame->SetTopmost(true);
    // Bringing the pet back ends do-not-disturb whether it was set automatically (1) or by the
    // user (2).
    Settings().doNotDisturb = 0;
    frame->Input().CancelDrag();
}

std::optional<LRESULT> CPetWindowProcedure::OnMouseHover(const hl::WindowMessage&, HLFrameListener* frame) const
{
    if (frame)
        frame->Input().OnMouseHover();
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnMouseLeave(const hl::WindowMessage&, HLFrameListener* frame) const
{
    if (frame)
        frame->Input().OnMouseLeave();
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnExitRequest(const hl::WindowMessage&, HLFrameListener* frame) const
{
    if (frame)
        frame->RequestExit();
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnLoginFailed(const hl::WindowMessage&, HLFrameListener*) const
{
    if (hooks_->callScript)
        hooks_->callScript("event_LoginFailed");
    return std::nullopt;
}

void CPetWindowProcedure::OfferDownload(const char* file, HLFrameListener* frame) const
{
    ShowBox(kPatchText);
    // The box comes first; the page opens only with a URL service and a non-empty server, as
    // server, "/", file, and exit is requested either way.
    hl::IUrlOpener* urls = hl::Services::current().urls;
    if (urls && !hooks_->downloadServer.empty())
        urls->open(hooks_->downloadServer + "/" + file);
    if (frame)
        frame->RequestExit();
}

std::optional<LRESULT> CPetWindowProcedure::OnGraphicsError(const hl::WindowMessage& m, HLFrameListener* frame) const
{
    switch (m.wParam)
    {
    case 1:
        // Only a fresh installation (no settings file yet) early in its first run is offered the patch.
        if (Settings().noConfigFile && frame && frame->GetRunTime() < kPatchWindowSeconds)
            OfferDownload(kHotfixFile, frame);
        break;
    case 2:
        // Kind 2 is ignored; unlisted kinds get the generic box only, with no download and no
        // exit.
        break;
    case 3:
        OfferDownload(kPhysicsRuntimeFile, frame);
        break;
    default:
        ShowBox("Unknown Graphic Error!");
        break;
    }
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnAppBar(const hl::WindowMessage& m, HLFrameListener*) const
{
    CSystemSetting& settings = Settings();
    // Only full-screen notices matter, and only while automatic mode is on.
    if (m.wParam != kFullScreenApp || !settings.autoMode)
        return std::nullopt;
    // Only the automatic setting (1) is switched here; the user's own (2) stays.
    if (m.lParam == 1 && settings.doNotDisturb != 2)
        settings.doNotDisturb = 1;
    else if (settings.doNotDisturb == 1)
        settings.doNotDisturb = 0;
    return std::nullopt;
}

std::optional<LRESULT> CPetWindowProcedure::OnTray(const hl::WindowMessage& m, HLFrameListener*) const
{
    if (hooks_->trayNotification)
        hooks_->trayNotification(m.wParam, m.lParam);
    return std::nullopt;
}
