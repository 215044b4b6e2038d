#pragma once
#include "app/frame/IFrameService.h"
#include "app/window/IPetWindowHost.h"
#include "platform/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>

/// The window-system notices the toolkit does not send, made once per frame: WM_MOVE when the pet window's
/// position changed (whoever moved it) and WM_MOUSEHOVER when the cursor has rested on it. Both go through
/// the pet window's procedure like any other message.
class CPetWindowWatch : public IFrameService
{
public:
    using Procedure = std::function<LRESULT(const hl::WindowMessage&)>;
    /// Whether a hover notice is due at this clock time (it is then taken).
    using HoverDue = std::function<bool(std::uint32_t nowMs)>;

    CPetWindowWatch(std::unique_ptr<IPetWindowHost> window, HoverDue hoverDue, Procedure procedure);

    void Update(const Ogre::FrameEvent& event) override;
    /// The frame's work without a frame event.
    void Poll();

private:
    std::unique_ptr<IPetWindowHost> window_;
    HoverDue hoverDue_;
    Procedure procedure_;
    bool known_ = false;
    long lastLeft_ = 0;
    long lastTop_ = 0;
};
