/*
 * Base for the small frameless topmost windows that stand beside the pet. SetUpToolSkin sizes and
 * masks the window and records that size for MoveTo. StandUnderPet stores the anchor callbacks and
 * offsets, and SetPetWindow stores the handle; placing under the pet fails until both are set.
 * PlaceUnderPet asks PetBarGeometry::UnderPet for the position.
 */
#include "ui/toolwindow/CPetToolWindow.h"

#include "skin/CDialogImages.h"
#include "skin/PetBarGeometry.h"
#include "skin/SkinStyle.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

CPetToolWindow::CPetToolWindow()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

CPetToolWindow::~CPetToolWindow() = default;

CDialogImages& CPetToolWindow::Artwork()
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    return art;
}

void CPetToolWindow::SetUpToolSkin(const QPixmap* background, int extra, int corner)
{
    SetUpSkin(background, extra);
    setMask(SkinStyle::RoundedRegion(rect(), corner, corner));
    // MoveTo reuses this size, so later resizes do not change where or how large it is placed.
    width_ = width();
    height_ = height();
    CentreOverParent();
}

void CPetToolWindow::StandUnderPet(PetAnchor anchor, int overlap, int shiftLeft)
{
    anchor_ = std::move(anchor);
    overlap_ = overlap;
    shiftLeft_ = shiftLeft;
}

QRect CPetToolWindow::Desktop() const
{
    if (anchor_.desktop)
        return anchor_.desktop();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

bool CPetToolWindow::PetRect(QRect& pet) const
{
    // False when the handle or the callback is missing, or the callback finds no window; `pet` is
    // then not to be used.
    return petWindow_ && anchor_.windowRect && anchor_.windowRect(petWindow_, pet);
}

bool CPetToolWindow::PlaceNearPet()
{
    return isVisible() && PlaceUnderPet();
}

bool CPetToolWindow::PlaceUnderPet()
{
    QRect pet;
    if (!PetRect(pet))
        return false;
    const int preset = anchor_.sizePreset ? anchor_.sizePreset() : 0;
    // The total overlap is the preset times 20 plus `overlap_`; preset 2 with overlap 10 gives 50.
    move(PetBarGeometry::UnderPet(pet, size(), Desktop(), preset * 20 + overlap_, shiftLeft_).topLeft());
    update();
    return true;
}

bool CPetToolWindow::ShowUnderPet()
{
    if (isVisible())
        return false;
    // The result is ignored: without a pet window the bar shows where it last stood.
    PlaceUnderPet();
    ShowWithoutActivating();
    return true;
}

void CPetToolWindow::MoveTo(int x, int y)
{
    setGeometry(x, y, width_, height_);
    update();
}

void CPetToolWindow::BringToTop()
{
    raise();
}

void CPetToolWindow::ShowAt(int x, int y)
{
    MoveTo(x, y);
    ShowWithoutActivating();
    BringToTop();
}
