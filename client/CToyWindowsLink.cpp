/*
 * Answers the toys' questions about window and screen positions from the system singleton and owns
 * the console and cover windows, which Console() and Cover() make on first use; the mutable
 * pointers let const queries such as ConsoleWidth create them.
 */
#include "client/CToyWindowsLink.h"

#include "app/system/CSystem.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "ui/CSetupDlg.h"
#include "ui/toys/CToyConsole.h"
#include "ui/toys/CToyCover.h"

CToyWindowsLink::CToyWindowsLink(std::function<CSetupDlg*()> setupDialog) : setupDialog_(std::move(setupDialog)) {}

CToyConsole& CToyWindowsLink::Console() const
{
    // The console's button tires the toy through the bus, as every other way of ending a game does.
    if (!console_)
        console_ = std::make_unique<CToyConsole>([] { CMessageSystem::Instance().PostNoParams(Msg::TireToy); });
    return *console_;
}

CToyCover& CToyWindowsLink::Cover() const
{
    if (!cover_)
        cover_ = std::make_unique<CToyCover>();
    return *cover_;
}

void CToyWindowsLink::LockSizeControls()
{
    // Does nothing without a dialog getter or while no settings dialog exists.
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
    // The null outputs ask for the x coordinate alone.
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
    // Zero-initialised before the query fills it.
    RECT taskbar{};
    CSystem::Instance().GetTaskbarRect(&taskbar);
    return static_cast<int>(taskbar.top);
}

int CToyWindowsLink::ConsoleWidth() const
{
    return Console().GetWidth();
}

int CToyWindowsLink::ConsoleHeight() const
{
    return Console().GetHeight();
}

void CToyWindowsLink::ShowConsoleAt(int x, int y)
{
    Console().ShowAt(x, y);
}

void CToyWindowsLink::SetConsoleToy(const std::string& className, const std::string& toyName)
{
    Console().ExplainToy(className, toyName);
}

void CToyWindowsLink::ShowConsole()
{
    CToyConsole& console = Console();
    // Shown first, then raised, so the console is both visible and in front of other windows.
    console.show();
    console.BringToTop();
}

void CToyWindowsLink::HideConsole()
{
    if (console_) // a console never made is hidden already
        console_->hide();
}

void CToyWindowsLink::ShowCover(float seconds, int x, int y)
{
    // Moved before being shown for the given seconds; the first Cover() call creates the window.
    Cover().MoveTo(x, y);
    Cover().ShowFor(seconds);
}
