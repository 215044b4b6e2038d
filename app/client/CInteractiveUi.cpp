#include "app/client/CInteractiveUi.h"

#include "app/walk/CWindowTopMove.h"

void CInteractiveUi::StartWindowTopWalk()
{
    CWindowTopMove::Instance().SetActive(true);
}
