#pragma once
#include <OgreVector.h>

/// What the script host needs of the desktop and of the pet's main window. The client hands in the desktop
/// of its window system; tests install a recording fake.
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

/// The desktop until the client hands in its own: no screen to measure, while the exit request still reaches
/// the pet window through its message socket.
class PetWindowScriptDesktop : public ScriptDesktop
{
public:
    Ogre::Vector2 DesktopWindowSize() override { return Ogre::Vector2::ZERO; }
    Ogre::Vector2 ScreenSize() override { return Ogre::Vector2::ZERO; }
    void PostExitRequest() override;
};
