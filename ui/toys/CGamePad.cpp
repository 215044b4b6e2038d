/*
 * Builds the game pad from kButtons and tracks held directions in keyState_, with slots 0 to 3 for
 * directions and slot 4 for hidden. OnCommand sets a direction on its button's press and clears it
 * on its click. The event filter clears it on the other ways the mouse lets go. The show, hide and
 * activation handlers keep the hidden slot current and release every direction.
 */
#include "ui/toys/CGamePad.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "ui/toys/ToyArtwork.h"

#include <QEvent>

namespace
{
struct PadButton
{
    int id;
    int strip; // second image-list slot
    QPoint pos;
    const char* caption;
};
const PadButton kButtons[] = {
    {CGamePad::kUp, 0, {57, 41}, "▲"},
    {CGamePad::kDown, 1, {57, 108}, "▼"},
    {CGamePad::kLeft, 2, {25, 75}, "◀"},
    {CGamePad::kRight, 3, {89, 75}, "▶"},
    {CGamePad::kStop, ToyArtwork::kStopStrip, {135, 108}, ToyArtwork::kStopCaption},
};
} // namespace

CGamePad::CGamePad()
{
    CDialogImages& images = Artwork();
    picture_ = ToyArtwork::PadPicture(images.Background(ToyArtwork::kPadBackground));
    SetUpToolSkin(&picture_, 1, 3);
    for (const PadButton& b : kButtons)
    {
        CPetBitmapButton* button = AddButton(b.id, images.SecondStrip(b.strip), b.pos, QString::fromUtf8(b.caption));
        button->SetImages(0, 2, 1); // pressed third, hover second, as on the console
        // Only the four direction buttons are filtered; kStop maps to -1.
        if (KeyOf(b.id) >= 0)
            button->installEventFilter(this);
    }
    // The pad starts hidden, and showEvent clears this slot.
    keyState_[kKeyHidden] = 1; // made hidden
}

int CGamePad::KeyOf(int id)
{
    switch (id)
    {
    case kUp:
        return kKeyUp;
    case kDown:
        return kKeyDown;
    case kLeft:
        return kKeyLeft;
    case kRight:
        return kKeyRight;
    default:
        return -1;
    }
}

bool CGamePad::IsKeyDown(int index) const
{
    // An index outside 0 to 4 reads as not held.
    return index >= 0 && index < static_cast<int>(keyState_.size()) && keyState_[index] > 0;
}

void CGamePad::OnCommand(int id, int code)
{
    if (id == kStop)
    {
        // The press of stop does nothing, so the pad hides once per click.
        if (code == kClicked) // once per click
            hide();
        return;
    }
    const int key = KeyOf(id);
    if (key < 0)
        return;
    if (code == kPressed)
        keyState_[key] = 1;
    else if (code == kClicked)
        keyState_[key] = 0;
}

bool CGamePad::eventFilter(QObject* watched, QEvent* event)
{
    // A release outside the button never clicks it: the direction must end all the same.
    const int key = KeyOf(watched->objectName().mid(7).toInt());
    if (key >= 0)
    {
        switch (event->type())
        {
        case QEvent::MouseButtonRelease:
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::FocusOut:
            keyState_[key] = 0;
            break;
        default:
            break;
        }
    }
    return CPetToolWindow::eventFilter(watched, event);
}

void CGamePad::ReleaseAll()
{
    // Only the four direction slots are cleared; the hidden slot is left as it was.
    for (int key = kKeyUp; key <= kKeyRight; ++key)
        keyState_[key] = 0;
}

void CGamePad::showEvent(QShowEvent* event)
{
    keyState_[kKeyHidden] = 0;
    CPetToolWindow::showEvent(event);
}

void CGamePad::hideEvent(QHideEvent* event)
{
    ReleaseAll();
    // Directions are released before the pad reads as hidden, so a poll never sees a held
    // direction on a hidden pad.
    keyState_[kKeyHidden] = 1;
    CPetToolWindow::hideEvent(event);
}

void CGamePad::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        ReleaseAll(); // another window took the mouse and the keyboard
    CPetToolWindow::changeEvent(event);
}
