#pragma once
#include <string>

/// Which users a statistics upload request selects: ids in [idMin, idMax] (-1 open), id modulo `modulo`
/// equal to `remainder` (modulo -1: any), gender (-1: any), user name (empty: any).
struct StatisticsFilter
{
    int idMin = -1;
    int idMax = -1;
    int modulo = -1;
    int remainder = 0;
    int gender = -1;
    std::string name;
};

/// What URL-protocol commands reach besides the message bus: the script host and the pet, the dialogs, the
/// settings, the network client, the statistics log and the program itself. Called on the render thread.
class IProtocolHost
{
public:
    virtual ~IProtocolHost() = default;

    /// Whether `name` is a function the content scripts defined (never one of the interpreter's own).
    virtual bool IsScriptFunction(const std::string& name) = 0;
    /// Hands the script event to the pet's state machine, which calls the function of that name.
    virtual void RaiseScriptEvent(const std::string& function) = 0;
    /// Calls the script function with the pet, and with `param` when it is not null.
    virtual void CallScript(const std::string& function, const std::string* param) = 0;

    virtual void HideMainMenu() = 0;
    /// Sets the main-menu dialog topmost, then not topmost, then restores it.
    virtual void BringMainMenuToFront() = 0;
    virtual void ShowParticleEditor() = 0;
    virtual void SlideOutTip() = 0;
    virtual void ShowConsole(bool shown) = 0;
    /// Logs in with these credentials through the login dialog, as the current account of the settings.
    virtual void Login(const std::string& name, const std::string& password) = 0;

    /// Sets or clears the settings' growth pause and updates the tray icon.
    virtual void SetPauseGrowth(bool paused) = 0;
    /// Connection state 3, to be re-initialised by the network handler.
    virtual void SetConnectionState(int state) = 0;
    /// Appends a line to the statistics log.
    virtual void WriteStatistics(const std::string& text) = 0;
    /// Uploads the statistics log when the current user matches the filter.
    virtual void UploadStatistics(const StatisticsFilter& filter) = 0;
    /// Puts the current toy's physics body back to its start.
    virtual void ResetToyBody() = 0;

    /// The client's own version, four numbers joined by dots.
    virtual std::string VersionString() = 0;
    /// The folder the installer updater lives in and starts from.
    virtual std::string WorkDirectory() = 0;
    /// Runs the close sequence.
    virtual void RequestExit() = 0;
};
