#pragma once
#include "physics/IPhysicsOwner.h"
#include "physics/IPhysicsWindow.h"

#include <functional>

class HLFrameListener;
class QWidget;

/// The pet window and the client's frame listener as the physics world sees them: the client area and the
/// cursor from the toolkit, a held toy stopping the window drag, left drags handed to the frame listener.
class CPhysicsClientLink : public IPhysicsWindow, public IPhysicsOwner
{
public:
    /// window outlives the link; frame gives the current frame listener (it may be gone at teardown).
    CPhysicsClientLink(QWidget* window, HWND handle, std::function<HLFrameListener*()> frame);

    HWND Handle() const override { return handle_; }
    bool ClientRect(RECT& rect) const override;
    bool CursorInClient(POINT& point) const override;

    void ClearWindowDrag() override;
    /// The frame listener has no such block: left drags always go on.
    bool IsMouseForwardBlocked() const override { return false; }
    bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QWidget* window_;
    HWND handle_;
    std::function<HLFrameListener*()> frame_;
};
