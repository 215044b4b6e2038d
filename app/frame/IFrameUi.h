#pragma once

/// The dialogs the frame loop and the close sequence show, hide and place.
class IFrameUi
{
public:
    virtual ~IFrameUi() = default;
    /// Shows the login dialog without activating it.
    virtual void ShowLoginDialog() = 0;
    virtual void HideMainMenu() = 0;
    /// The login dialog's close handling: it goes to the tray.
    virtual void HideLoginToTray() = 0;
    /// The ask bubble follows the pet window while it is visible.
    virtual void PlaceAskAbovePet() = 0;
    /// The HTML message window follows the pet window; without force only while visible. False when not placed.
    virtual bool PlaceShapeMessageAbovePet(bool force) = 0;
    /// Do-not-disturb took the pet off the desktop: the bars that stand by it go too.
    virtual void HidePetBars() = 0;
};
