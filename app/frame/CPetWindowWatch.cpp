#include "app/frame/CPetWindowWatch.h"

#include "platform/Services.h"

CPetWindowWatch::CPetWindowWatch(std::unique_ptr<IPetWindowHost> window, HoverDue hoverDue, Procedure procedure)
    : window_(std::move(window)), hoverDue_(std::move(hoverDue)), procedure_(std::move(procedure))
{
}

void CPetWindowWatch::Update(const Ogre::FrameEvent&)
{
    Poll();
}

void CPetWindowWatch::Poll()
{
    if (window_)
    {
        const RECT r = window_->WindowRect();
        if (!known_ || r.left != lastLeft_ || r.top != lastTop_)
        {
            known_ = true;
            lastLeft_ = r.left;
            lastTop_ = r.top;
            hl::WindowMessage move;
            move.message = WM_MOVE;
            move.lParam = MAKELPARAM(static_cast<int>(r.left), static_cast<int>(r.top));
            procedure_(move);
        }
    }
    hl::IClock* clock = hl::Services::current().clock;
    if (hoverDue_ && clock && hoverDue_(clock->nowMs()))
    {
        hl::WindowMessage hover;
        hover.message = WM_MOUSEHOVER;
        procedure_(hover);
    }
}
