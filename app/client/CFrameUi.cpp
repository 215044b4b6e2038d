/*
 * Passes the frame loop's UI requests on: login calls go to the dialogs held by reference, and the
 * rest go to whatever browser or guide windows are current, each skipped when none exist.
 */
#include "app/client/CFrameUi.h"

#include "app/client/CClientBrowsers.h"
#include "app/client/CClientDialogs.h"
#include "app/client/CClientGuideWindows.h"

CFrameUi::CFrameUi(CClientDialogs& dialogs) : dialogs_(dialogs) {}

CFrameUi::~CFrameUi() = default;

void CFrameUi::ShowLoginDialog()
{
    dialogs_.ShowLoginDialog();
}

void CFrameUi::HideMainMenu()
{
    if (CClientBrowsers* browsers = CClientBrowsers::Current())
        browsers->HideMainMenu();
}

void CFrameUi::HideLoginToTray()
{
    dialogs_.HideLoginToTray();
}

void CFrameUi::PlaceAskAbovePet()
{
    if (CClientGuideWindows* guide = CClientGuideWindows::Current())
        guide->PlaceAskAbovePet();
}

bool CFrameUi::PlaceShapeMessageAbovePet(bool force)
{
    CClientGuideWindows* guide = CClientGuideWindows::Current();
    // False when no guide windows are current; otherwise it is the guide's own answer.
    return guide && guide->PlaceShapeMessageAbovePet(force);
}
