#include "app/client/CInteractiveUi.h"

#include "app/client/CClientDialogs.h"

#include "app/walk/CWindowTopMove.h"

void CInteractiveUi::StartWindowTopWalk()
{
    CWindowTopMove::Instance().SetActive(true);
}

void CInteractiveUi::RaiseLoginDialog()
{
    if (dialogs_)
        dialogs_->RaiseLoginDialog();
}
