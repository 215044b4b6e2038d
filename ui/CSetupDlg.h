#pragma once
#include "platform/PetWindowNames.h"
#include "skin/CSkinDialog.h"

#include <QImage>

#include <functional>
#include <string>

class CMessageSystem;
class CSystemSetting;
class QCheckBox;
class QComboBox;
class QRadioButton;

/// What the settings dialog works with besides its window. Everything outlives the dialog.
struct SetupDlgContext
{
    CSystemSetting* settings = nullptr;
    CMessageSystem* bus = nullptr;
    std::function<bool()> loggedIn;
    std::function<int()> screenWidth;
    /// Gives the pet window the size (keeping its place) and brings the pet back into view; false when
    /// there is no pet window.
    std::function<bool(int, int)> applyWindowSize;
    /// Sends the pet window a menu command; false when there is no pet window.
    std::function<bool(unsigned)> postCommand;
    /// Refreshes the tray icon (the pause shows there).
    std::function<void()> selectTrayIcon;
    /// The install root (where Patchwarden and Renewhand lie) and the client's version text.
    std::string workDirectory;
    std::string version;
    /// Where the session's autostart entries live; empty: none can be written.
    std::string autostartFolder;
    /// The program's icon for the autostart entry; none: the entry has no icon.
    std::function<QImage()> programIcon;
};

/// The options window: the pet's size, quiet mode while a full-screen program runs, pausing growth, logging
/// in automatically, starting with the computer, asking before exit, sound off, and the installer updater.
/// Every showing reloads the controls from the settings; OK and apply write them back, apply them and save.
class CSetupDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kMinimise = 2067,
        kClose = 2066,
        kOk = 1,
        kCancel = 2078,
        kApply = 2079,
        kAutoSize = 2083,
        kUpdate = 1124,
        kSmall = 2080,
        kMedium = 2081,
        kLarge = 2082,
        kQuietFullScreen = 2046,
        kPauseGrowth = 2049,
        kAutoLogin = 2084,
        kAutostart = 2085,
        kNoRemind = 2086,
        kTimeList = 2087,
        kMute = 1016,
    };
    /// Menu commands posted to the pet window.
    static constexpr unsigned kBringBackCommand = hl::PetWindow::kBringBackCommand;
    static constexpr unsigned kPauseGrowthCommand = 40037;
    /// The autostart entry's file name inside the autostart folder.
    static constexpr const char* kAutostartEntry = "翻滚仔.desktop";
    static constexpr const char* kAutostartIcon = "翻滚仔.png";

    explicit CSetupDlg(SetupDlgContext context, QWidget* parent = nullptr);

    /// The size preset for a screen this wide: small below 1024 pixels, large from 1280, else medium.
    static int PresetForScreenWidth(int width);

    /// Writes the controls back into the settings, applies them and saves the settings file.
    void Apply();
    /// Picks the size for the screen, shows it and applies.
    void AutoSize();
    /// While a toy plays the size controls are locked and OK and apply leave the window size alone.
    void LockSizeControls();
    void UnlockSizeControls();
    bool IsSizeLocked() const { return sizeLocked_; }
    /// Reloads the controls from the settings (what every showing does).
    void LoadControls();
    /// Writes or removes the autostart entry as the settings say.
    void UpdateAutostartShortcut();
    void StartUpdater();
    std::string AutostartPath() const;

    QRadioButton* SizeRadio(int preset) const;
    QCheckBox* Box(int id) const;
    QComboBox* TimeList() const;

protected:
    void OnCommand(int id, int code) override;
    void showEvent(QShowEvent* event) override;
    void reject() override { hide(); }

private:
    SetupDlgContext context_;
    bool sizeLocked_ = false;
};
