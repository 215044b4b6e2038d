#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// What the notification-area icon shows and whether it is in the tray: the icon, the tooltip, the last
/// balloon, the animation's frames and where it stands. No toolkit: the tray window acts on its answers.
/// Icons are resource ids (0: no picture).
class CTrayModel
{
public:
    static constexpr std::size_t kTooltipBytes = 127;
    static constexpr std::size_t kBalloonTextBytes = 255;
    static constexpr std::size_t kBalloonTitleBytes = 63;

    /// The icon as first given; it is not in the tray until Added(true).
    void Create(const std::string& tooltip, int icon, bool hidden);
    /// The tray host took the icon (or refused it): shown, or hidden, removed and pending.
    void Added(bool ok);
    /// The icon went from the tray (its host ended, or the client removes it).
    void Removed();
    /// A tray host appeared: true when the icon is to be added again (it is pending and not hidden).
    bool ShouldReadd() const { return pending_ && !userHidden_; }

    /// Each returns true when the tray is to be told now; false while the icon is not shown (the value is
    /// kept and shown when the icon comes back).
    bool SetIcon(int icon);
    bool SetTooltip(const std::string& text);
    void SetBalloon(const std::string& text, const std::string& title, unsigned seconds);

    /// Replaces the animation's frames.
    void SetIconList(const std::vector<int>& icons) { iconList_ = icons; }
    /// Starts cycling through the frames (stopping a running cycle first); false with no frames.
    /// `seconds` <= 0 runs until stopped.
    bool Animate(int seconds, std::int64_t nowSeconds);
    /// One timer tick: stops a cycle that ran past its length, else shows the next frame (the first tick
    /// shows the second frame). False when no cycle runs.
    bool OnAnimationTimer(std::int64_t nowSeconds);
    /// Ends the cycle and shows again the icon that was shown when it started; false when none ran.
    bool StopAnimation();

    bool Animating() const { return animating_; }
    int Icon() const { return icon_; }
    const std::string& Tooltip() const { return tooltip_; }
    const std::string& BalloonText() const { return balloonText_; }
    const std::string& BalloonTitle() const { return balloonTitle_; }
    unsigned BalloonMs() const { return balloonMs_; }
    bool Hidden() const { return hidden_; }
    bool Pending() const { return pending_; }
    const std::vector<int>& IconList() const { return iconList_; }
    int AnimationIndex() const { return animationIndex_; }

private:
    int icon_ = 0;
    std::string tooltip_;
    std::string balloonText_;
    std::string balloonTitle_;
    unsigned balloonMs_ = 0;
    bool hidden_ = true;
    bool removed_ = true;
    bool pending_ = false;
    bool userHidden_ = false;

    std::vector<int> iconList_;
    bool animating_ = false;
    int animationIndex_ = 0;
    std::int64_t animationStart_ = 0;
    int animationSeconds_ = 0;
    /// The picture shown when the cycle started, kept by its id so it is still there to show again.
    int savedIcon_ = 0;
    bool hasSavedIcon_ = false;
};
