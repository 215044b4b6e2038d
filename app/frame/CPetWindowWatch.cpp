/*
 * Each frame, turns three observations into synthetic messages for the pet window's procedure. A
 * changed window origin becomes WM_MOVE, a cursor resting on the pet becomes a throttled
 * WM_MOUSEMOVE, and a due hover becomes WM_MOUSEHOVER. The last position and the time of the last
 * rest report carry over between frames, so an unchanged position sends nothing.
 */
#include "app/frame/CPetWindowWatch.h"

#include "platform/Services.h"

CPetWindowWatch::CPetWindowWatch(std::unique_ptr<IPetWindowHost> window, HoverDue hoverDue, Procedure procedure,
                                 RestingCursor restingCursor)
    : window_(std::move(window)), hoverDue_(std::move(hoverDue)), procedure_(std::move(procedure)),
      restingCursor_(std::move(restingCursor))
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
        // The first poll always reports the position. After that only a change of left or top
        // does, so a resize alone sends no WM_MOVE.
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
    POINT at{};
    if (restingCursor_ && clock && restingCursor_(at))
    {
        const std::uint32_t now = clock->nowMs();
        // The first rest is reported at once, then at most once per kRestingMoveMs. For example,
        // rests seen at 0, 200 and 500 ms are reported at 0 and 500, since lastRestMove_ moves
        // only when a report is sent.
        if (!restReported_ || now - lastRestMove_ >= kRestingMoveMs)
        {
            restReported_ = true;
            lastRestMove_ = now;
            hl::WindowMessage move;
            move.message = WM_MOUSEMOVE;
            move.lParam = MAKELPARAM(static_cast<int>(at.x), static_cast<int>(at.y));
            procedure_(move);
        }
    }
    // The hover check does its own clock read and runs whatever the position or rest checks found.
    if (hoverDue_ && clock && hoverDue_(clock->nowMs()))
    {
        hl::WindowMessage hover;
        hover.message = WM_MOUSEHOVER;
        procedure_(hover);
    }
}
