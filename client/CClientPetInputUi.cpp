/*
 * Sends the pet window's right-click menu and its drags to the running menus and bars, skipping
 * each one that does not exist.
 */
#include "client/CClientPetInputUi.h"

#include "client/CClientMenus.h"
#include "client/CClientPetBars.h"

void CClientPetInputUi::ShowPopupMenu(int x, int y, int menuId)
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->ShowPetMenu(x, y, menuId);
}

void CClientPetInputUi::FollowDraggedPet()
{
    // The base drag handling runs before the bar hides.
    CQtPetInputUi::FollowDraggedPet();
    if (CClientPetBars* bars = CClientPetBars::Current())
        bars->HideShortcutBar();
}
