#pragma once
#include "behaviour/ScriptDesktop.h"

#include <functional>

/// The desktop of the X server in $DISPLAY, as the client hands it to the script host; the exit request goes
/// to the pet window through its message socket.
class X11ScriptDesktop : public PetWindowScriptDesktop
{
public:
    /// `screenSize` answers ScreenSize (the client passes the same source its window moves check against,
    /// so that scripts and the sequence player agree on more than one monitor); unset, the X root window.
    /// `exitRequest`, when set, takes the scripts' exit request in place of the window socket (the client's
    /// own queue, which keeps a request made before the pet window exists).
    explicit X11ScriptDesktop(std::function<Ogre::Vector2()> screenSize = {}, std::function<void()> exitRequest = {});

    Ogre::Vector2 DesktopWindowSize() override;
    Ogre::Vector2 ScreenSize() override;
    void PostExitRequest() override;

private:
    std::function<Ogre::Vector2()> screenSize_;
    std::function<void()> exitRequest_;
};
