#pragma once
#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

#include <vector>

/// The toy cover: an animated cloud of dust, 650 x 320 in a per-pixel-transparent topmost window, shown
/// for a moment over the pet while its window changes size at the start and the end of a game.
class CToyCover : public QWidget
{
public:
    static constexpr int kFrameMilliseconds = 83;

    CToyCover();

    /// Shows the cover without activating it for that many seconds (milliseconds truncated), from the
    /// first frame; while it is already showing nothing changes, so the time is not lengthened.
    void ShowFor(float seconds);
    void MoveTo(int x, int y);

    bool IsAnimating() const { return animating_; }
    int CurrentFrame() const { return currentFrame_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    /// The hide timer's period in milliseconds (0 when it does not run).
    int HideAfter() const { return hideTimer_.isActive() ? hideAfter_ : 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    /// A press on the cover does nothing, and it does not reach the pet beneath either.
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<QPixmap> frames_;
    int currentFrame_ = 0;
    int shownFrame_ = 0;
    bool animating_ = false;
    QBasicTimer frameTimer_;
    QBasicTimer hideTimer_;
    int hideAfter_ = 0;
};
