/*
 * The shortcut bar under the pet. The constructor adds one skinned button per kButtons row.
 * ShowNearPet shows it under the pet window, raises it and then the pet, and starts a 2000 ms
 * check timer. Each mouse move over the bar restarts that timer. When it fires, CheckCursor hides
 * the bar if the cursor is over neither the bar nor the pet. A click posts the row's command to
 * the pet window and hides the bar, unless the guide's filter takes it. SetButtonFlash keeps the
 * last flashed name, so a later off call stops that button.
 */
#include "ui/shortcut/CShortcutDlg.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTimerEvent>

// Each row gives the control id, the x position, the caption, the artwork strip and the command
// posted to the pet.
const CShortcutDlg::ButtonRow CShortcutDlg::kButtons[5] = {
    {2019, 3, "主食", 8, 40125},    {2020, 26, "饮料", 14, 40126},  {2021, 50, "清洁", 9, 40032},
    {2022, 79, "健康 ", 12, 40035}, {2023, 103, "购物", 11, 40030},
};

CShortcutDlg::CShortcutDlg(Context context) : context_(std::move(context))
{
    CDialogImages& art = Artwork();
    SetUpToolSkin(art.Background(kBackgroundSlot), 1, 2);
    StandUnderPet(context_, 20, 25);
    for (const ButtonRow& row : kButtons)
    {
        CPetBitmapButton* button =
            AddButton(row.id, art.FirstStrip(row.strip), QPoint(row.x, 1), QString::fromUtf8(row.caption));
        button->SetImages(0, 1, 2, 3);
    }
    // Tracking sends mouseMoveEvent without a button held, so merely hovering over the bar keeps
    // restarting the hide check.
    setMouseTracking(true);
}

CShortcutDlg::~CShortcutDlg() = default;

QPoint CShortcutDlg::Cursor() const
{
    return context_.cursor ? context_.cursor() : QCursor::pos();
}

// A hide request is ignored while the cursor is on the bar, so the bar stays as the cursor moves
// from the pet onto it.
void CShortcutDlg::ShowNearPet(HWND pet, bool show)
{
    SetPetWindow(pet);
    if (!show)
    {
        if (!frameGeometry().contains(Cursor()))
            hide();
        return;
    }
    // If the bar was not shown under the pet, nothing is raised and no check starts.
    if (!ShowUnderPet())
        return;
    // The bar comes up over whatever stood there, and the pet over the bar's top edge that it overlaps.
    BringToTop();
    if (context_.raisePet)
        context_.raisePet();
    check_.start(kCheckMs, this);
}

// On looks the button up by the given name; off looks it up by the name kept from the last call.
// For example, flashing 饮料 and then calling off with any name stops 饮料 and keeps that new name.
void CShortcutDlg::SetButtonFlash(const std::string& name, bool on)
{
    if (CPetBitmapButton* button = FindButton(on ? name : flashName_))
        button->SetFlash(on);
    flashName_ = name;
    update();
}

// The match is exact, so "健康" without the trailing blank finds nothing.
CPetBitmapButton* CShortcutDlg::FindButton(const std::string& name) const
{
    for (const ButtonRow& row : kButtons)
        if (name == row.caption)
            return ControlAs<CPetBitmapButton>(row.id);
    return nullptr;
}

void CShortcutDlg::OnCommand(int id, int code)
{
    // One command per click: the press alone does nothing (it used to post a second command at the release).
    if (code != kClicked)
        return;
    for (const ButtonRow& row : kButtons)
    {
        if (row.id != id)
            continue;
        // While a guide task runs, the guide alone decides what the click means.
        if (context_.filterInput && context_.filterInput(id) != 0)
            return;
        // Without a pet window no command is posted, but the bar still hides.
        if (context_.postCommand && PetWindow())
            context_.postCommand(PetWindow(), row.command);
        hide();
        return;
    }
}

void CShortcutDlg::CheckCursor()
{
    const QPoint cursor = Cursor();
    QRect pet;
    const bool overPet = PetRect(pet) && pet.contains(cursor);
    if (!overPet && !frameGeometry().contains(cursor))
        hide();
}

// Restarting pushes the hide check 2000 ms past the latest move.
void CShortcutDlg::mouseMoveEvent(QMouseEvent* event)
{
    check_.start(kCheckMs, this);
    CPetToolWindow::mouseMoveEvent(event);
}

void CShortcutDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == check_.timerId())
        CheckCursor();
    else
        CPetToolWindow::timerEvent(event);
}
