#pragma once
#include "app/input/IPetInputUi.h"

class QWidget;

/// The pet window's cursor and mouse capture through the toolkit. The menu, the guide question and the
/// dialogs that follow the pet belong to the user interface and are left to it.
class CQtPetInputUi : public IPetInputUi
{
public:
    /// The window outlives this object (the application deletes the frame listener first).
    explicit CQtPetInputUi(QWidget& window) : window_(window) {}

    void SetCursor(Cursor cursor) override;
    void SetCapture(bool capture) override;
    void Activate() override;
    void ShowPopupMenu(int, int, int) override {}
    void FollowDraggedPet() override {}
    void AskAbortGuide() override {}

private:
    QWidget& window_;
};
