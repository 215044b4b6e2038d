/*
 * Gives the toys the geometry of the pet window, the screen and the taskbar, and shows or hides
 * the toy console and toy cover windows that it owns. Positions are read from the system service
 * on each call and never cached. The size locks reach the settings dialog through a supplied
 * function.
 */
#include "app/client/CToyWindowsLink.h"

#include "app/system/CSystem.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "ui/CSetupDlg.h"
#include "ui/toys/CToyConsole.h"
#include "ui/toys/CToyCover.h"

// The console's button tires the toy through the bus, as every other way of ending a game does.
CToyWindowsLink::CToyWindowsLink(std::function<CSetupDlg*()> setupDialog)
    : console_(std::make_unique<CToyConsole>([] { CMessageSystem::Instance().PostNoParams(Msg::TireToy); })),
      cover_(std::make_unique<CToyCover>()), setupDialog_(std::move(setupDialog))
{
}

void CToyWindowsLink::LockSizeControls()
{
    // The settings dialog is fetched through the function on every call; a missing function or a
    // null dialog skips the lock.
    if (CSetupDlg* setup = setupDialog_ ? setupDialog_() : nullptr)
        setup->LockSizeControls();
}

void CToyWindowsLink::UnlockSizeControls()
{
    if (CSetupDlg* setup = setupDialog_ ? setupDialog_() : nullptr)
        setup->UnlockSizeControls();
}

CToyWindowsLink::~CToyWindowsLink() = default;

int CToyWindowsLink::PetWindowX() const
{
    int x = 0;
    // Null pointers mark the outputs not wanted, so only the left edge is filled in.
    CSystem::Instance().GetMainWindowRect(&x, nullptr, nullptr, nullptr);
    return x;
}

int CToyWindowsLink::PetWindowY() const
{
    int y = 0;
    CSystem::Instance().GetMainWindowRect(nullptr, &y, nullptr, nullptr);
    return y;
}

int CToyWindowsLink::ScreenWidth() const
{
    return CSystem::Instance().GetScreenWidth();
}

int CToyWindowsLink::ScreenHeight() const
{
    return CSystem::Instance().GetScreenHeight();
}

int CToyWindowsLink::TaskbarTop() const
{
    // The rectangle starts zeroed, so the result is 0 if the call leaves it untouched.
    RECT taskbar{};
    CSystem::Instance().GetTaskbarRect(&taskbar);
    return static_cast<int>(taskbar.top);
}

int CToyWindowsLink::ConsoleWidth() const
{
    return console_->GetWidth();
}

int CToyWindowsLink::ConsoleHeight() const
{
    return console_->GetHeight();
}

void CToyWindowsLink::ShowConsoleAt(int x, int y)
{
    console_->ShowAt(x, y);
}

void CToyWindowsLink::HideConsole()
{
    console_->hide();
}

void CToyWindowsLink::ShowCover(float seconds, int x, int y)
{
    // The cover is moved before it is shown, so it never appears at its old place.
    cover_->MoveTo(x, y);
    cover_->ShowFor(seconds);
}
