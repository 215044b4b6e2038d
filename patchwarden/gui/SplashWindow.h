#pragma once
#include <QImage>
#include <QWidget>
#include <atomic>
#include <vector>

namespace hl
{
/// The animated splash shown while the content is checked and the client loads. A click (or Escape or Enter while it
/// has the keyboard) hides it and ends the wait for the client; an update under way goes on (its window is where
/// the user ends it). With "-direct" it never shows and ends the wait at once. It stays on top of other programs'
/// windows, but steps aside while a window of this program's own is shown (the update window, a message box, the
/// server chooser), and comes back after.
class SplashWindow : public QWidget
{
public:
    SplashWindow(bool direct, std::atomic<bool>& done);
    ~SplashWindow() override;
    /// Shows the splash (or, when direct, only sets done).
    void Start();
    int FrameIndex() const { return frameIndex_; }
    /// Hides the splash for good and ends the wait for the client.
    void Dismiss();
    /// True while the splash is hidden for another window of the program.
    bool SteppedAside() const { return steppedAside_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Hides the splash while another window of the program is visible, and shows it again after.
    void Reconsider();

    bool direct_;
    std::atomic<bool>& done_; ///< the second stage's flag; it outlives this window
    std::vector<QImage> frames_;
    int frameIndex_ = 0;
    int shown_ = 0;
    int timer_ = 0;
    bool steppedAside_ = false;
    bool reconsidering_ = false; ///< a look at the other windows is queued
};
} // namespace hl
