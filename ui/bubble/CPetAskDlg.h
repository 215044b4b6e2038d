#pragma once
#include "ui/browser/TipGeometry.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

/// The ask bubble: an animated picture in a per-pixel-alpha window just above the pet. The user guide shows it
/// at the start of a task; the user answers by clicking it, which hides it. UI thread only.
class CPetAskDlg : public QWidget
{
public:
    /// The animation's fixed step, whatever the frames' own delays.
    static constexpr int kStepMs = 83;

    struct Context
    {
        /// The pet's render window; none until SetPetWindow.
        std::function<ScreenRect()> petWindow;
        /// The desktop; the primary screen's when not set.
        std::function<ScreenRect()> desktop;
        /// The frames of the animation; our own artwork when empty.
        std::vector<QImage> frames;
    };

    explicit CPetAskDlg(Context context, QWidget* parent = nullptr);
    ~CPetAskDlg() override;

    void SetPetWindow(std::function<ScreenRect()> petWindow) { context_.petWindow = std::move(petWindow); }
    /// Places the bubble above the pet; false while it is hidden (or no pet window is known).
    bool PlaceAbovePet();
    /// True while the bubble is shown; the guide's first step ends when it turns false.
    bool IsAnimating() const { return animating_; }

    /// One animation step: the frame selected by the previous step goes on screen and the next is selected.
    void Step();
    unsigned FrameCount() const { return static_cast<unsigned>(context_.frames.size()); }
    /// The frame on screen now, and the one the next step shows.
    unsigned ShownFrame() const { return shownFrame_; }
    unsigned CurrentFrame() const { return currentFrame_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenRect Desktop() const;

    Context context_;
    QTimer timer_;
    unsigned currentFrame_ = 0;
    unsigned shownFrame_ = 0;
    bool animating_ = false;
};
