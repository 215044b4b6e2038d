/*
 * Reads a window's title: first the UTF-8 _NET_WM_NAME property, then WM_NAME through XFetchName
 * when the first gives nothing.
 */
#include "testsupport/X11WindowTitle.h"

#include <X11/Xatom.h>

std::string X11WindowTitle(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title;
    // The length counts 32-bit units, so at most 4096 bytes of title are read; for 8-bit data,
    // count is the number of bytes.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    // An empty _NET_WM_NAME also falls back to WM_NAME.
    if (title.empty())
    {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
        {
            title = name;
            XFree(name);
        }
    }
    return title;
}
