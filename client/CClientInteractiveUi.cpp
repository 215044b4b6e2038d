/*
 * Routes the interactive handler's tray balloon to the running menus' tray icon; without running
 * menus nothing shows.
 */
#include "client/CClientInteractiveUi.h"

#include "client/CClientMenus.h"

void CClientInteractiveUi::ShowTrayBalloon(const std::string& text, const std::string& title)
{
    // No balloon icon, ten seconds.
    if (CClientMenus* menus = CClientMenus::Current())
        menus->Tray().ShowBalloon(text, title, 0, 10);
}
