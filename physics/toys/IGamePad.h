#pragma once

/// The on-screen game pad that steers the car and the helicopter. Buttons: 0 up, 1 down, 2 left, 3 right,
/// 4 the pad has been hidden. The default has no window: no button is ever down.
class IGamePad
{
public:
    virtual ~IGamePad() = default;
    virtual bool IsKeyDown(int button) const
    {
        (void)button;
        return false;
    }
    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    /// Moves the pad, brings it to the top and shows it without activating it.
    virtual void ShowAt(int x, int y)
    {
        (void)x;
        (void)y;
    }
    virtual void Hide() {}
};
