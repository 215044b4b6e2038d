/*
 * Shows the pet's popup menu through the current menus, if any.
 */
#include "app/client/CClientPetInputUi.h"

#include "app/client/CClientMenus.h"

void CClientPetInputUi::ShowPopupMenu(int x, int y, int menuId)
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->ShowPetMenu(x, y, menuId);
}
