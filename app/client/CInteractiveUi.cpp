/*
 * Hands the interactive handler's UI requests to the current browsers, shortcut bars or dialogs,
 * each skipped when absent, and starts the window-top walk directly.
 */
#include "app/client/CInteractiveUi.h"

#include "app/client/CClientBrowsers.h"
#include "app/client/CClientDialogs.h"
#include "app/client/CClientPetBars.h"

#include "app/walk/CWindowTopMove.h"

void CInteractiveUi::StartWindowTopWalk()
{
    // Only switches the walk on; its edges are set where the pet was set down.
    CWindowTopMove::Instance().SetActive(true);
}

void CInteractiveUi::RaiseLoginDialog()
{
    if (dialogs_)
        dialogs_->RaiseLoginDialog();
}

void CInteractiveUi::SlideTipIn()
{
    if (CClientBrowsers* browsers = CClientBrowsers::Current())
        browsers->StartTipSlideIn();
}

void CInteractiveUi::NavigateMainMenu(const std::string& url, bool toFront)
{
    if (CClientBrowsers* browsers = CClientBrowsers::Current())
        browsers->NavigateMainMenu(url, toFront);
}

void CInteractiveUi::ShowShortcutBar(bool show)
{
    if (CClientPetBars* bars = CClientPetBars::Current())
        bars->ShowShortcutBar(show);
}
