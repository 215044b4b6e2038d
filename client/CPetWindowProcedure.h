#pragma once
#include "platform/PetWindowNames.h"
#include "platform/WindowMessage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CPetWidgetManager;
class CSystemSetting;
class HLFrameListener;

/// The parts of the client the pet window's procedure hands messages to. An empty hook is skipped, except
/// where its comment names what happens without it.
struct PetWindowHooks
{
    /// The pet window's handle as the hooks receive it.
    HWND window = 0;
    /// Null means the program-wide one.
    CPetWidgetManager* widgets = nullptr;
    CSystemSetting* settings = nullptr;

    /// Sees every message the active widget did not use (rope dragging); its result is ignored.
    std::function<void(UINT, WPARAM, LPARAM)> physics;
    /// A URL-protocol command: the text of an accepted WM_COPYDATA.
    std::function<void(HWND, const std::string&)> protocol;
    /// A menu command id. Without it only the bring-back command (20001) is carried out.
    std::function<void(unsigned)> menuCommand;
    /// The tray icon's notification (WM_APP+10).
    std::function<void(WPARAM, LPARAM)> trayNotification;
    /// Whether the cached pet record says the pet is at work.
    std::function<bool()> petWorking;
    /// The "at work" question with OK and Cancel; true when confirmed. Without it the close goes ahead.
    std::function<bool()> confirmExitWhileWorking;
    /// The exit dialog; 1 when the user confirms. Without it the close goes ahead.
    std::function<int()> exitDialog;
    /// Calls a script function with nil as its argument.
    std::function<void(const std::string&)> callScript;
    /// Saves the settings before the session's end ends the process; it must return in bounded time.
    std::function<void()> saveSettings;
    /// Ends the process at once with the code (the session is ending). Without it: std::exit.
    std::function<void(int)> endProcess;
    /// Where the graphics-error downloads live: scheme, host and port without a trailing '/'.
    std::string downloadServer;
};

/// The pet window's procedure: the active 3D widget sees every message first and may keep it; then the
/// physics world sees it; then the client's application messages are handled; then mouse and keys go to the
/// frame listener's input handling. Messages from other threads and programs arrive here too.
class CPetWindowProcedure
{
public:
    /// A URL-protocol command arrives as exactly this many bytes: 4 unread, then the text.
    static constexpr std::size_t kProtocolPayload = 1028;
    static constexpr std::size_t kProtocolTextOffset = 4;
    static constexpr UINT kGraphicsError = hl::PetWindow::kGraphicsError;
    static constexpr UINT kAppBarNotify = hl::PetWindow::kAppBarNotice;
    static constexpr UINT kTrayNotify = hl::PetWindow::kTrayNotice;

    CPetWindowProcedure();
    explicit CPetWindowProcedure(std::shared_ptr<PetWindowHooks> hooks);

    LRESULT operator()(const hl::WindowMessage& message) const;

private:
    using Handler = std::optional<LRESULT> (CPetWindowProcedure::*)(const hl::WindowMessage&, HLFrameListener*) const;
    struct Route
    {
        UINT message;
        Handler handler;
    };
    static const Route kRoutes[];

    std::optional<LRESULT> OnMove(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnClose(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnQueryEndSession(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnCopyData(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnCommand(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnMouseHover(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnMouseLeave(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnExitRequest(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnLoginFailed(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnGraphicsError(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnAppBar(const hl::WindowMessage& m, HLFrameListener* frame) const;
    std::optional<LRESULT> OnTray(const hl::WindowMessage& m, HLFrameListener* frame) const;

    void BringBack(HLFrameListener* frame) const;
    /// The graphics-error box, then the download page of the file, then the close sequence.
    void OfferDownload(const char* file, HLFrameListener* frame) const;
    CSystemSetting& Settings() const;

    std::shared_ptr<PetWindowHooks> hooks_;
};
