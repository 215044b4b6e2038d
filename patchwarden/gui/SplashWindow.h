#pragma once
#include <QImage>
#include <QWidget>
#include <atomic>
#include <vector>

namespace hl
{
/// The animated splash shown while the content is checked and the client loads. A click hides it and ends the wait
/// for the client; with "-direct" it never shows and ends the wait at once.
class SplashWindow : public QWidget
{
public:
    SplashWindow(bool direct, std::atomic<bool>& done);
    /// Shows the splash (or, when direct, only sets done).
    void Start();
    int FrameIndex() const { return frameIndex_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool direct_;
    std::atomic<bool>& done_; ///< the second stage's flag; it outlives this window
    std::vector<QImage> frames_;
    int frameIndex_ = 0;
    int shown_ = 0;
    int timer_ = 0;
};
} // namespace hl
