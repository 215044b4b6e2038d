#pragma once
#include <string>

/// What the menu commands change or ask outside the settings and the message bus: the network client,
/// the user guide, the bath, the frame listener and the user's browser. Render thread only.
class IMenuCommandHost
{
public:
    virtual ~IMenuCommandHost() = default;

    virtual bool IsLoggedIn() = 0;
    /// The network client's connection state (3 while it reconnects).
    virtual int ConnectionState() = 0;
    virtual void SendPetAction(int code) = 0;
    /// Redraws the tray icon from the settings and the pet record.
    virtual void SelectTrayIcon() = 0;
    /// The pet record's working flag (the cached record while logged out).
    virtual bool PetWorking() = 0;

    virtual bool GuideRunning() = 0;
    /// The command the guide waits for: the menu item it makes flash (no command id when none was drawn).
    virtual void GuideSetMenuCommand(int command) = 0;
    /// Non-zero when a guide task consumed or refused the command.
    virtual int GuideFilterInput(int command) = 0;
    virtual void GuideStop() = 0;

    virtual bool PetBathing() = 0;

    /// False when no frame listener runs; the frame operations then do nothing.
    virtual bool HasFrame() = 0;
    virtual void PlaceOnDesktop() = 0;
    virtual void SetTopmost(bool topmost) = 0;
    virtual void CancelDrag() = 0;
    virtual void RequestExit() = 0;

    /// Opens a page in the user's browser.
    virtual void OpenInBrowser(const std::string& url) = 0;
};
