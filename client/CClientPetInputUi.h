#pragma once
#include "app/input/CQtPetInputUi.h"

/// The pet window's input handling with the client's right-click menu.
class CClientPetInputUi : public CQtPetInputUi
{
public:
    using CQtPetInputUi::CQtPetInputUi;
    void ShowPopupMenu(int x, int y, int menuId) override;
    /// The shortcut bar goes while the pet is dragged.
    void FollowDraggedPet() override;
};
