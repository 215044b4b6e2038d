#include "ui/bath/CPetBathDlg.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"

#include <utility>

namespace
{
struct ButtonRow
{
    int id;
    int x;
    const char* caption;
    int strip; // first-array artwork slot
};
const ButtonRow kButtons[] = {
    {CPetBathDlg::kShower, 1, "放水", 16},
    {CPetBathDlg::kCleanser, 33, "擦清洁剂", 15},
    {CPetBathDlg::kExit, 65, "退出", 17},
};
} // namespace

CPetBathDlg::CPetBathDlg(Context context) : context_(std::move(context))
{
    CDialogImages& art = Artwork();
    SetUpToolSkin(art.Background(kBackgroundSlot), 1, 2);
    StandUnderPet(context_, 10, 10);
    for (const ButtonRow& row : kButtons)
    {
        CPetBitmapButton* button =
            AddButton(row.id, art.FirstStrip(row.strip), QPoint(row.x, 1), QString::fromUtf8(row.caption));
        // The strips have three looks: normal, pushed, hover; a marked tool shows pushed.
        button->SetImages(0, 1, 2, 2, 1);
    }
}

CPetBathDlg::~CPetBathDlg() = default;

void CPetBathDlg::ShowNearPet(HWND pet, bool show)
{
    SetPetWindow(pet);
    if (!show)
    {
        hide();
        return;
    }
    if (!ShowUnderPet())
        return;
    // The bar overlaps the pet window's bottom: the pet stays above every other window beside it.
    if (context_.raisePet)
        context_.raisePet();
}

void CPetBathDlg::ShowDuringBath(bool show)
{
    if (show && !isVisible())
        ShowWithoutActivating();
    else if (!show && isVisible())
        hide();
}

void CPetBathDlg::Choose(int chosen, int other, char command)
{
    if (context_.bathCommand)
        context_.bathCommand(command);
    for (const auto& [id, selected] : {std::pair{chosen, true}, std::pair{other, false}})
    {
        auto* button = ControlAs<CPetBitmapButton>(id);
        button->SetSelected(selected);
        button->update();
    }
}

void CPetBathDlg::OnCommand(int id, int code)
{
    // One command per click: the press alone does nothing (it used to send a second one at the release).
    if (code != kClicked)
        return;
    switch (id)
    {
    case kShower:
        return Choose(kShower, kCleanser, 'c');
    case kCleanser:
        return Choose(kCleanser, kShower, 'a');
    case kExit:
        if (context_.bathCommand)
            context_.bathCommand('b');
        if (context_.clearActiveWidget)
            context_.clearActiveWidget();
        hide();
        return;
    default:
        return;
    }
}
