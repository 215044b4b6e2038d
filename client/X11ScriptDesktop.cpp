#include "client/X11ScriptDesktop.h"

#include <X11/Xlib.h>

namespace
{
/// The size of the default screen's root window; X11 has no separate desktop window, so the root
/// window plays both parts.
Ogre::Vector2 RootWindowSize()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return Ogre::Vector2::ZERO;
    const int screen = DefaultScreen(display);
    const Ogre::Vector2 size(static_cast<float>(DisplayWidth(display, screen)),
                             static_cast<float>(DisplayHeight(display, screen)));
    XCloseDisplay(display);
    return size;
}
} // namespace

X11ScriptDesktop::X11ScriptDesktop(std::function<Ogre::Vector2()> screenSize, std::function<void()> exitRequest)
    : screenSize_(std::move(screenSize)), exitRequest_(std::move(exitRequest))
{
}

void X11ScriptDesktop::PostExitRequest()
{
    if (exitRequest_)
        exitRequest_();
    else
        PetWindowScriptDesktop::PostExitRequest();
}

Ogre::Vector2 X11ScriptDesktop::DesktopWindowSize()
{
    return RootWindowSize();
}

Ogre::Vector2 X11ScriptDesktop::ScreenSize()
{
    if (screenSize_)
        return screenSize_();
    return RootWindowSize();
}
