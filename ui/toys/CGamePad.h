#pragma once
#include "ui/toolwindow/CPetToolWindow.h"

#include <QPixmap>

#include <array>

/// The game pad: four direction buttons and a stop button, with which the user steers the toy car and the
/// toy helicopter. The toy polls which directions are held. A direction is held from the press on its
/// button until the mouse lets go of it in any way: a release anywhere, the pad hidden or deactivated, the
/// button disabled. The stop button hides the pad, which the toy reads as "end the game".
class CGamePad : public CPetToolWindow
{
public:
    enum ButtonId
    {
        kStop = 1112,
        kUp = 1114,
        kRight = 1115,
        kDown = 1116,
        kLeft = 1117,
    };
    enum Key
    {
        kKeyUp = 0,
        kKeyDown = 1,
        kKeyLeft = 2,
        kKeyRight = 3,
        kKeyHidden = 4,
    };

    CGamePad();

    /// True while the direction is held (0 up, 1 down, 2 left, 3 right) or, for 4, while the pad is hidden.
    bool IsKeyDown(int index) const;

protected:
    void OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The key of a direction button, or -1.
    static int KeyOf(int id);
    void ReleaseAll();

    std::array<int, 5> keyState_{};
    QPixmap picture_;
};
