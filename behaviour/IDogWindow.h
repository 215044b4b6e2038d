#pragma once

/// The pet's desktop window as the state machine moves it, and the desktop it lives on. The client
/// adapts its pet window to this; tests use a fake.
class IDogWindow
{
public:
    virtual ~IDogWindow() = default;
    /// The window rectangle in screen coordinates.
    virtual void GetRect(int& x, int& y, int& width, int& height) const = 0;
    /// Moves the window's top-left corner, size unchanged, and repaints it.
    virtual void MoveTo(int x, int y) = 0;
    /// The window flag the state machine raises when a sequence starts and when one ends.
    virtual void SetSequenceFlag(bool flag) = 0;
    /// The primary screen in pixels.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    /// The window-size preset of the settings (0, 1 or 2).
    virtual int GetSizePreset() const = 0;
};
