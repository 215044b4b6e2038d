#pragma once
#include <OGRE/OgreFrameListener.h>

#include <QRect>

#include <atomic>
#include <functional>
#include <vector>

class CPetRenderTarget;
class CPetWindow;

/// Ends every engine frame by carrying the rendered picture to the pet window and pumping the toolkit's
/// events, the way the engine's loop pumps the window messages; ends the loop once quitting was asked.
///
/// Only the pet's part of the picture travels: the target is drawn and read back where the scene's visible
/// objects project (or around the pet's last box, drawn again over the projection when the pet left it), the pixels are
/// written into the window's own frame where they changed, and the window repaints that union of the old and the new
/// box alone. A hidden window or a hidden pet costs no read-back.
class CPetFramePresenter : public Ogre::FrameListener
{
public:
    /// target and window outlive the presenter (the application owns all three and removes it first).
    CPetFramePresenter(CPetRenderTarget& target, CPetWindow& window, std::function<bool()> keepRunning);

    /// A pause after each frame while no frame listener paces the loop itself (0: none).
    void SetPauseMs(unsigned ms) { pauseMs_ = ms; }
    /// Called once, when the first frame that shows the pet has been handed to the window.
    void SetFirstFrameHandler(std::function<void()> handler) { firstFrame_ = std::move(handler); }
    /// Reads the frame back, shows it and handles the window's pending events.
    void PresentFrame();

    bool frameEnded(const Ogre::FrameEvent& event) override;

    /// Asks for one line on the standard error with the frames drawn and kept still so far, written at the
    /// next frame. Safe in a signal handler.
    static void AskForCountLine();
    /// Makes SIGUSR1 ask for that line (once; later calls do nothing). The program installs it before anything
    /// else, since the signal's default action ends the process.
    static void InstallCountSignal();

    /// Frames carried to the window (drawn frames only; a still frame carries nothing).
    long CarriedFrames() const { return carried_; }

private:
    void CarryFrame();
    /// Reads area back and clamps it; the box of its visible pixels, in target coordinates.
    QRect ReadArea(const QRect& area);
    /// True when visible pixels (box) reach an edge of the drawn area that is not an edge of the window.
    static bool AtInnerEdge(const QRect& box, const QRect& area, const QRect& whole);

    CPetRenderTarget& target_;
    CPetWindow& window_;
    std::function<bool()> keepRunning_;
    std::function<void()> firstFrame_;
    unsigned pauseMs_ = 0;
    void LogCounts() const;

    std::vector<quint32> pixels_; // the area read back, row after row
    long carried_ = -1;           // the target's drawn frames when the window last got one
    static inline std::atomic<bool> countLineAsked_{false};
};
