#pragma once
#include "platform/PetWindowNames.h"
#include "platform/WinTypes.h"

#include <functional>
#include <string>

/// System services: the program's version, the install root ("work directory"), screen geometry, the two
/// application messages to the main window, and the check whether the server demands a newer version.
class CSystem
{
public:
    /// Posts a message to the main window's queue; installed by the window layer.
    using WindowPoster = std::function<bool(UINT, WPARAM, LPARAM)>;
    /// The screen size in pixels; installed by the window layer (the default asks the X server).
    using ScreenSize = std::function<void(int& width, int& height)>;
    /// The main window's screen rectangle.
    using WindowRect = std::function<RECT()>;
    /// The desktop's work area (the screen less its panels); empty when the desktop names none.
    using WorkArea = std::function<RECT()>;

    /// Reads the version, takes the work directory from `currentDirectory`, and runs the update check
    /// against `jumpServer` (scheme, host and port, no trailing '/').
    CSystem(const std::string& currentDirectory, const std::string& jumpServer);

    /// The program-wide instance: current directory of the process, jump server from the environment
    /// (TUMBLEKIN_JUMP_SERVER) or the built-in address.
    static CSystem& Instance();

    std::string GetVersionString() const { return version_; }
    std::string GetWorkDirectory() const { return workDirectory_; }
    const std::string& GetJumpServer() const { return jumpServer_; }

    void SetMainWindow(HWND window, WindowPoster poster, WindowRect rect);
    HWND GetMainWindow() const { return mainWindow_; }
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
    /// WM_USER+100: the main window runs its close sequence.
    bool PostExitRequest();
    /// WM_USER+101: the main window tells the scripts that the login failed.
    bool PostLoginFailed();

    void SetScreenSize(ScreenSize provider) { screenSize_ = std::move(provider); }
    /// The default reads the root window's _NET_WORKAREA for the current desktop.
    void SetWorkArea(WorkArea provider) { workArea_ = std::move(provider); }
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    void GetMainWindowRect(int* x, int* y, int* width, int* height) const;
    /// The strip of the screen that a panel takes beside the work area: below, above, left or right of it,
    /// in that order of preference; empty when the work area is the whole screen or unknown.
    void GetTaskbarRect(RECT* out) const;

    void CheckForUpdate();
    bool IsUpdateNeeded() const { return needUpdate_; }
    bool IsUpdateCheckOk() const { return checkOk_; }

    int major() const { return major_; }
    int minor() const { return minor_; }
    int build() const { return build_; }
    int revision() const { return revision_; }

private:
    HWND mainWindow_ = 0;
    WindowPoster poster_;
    WindowRect windowRect_;
    ScreenSize screenSize_;
    WorkArea workArea_;
    int major_ = 0, minor_ = 0, build_ = 0, revision_ = 0;
    std::string version_;
    std::string workDirectory_;
    std::string jumpServer_;
    bool needUpdate_ = false;
    bool checkOk_ = true;
};

/// Splits "a.b.c.d" (at least three dots; each part read like atoi). False, nothing written, otherwise.
bool SplitVersionText(const std::string& text, int* a, int* b, int* c, int* d);

constexpr UINT WM_HL_CLOSE = hl::PetWindow::kCloseRequest;
constexpr UINT WM_HL_LOGIN_FAILED = hl::PetWindow::kLoginFailed;
