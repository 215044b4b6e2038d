#pragma once
#include <cstdint>
#include <deque>
#include <string>

/// The tip window's state and its first-in-first-out queue of waiting tips, without a window: the dialog
/// feeds it the millisecond clock and does what the results say. Only the UI thread calls it; tips from the
/// network thread arrive as posts to that thread.
///
/// A tip that waits out its delay counts as showing, so a second tip queues behind it instead of replacing
/// it; the queue drains whenever the window is idle and do-not-disturb is off.
class CTipQueue
{
public:
    enum class Phase
    {
        Idle,      ///< hidden, no tip
        Requested, ///< a tip was taken; its slide-in has not started yet
        Waiting,   ///< hidden below the screen, waiting out the delay
        SlidingIn, ///< rising into view
        Shown,     ///< standing still until closed or slid out
        SlidingOut ///< dropping away
    };

    struct Tip
    {
        std::string title;
        std::string html;
        int slideMs = 0;
        std::uint32_t dueTime = 0;
    };

    /// What one timer step asks of the window.
    struct Step
    {
        bool becameVisible = false; ///< show the window where it stands
        bool move = false;          ///< place it for remainingMs / totalMs of the slide
        bool closed = false;        ///< the slide-out ended: hide it (the queue may have a next tip)
    };

    static constexpr int kSlideOutMs = 1500;

    /// A request: true when it became the current tip (the caller starts the slide-in on the UI thread),
    /// false when it waits in the queue.
    bool ShowTip(const std::string& title, const std::string& html, int delayMs, int slideMs, std::uint32_t now,
                 bool doNotDisturb);
    /// Takes the oldest waiting tip when the window is idle and do-not-disturb is off; true when it did.
    bool TakeNext(std::uint32_t now, bool doNotDisturb);
    /// The slide-in starts: the window stands below the screen, waiting out the delay.
    void BeginSlideIn(std::uint32_t now);
    /// The 1500 ms slide-out; nothing while no tip is up.
    bool BeginSlideOut(std::uint32_t now);
    /// One 20 ms timer step.
    Step Tick(std::uint32_t now);
    /// The window was hidden (close button or the end of a slide-out).
    void Close() { phase_ = Phase::Idle; }

    Phase CurrentPhase() const { return phase_; }
    bool Busy() const { return phase_ != Phase::Idle; }
    bool SlidingOut() const { return phase_ == Phase::SlidingOut; }
    const std::string& Title() const { return title_; }
    const std::string& Html() const { return html_; }
    int RemainingMs() const { return slideRemainingMs_; }
    int TotalMs() const { return slideTotalMs_; }
    std::size_t Pending() const { return pending_.size(); }

private:
    void Start(const std::string& title, const std::string& html, int delayMs, int slideMs, std::uint32_t now);

    Phase phase_ = Phase::Idle;
    std::uint32_t lastTickTime_ = 0;
    int slideRemainingMs_ = 0;
    int slideTotalMs_ = 0;
    int delayMs_ = 0;
    std::string title_;
    std::string html_;
    /// New tips at the front, the next one from the back.
    std::deque<Tip> pending_;
};
