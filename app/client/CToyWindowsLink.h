#pragma once
#include "physics/toys/IToyWindows.h"

#include <memory>

class CToyConsole;
class CToyCover;

/// Where the pet window and the screen are, and the toy console and toy cover windows, for the toys. Owns
/// both windows: the registry drops the link before the toolkit goes. The settings dialog's size locks are
/// not joined yet (they do nothing).
class CToyWindowsLink : public IToyWindows
{
public:
    CToyWindowsLink();
    ~CToyWindowsLink() override;

    int PetWindowX() const override;
    int PetWindowY() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    int TaskbarTop() const override;
    int ConsoleWidth() const override;
    int ConsoleHeight() const override;
    void ShowConsoleAt(int x, int y) override;
    void HideConsole() override;
    void ShowCover(float seconds, int x, int y) override;

    CToyConsole& Console() { return *console_; }
    CToyCover& Cover() { return *cover_; }

private:
    std::unique_ptr<CToyConsole> console_;
    std::unique_ptr<CToyCover> cover_;
};
