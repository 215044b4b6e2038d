#pragma once
#include <OGRE/OgreFrameListener.h>

#include <QImage>

#include <functional>

class CPetRenderTarget;
class CPetWindow;

/// Ends every engine frame by carrying the rendered picture to the pet window and pumping the toolkit's
/// events, the way the engine's loop pumps the window messages; ends the loop once quitting was asked.
class CPetFramePresenter : public Ogre::FrameListener
{
public:
    /// target and window outlive the presenter (the application owns all three and removes it first).
    CPetFramePresenter(CPetRenderTarget& target, CPetWindow& window, std::function<bool()> keepRunning);

    /// A pause after each frame while no frame listener paces the loop itself (0: none).
    void SetPauseMs(unsigned ms) { pauseMs_ = ms; }
    /// Reads the frame back, shows it and handles the window's pending events.
    void PresentFrame();

    bool frameEnded(const Ogre::FrameEvent& event) override;

private:
    CPetRenderTarget& target_;
    CPetWindow& window_;
    std::function<bool()> keepRunning_;
    unsigned pauseMs_ = 0;
    QImage frame_;
};
