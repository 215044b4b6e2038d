/*
 * Adapts the pet window's widget and the current frame listener to the physics world's window and
 * owner interfaces; the frame listener is fetched on every call, so each method copes with it
 * being gone.
 */
#include "client/CPhysicsClientLink.h"

#include "app/frame/HLFrameListener.h"

#include <QCursor>
#include <QWidget>

CPhysicsClientLink::CPhysicsClientLink(QWidget* window, HWND handle, std::function<HLFrameListener*()> frame)
    : window_(window), handle_(handle), frame_(std::move(frame))
{
}

bool CPhysicsClientLink::ClientRect(RECT& rect) const
{
    if (!window_)
        return false;
    rect = RECT{0, 0, window_->width(), window_->height()};
    return true;
}

bool CPhysicsClientLink::CursorInClient(POINT& point) const
{
    if (!window_)
        return false;
    // The global cursor mapped into widget coordinates, which lie outside the client rectangle
    // when the cursor is off the window.
    const QPoint p = window_->mapFromGlobal(QCursor::pos());
    point.x = p.x();
    point.y = p.y();
    return true;
}

void CPhysicsClientLink::ClearWindowDrag()
{
    if (HLFrameListener* frame = frame_())
        frame->Input().CancelDrag();
}

bool CPhysicsClientLink::OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HLFrameListener* frame = frame_();
    return frame ? frame->OnMouseMessage(window, message, wParam, lParam) : true;
}
