/*
 * Steps one tip at a time through Idle, Requested, Waiting, SlidingIn, Shown and SlidingOut on a
 * millisecond clock given by the caller. Waiting tips go in at the front of a deque and are taken
 * from the back, each with an absolute due time.
 */
#include "ui/browser/CTipQueue.h"

#include <algorithm>

bool CTipQueue::ShowTip(const std::string& title, const std::string& html, int delayMs, int slideMs, std::uint32_t now,
                        bool doNotDisturb)
{
    // A tip goes straight in only when nothing is up and nothing waits, so it never overtakes
    // older tips.
    if (!Busy() && !doNotDisturb && pending_.empty())
    {
        Start(title, html, delayMs, slideMs, now);
        return true;
    }
    // Otherwise it joins the queue with an absolute due time, and the oldest tip is tried at once.
    pending_.push_front(Tip{title, html, slideMs, now + static_cast<std::uint32_t>(delayMs)});
    return TakeNext(now, doNotDisturb);
}

bool CTipQueue::TakeNext(std::uint32_t now, bool doNotDisturb)
{
    if (Busy() || doNotDisturb || pending_.empty())
        return false;
    const Tip next = pending_.back();
    pending_.pop_back();
    // A due time already passed gives a negative delay: the tip shows at the next step.
    Start(next.title, next.html, static_cast<int>(next.dueTime - now), next.slideMs, now);
    return true;
}

void CTipQueue::Start(const std::string& title, const std::string& html, int delayMs, int slideMs, std::uint32_t now)
{
    title_ = title;
    html_ = html;
    lastTickTime_ = now;
    // A delay of 0 becomes -1, which Tick reads as show at the next step.
    delayMs_ = delayMs == 0 ? -1 : delayMs;
    slideRemainingMs_ = slideTotalMs_ = std::max(slideMs, 0);
    phase_ = Phase::Requested;
}

void CTipQueue::BeginSlideIn(std::uint32_t now)
{
    if (phase_ != Phase::Requested)
        return;
    lastTickTime_ = now;
    phase_ = Phase::Waiting;
}

bool CTipQueue::BeginSlideOut(std::uint32_t now)
{
    if (phase_ == Phase::Idle || phase_ == Phase::SlidingOut)
        return false;
    lastTickTime_ = now;
    delayMs_ = 0;
    slideRemainingMs_ = slideTotalMs_ = kSlideOutMs;
    phase_ = Phase::SlidingOut;
    return true;
}

CTipQueue::Step CTipQueue::Tick(std::uint32_t now)
{
    Step step;
    if (phase_ != Phase::Waiting && phase_ != Phase::SlidingIn && phase_ != Phase::SlidingOut)
        return step;
    // An unsigned difference, so a clock that wraps past 2^32 still gives the true elapsed time.
    const int elapsed = static_cast<int>(now - lastTickTime_);
    lastTickTime_ = now;
    if (delayMs_ < 0)
    {
        delayMs_ = 0;
        step.becameVisible = true;
        if (phase_ == Phase::Waiting)
            phase_ = Phase::SlidingIn;
    }
    else if (delayMs_ > 0)
    {
        // Overshooting goes negative and shows at the next step; landing exactly on 0 becomes -1
        // for the same effect. With a delay of 50 and 20 ms steps: 30, 10, -10, then visible on
        // the fourth step.
        delayMs_ -= elapsed;
        if (delayMs_ == 0)
            delayMs_ = -1;
        return step;
    }
    // Reached only with the delay spent: the slide is done, so the tip stands, or after a
    // slide-out the queue goes Idle and the window is told to close.
    if (slideRemainingMs_ <= 0)
    {
        slideRemainingMs_ = 0;
        if (phase_ == Phase::SlidingOut)
        {
            phase_ = Phase::Idle;
            step.closed = true;
        }
        else
            phase_ = Phase::Shown;
        return step;
    }
    // Clamped so the last position is exactly the end of the slide: 10 ms left and a 20 ms step
    // give 0.
    slideRemainingMs_ = std::max(slideRemainingMs_ - elapsed, 0);
    step.move = true;
    return step;
}
