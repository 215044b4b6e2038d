#pragma once
#include "physics/toys/IToyWindows.h"

#include <functional>
#include <memory>

class CSetupDlg;
class CToyConsole;
class CToyCover;

/// Where the pet window and the screen are, the toy console and toy cover windows, and the settings dialog's
/// size controls, for the toys. Owns both windows: the registry drops the link before the toolkit goes. The
/// windows are made when a toy first needs them, not while the pet is being put on screen.
class CToyWindowsLink : public IToyWindows
{
public:
    /// setupDialog: the settings dialog while it exists, else null.
    explicit CToyWindowsLink(std::function<CSetupDlg*()> setupDialog = {});
    ~CToyWindowsLink() override;

    int PetWindowX() const override;
    int PetWindowY() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    int TaskbarTop() const override;
    int ConsoleWidth() const override;
    int ConsoleHeight() const override;
    void ShowConsoleAt(int x, int y) override;
    void SetConsoleToy(const std::string& className, const std::string& toyName) override;
    /// The console where it stands, in front: a double click on the toy body asks for it.
    void ShowConsole();
    void HideConsole() override;
    void ShowCover(float seconds, int x, int y) override;
    /// The pet window keeps the toy's size while a toy plays: the settings dialog may not change it.
    void LockSizeControls() override;
    void UnlockSizeControls() override;

    CToyConsole& Console() const;
    CToyCover& Cover() const;
    /// Whether the windows were made yet.
    bool HasConsole() const { return console_ != nullptr; }
    bool HasCover() const { return cover_ != nullptr; }

private:
    mutable std::unique_ptr<CToyConsole> console_;
    mutable std::unique_ptr<CToyCover> cover_;
    std::function<CSetupDlg*()> setupDialog_;
};
