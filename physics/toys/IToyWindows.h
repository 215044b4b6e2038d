#pragma once
#include <string>

/// The small windows around a game: the toy console, the toy cover and the settings dialog's size
/// controls, plus where the pet window and the taskbar are. The defaults do nothing (no windows yet).
class IToyWindows
{
public:
    virtual ~IToyWindows() = default;
    virtual int PetWindowX() const { return 0; }
    virtual int PetWindowY() const { return 0; }
    virtual int ScreenWidth() const { return 0; }
    virtual int ScreenHeight() const { return 0; }
    /// The top of the taskbar; 0 when it is at the top or absent.
    virtual int TaskbarTop() const { return 0; }
    virtual int ConsoleWidth() const { return 0; }
    virtual int ConsoleHeight() const { return 0; }
    /// Moves the console, brings it to the top and shows it without activating it.
    virtual void ShowConsoleAt(int x, int y)
    {
        (void)x;
        (void)y;
    }
    virtual void HideConsole() {}
    /// Which toy the console explains next: the class and the name of the toy that starts (the fetch game's
    /// class plays the ball, the disk and the cube).
    virtual void SetConsoleToy(const std::string& className, const std::string& toyName)
    {
        (void)className;
        (void)toyName;
    }
    /// Shows the cover for that many seconds at (x, y), topmost.
    virtual void ShowCover(float seconds, int x, int y)
    {
        (void)seconds;
        (void)x;
        (void)y;
    }
    virtual void LockSizeControls() {}
    virtual void UnlockSizeControls() {}
};
