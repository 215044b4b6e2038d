#pragma once
#include "platform/WinTypes.h"
#include "skin/CSkinDialog.h"

#include <QRect>

#include <functional>

class CDialogImages;

/// A small tool window beside the pet (the bath bar, the shortcut bar, the game pad, the toy console): a
/// frameless topmost tool window that stays out of the taskbar, painted with the dialogs' artwork and cut
/// with rounded corners. The bars stand under the pet window; the toy panels stand where the toy puts them.
class CPetToolWindow : public CSkinDialog
{
public:
    /// How a bar finds the pet window and the desktop. Empty members find no window, size preset 0 and the
    /// primary screen.
    struct PetAnchor
    {
        /// The window's rectangle on the desktop; false when there is no such window.
        std::function<bool(HWND, QRect&)> windowRect;
        /// The settings' window-size preset (0, 1 or 2).
        std::function<int()> sizePreset;
        /// The desktop's rectangle; the primary screen's when empty.
        std::function<QRect()> desktop;
    };

    ~CPetToolWindow() override;

    /// Moves the bar under the pet; false while it is hidden or has no pet window.
    bool PlaceNearPet();
    HWND PetWindow() const { return petWindow_; }

    /// Moves the window to (x, y) in the size it was made with.
    void MoveTo(int x, int y);
    /// Raises the window over the other topmost windows without activating, moving or resizing it.
    void BringToTop();
    /// Moves, shows without activating, raises.
    void ShowAt(int x, int y);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

protected:
    CPetToolWindow();

    /// The dialogs' artwork, loaded.
    static CDialogImages& Artwork();
    /// The background (shared, not owned) with `extra` pixels each way, the rounded corners, and the window
    /// centred over the screen until it is placed.
    void SetUpToolSkin(const QPixmap* background, int extra, int corner);
    /// Where the bar stands under the pet: `overlap` pixels (plus 20 a size preset) over the pet window's
    /// bottom edge and `shiftLeft` pixels left of its centre.
    void StandUnderPet(PetAnchor anchor, int overlap, int shiftLeft);
    void SetPetWindow(HWND pet) { petWindow_ = pet; }
    /// A hidden bar is placed under the pet before it is mapped, so it never flashes up where it stood before,
    /// and shown without taking the keyboard; false when it was already showing.
    bool ShowUnderPet();
    /// Moves the window under the pet; false without a pet window.
    bool PlaceUnderPet();
    QRect Desktop() const;
    /// The pet window's rectangle; false without a pet window.
    bool PetRect(QRect& pet) const;

private:
    PetAnchor anchor_;
    int overlap_ = 0;
    int shiftLeft_ = 0;
    HWND petWindow_ = 0;
    int width_ = 0;
    int height_ = 0;
};
