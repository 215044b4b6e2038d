#pragma once
#include "app/frame/IFrameService.h"
#include "app/window/IPetWindowHost.h"
#include "platform/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>

/// The window-system notices the toolkit does not send, made once per frame: WM_MOVE when the pet window's
/// position changed (whoever moved it), WM_MOUSEHOVER when the cursor has rested on it, and a WM_MOUSEMOVE
/// now and then while the cursor rests on the pet without a button: the window system where the pet comes
/// from sends one whenever the pet's window is drawn anew under the cursor, so a resting cursor still brings
/// the shortcut bar. All go through the pet window's procedure like any other message.
class CPetWindowWatch : public IFrameService
{
public:
    using Procedure = std::function<LRESULT(const hl::WindowMessage&)>;
    /// Whether a hover notice is due at this clock time (it is then taken).
    using HoverDue = std::function<bool(std::uint32_t nowMs)>;
    /// Whether the cursor rests on the pet's visible part with no button held, and where (client pixels).
    using RestingCursor = std::function<bool(POINT& client)>;
    /// How often a resting cursor is reported.
    static constexpr std::uint32_t kRestingMoveMs = 500;

    CPetWindowWatch(std::unique_ptr<IPetWindowHost> window, HoverDue hoverDue, Procedure procedure,
                    RestingCursor restingCursor = {});

    void Update(const Ogre::FrameEvent& event) override;
    /// The frame's work without a frame event.
    void Poll();

private:
    std::unique_ptr<IPetWindowHost> window_;
    HoverDue hoverDue_;
    Procedure procedure_;
    RestingCursor restingCursor_;
    bool restReported_ = false;
    std::uint32_t lastRestMove_ = 0;
    bool known_ = false;
    long lastLeft_ = 0;
    long lastTop_ = 0;
};
