/*
 * Forwards the interactive handler's requests to the dialogs, browser windows and pet bars it
 * holds by reference. The window-top walk goes through the process-wide CWindowTopMove instance
 * instead.
 */
#include "client/CInteractiveUi.h"

#include "client/CClientBrowsers.h"
#include "client/CClientDialogs.h"
#include "client/CClientPetBars.h"

#include "app/walk/CWindowTopMove.h"

void CInteractiveUi::StartWindowTopWalk()
{
    CWindowTopMove::Instance().SetActive(true);
}

void CInteractiveUi::RaiseLoginDialog()
{
    dialogs_.RaiseLoginDialog();
}

void CInteractiveUi::SlideTipIn()
{
    browsers_.StartTipSlideIn();
}

void CInteractiveUi::NavigateMainMenu(const std::string& url, bool toFront)
{
    browsers_.NavigateMainMenu(url, toFront);
}

void CInteractiveUi::ShowShortcutBar(bool show)
{
    bars_.ShowShortcutBar(show);
}
