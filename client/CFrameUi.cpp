/*
 * Forwards the frame's user-interface requests to the dialogs, browsers and guide windows given at
 * construction, which must outlive this object; the pet bars are reached through their current
 * instance instead.
 */
#include "client/CFrameUi.h"

#include "client/CClientBrowsers.h"
#include "client/CClientDialogs.h"
#include "client/CClientGuideWindows.h"
#include "client/CClientPetBars.h"

CFrameUi::CFrameUi(CClientDialogs& dialogs, CClientBrowsers& browsers, CClientGuideWindows& guideWindows)
    : dialogs_(dialogs), browsers_(browsers), guideWindows_(guideWindows)
{
}

CFrameUi::~CFrameUi() = default;

void CFrameUi::ShowLoginDialog()
{
    dialogs_.ShowLoginDialog();
}

void CFrameUi::HideMainMenu()
{
    browsers_.HideMainMenu();
}

void CFrameUi::HideLoginToTray()
{
    dialogs_.HideLoginToTray();
}

void CFrameUi::PlaceAskAbovePet()
{
    guideWindows_.PlaceAskAbovePet();
}

void CFrameUi::HidePetBars()
{
    // Skipped when no pet bars are running.
    if (CClientPetBars* bars = CClientPetBars::Current())
        bars->HideShortcutBar();
}

bool CFrameUi::PlaceShapeMessageAbovePet(bool force)
{
    return guideWindows_.PlaceShapeMessageAbovePet(force);
}
