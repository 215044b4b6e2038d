#pragma once
#include <string>

/// The dialogs the menu commands open. Every call comes from the render thread, inside the pet window's
/// message handling; the modal ones stop the frames while they are open.
class IMenuDialogs
{
public:
    virtual ~IMenuDialogs() = default;
    /// The modal "please log in" notice; true when the user chose to log in.
    virtual bool LoginNotify() = 0;
    /// The options dialog, shown without taking the focus.
    virtual void ShowSetup() = 0;
    /// The about box, modal.
    virtual void ShowAbout() = 0;
    /// The exit dialog, modal; 1 when the user confirms.
    virtual int ShowExit() = 0;
    /// The login dialog, coming out of the tray with its animation (not restored to its old place).
    virtual void ShowLoginFromTray() = 0;
    /// The client's own message box with an empty title: mode 0 one button, mode 1 OK and Cancel.
    /// True when the user confirmed.
    virtual bool ShowMessage(const std::string& text, int mode) = 0;
};
