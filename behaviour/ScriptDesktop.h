#pragma once
#include <OgreVector.h>

#include <functional>

/// What the script host needs of the desktop and of the pet's main window. The client may install
/// its own; tests install a recording fake.
class ScriptDesktop
{
public:
    virtual ~ScriptDesktop() = default;
    /// Width and height of the desktop window's rectangle; (0, 0) when there is no desktop.
    virtual Ogre::Vector2 DesktopWindowSize() = 0;
    /// Width and height of the primary screen in pixels; (0, 0) when there is no screen.
    virtual Ogre::Vector2 ScreenSize() = 0;
    /// Asks the pet's main window to close (WM_USER+100).
    virtual void PostExitRequest() = 0;
};

/// The desktop of the X server in $DISPLAY and the pet window reached through its message socket.
class X11ScriptDesktop : public ScriptDesktop
{
public:
    /// `screenSize` answers ScreenSize (the client passes the same source its window moves check against,
    /// so that scripts and the sequence player agree on more than one monitor); unset, the X root window.
    explicit X11ScriptDesktop(std::function<Ogre::Vector2()> screenSize = {});

    Ogre::Vector2 DesktopWindowSize() override;
    Ogre::Vector2 ScreenSize() override;
    void PostExitRequest() override;

private:
    std::function<Ogre::Vector2()> screenSize_;
};
