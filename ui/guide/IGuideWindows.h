#pragma once
#include <string>

/// The windows the user guide points the user at: the ask bubble, the shaped message window, the main-menu
/// window, the shortcut bar, the pet's context menu and the highlight frame around the pet. Every call comes
/// from the user-interface thread.
class IGuideWindows
{
public:
    virtual ~IGuideWindows() = default;

    // Ask bubble.
    virtual void PlaceAskAbovePet() = 0;
    /// Places every popup that follows the pet above it.
    virtual void PlacePopupsAbovePet() = 0;
    virtual void ShowAsk() = 0;
    virtual void HideAsk() = 0;
    /// True while the bubble is shown or animating.
    virtual bool IsAskAnimating() = 0;

    /// Loads the HTML into the shaped message window and shows it.
    virtual void ShowHtmlMessage(const std::string& html) = 0;
    /// Puts the message window away without telling anyone it was read.
    virtual void HideMessage() = 0;
    virtual void ShowMainMenu() = 0;
    virtual void HideShortcutBar() = 0;
    /// Flashes the shortcut-bar button of that name; ("", false) stops any flashing.
    virtual void SetShortcutFlash(const std::string& name, bool on) = 0;
    /// Highlights the context-menu item with that text; ("", false) switches the highlight off.
    virtual void SetMenuHighlight(const std::string& name, bool on) = 0;

    // The red frame drawn around the pet.
    virtual void BuildHighlightFrame() = 0;
    virtual void ShowHighlightFrame(bool shown) = 0;

    /// A warning box (caption, text); it must not block the caller's frame.
    virtual void ShowWarning(const std::string& caption, const std::string& text) = 0;
};
