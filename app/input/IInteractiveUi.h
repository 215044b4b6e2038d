#pragma once
#include <string>

/// The dialogs and desktop services the interactive handler calls.
class IInteractiveUi
{
public:
    virtual ~IInteractiveUi() = default;
    /// The shortcut bar next to the pet; `hoverShow` is true when the cursor brought it.
    virtual void ShowShortcutBar(bool hoverShow) = 0;
    virtual void SlideTipIn() = 0;
    /// The main-menu browser loads the URL; with `toFront` the dialog is also shown and raised.
    virtual void NavigateMainMenu(const std::string& url, bool toFront) = 0;
    /// The login dialog comes out of the tray, or is raised above the other windows when already out.
    virtual void RaiseLoginDialog() = 0;
    /// A balloon without icon at the tray icon for ten seconds.
    virtual void ShowTrayBalloon(const std::string& text, const std::string& title) = 0;
    /// The pet walks along the window top it was set down on.
    virtual void StartWindowTopWalk() = 0;
};
