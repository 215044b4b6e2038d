/*
 * Lets a test set the cursor, the left-button state and the list of top-level windows by hand,
 * then serves them through the IDesktopQuery interface. The constructor installs the fake and
 * keeps whatever was installed before. The destructor puts that back, so fakes nest and must be
 * destroyed in reverse order of creation.
 */
#pragma once
#include "platform/desktop/IDesktopQuery.h"

#include <map>

/// A desktop a test arranges by hand; installed for the life of the object.
class FakeDesktopQuery : public IDesktopQuery
{
public:
    FakeDesktopQuery() : previous_(IDesktopQuery::Install(this)) {}
    ~FakeDesktopQuery() override { IDesktopQuery::Install(previous_); }

    bool CursorPosition(POINT& point) override
    {
        if (!cursorReadable)
            return false;
        point = cursor;
        return true;
    }
    // Answers only when the button is held and the cursor is readable. In that case it writes the
    // same point as CursorPosition.
    bool CursorWhileLeftHeld(POINT& point) override { return leftHeld && CursorPosition(point); }
    std::vector<DesktopWindowInfo> TopLevelWindows() override { return windows; }
    // Linear search. With duplicate handles the first entry wins, and an unknown handle leaves
    // rect untouched and returns false.
    bool WindowRect(HWND window, RECT& rect) override
    {
        for (const DesktopWindowInfo& info : windows)
        {
            if (info.handle == window)
            {
                rect = info.rect;
                return true;
            }
        }
        return false;
    }

    POINT cursor;
    bool cursorReadable = true;
    bool leftHeld = true;
    std::vector<DesktopWindowInfo> windows;

private:
    IDesktopQuery* previous_;
};
