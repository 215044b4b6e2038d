#pragma once
#include <X11/Xlib.h>

#include <string>

/// A window's title as the window manager shows it: _NET_WM_NAME (UTF-8) when set, else WM_NAME; empty when
/// the window has neither.
std::string X11WindowTitle(Display* display, Window window);
