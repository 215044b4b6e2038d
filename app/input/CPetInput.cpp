/*
 * Keeps the pet window's pointer state between mouse and key messages and turns it into bus
 * messages: a left press without Ctrl starts a drag that moves the window with the pointer, one
 * with Ctrl starts a touch, and the release ends either. The drag adds up pointer travel and posts
 * a catch once it passes kCatchDistance; ending a caught drag posts a release and looks for a
 * window top to set the pet on. OnMove tracks whether the pet's body rectangle has crossed a
 * desktop edge, which the release snap and the hover notice depend on. Collaborators come from the
 * context and are skipped when absent.
 */
#include "app/input/CPetInput.h"

#include "app/input/CWindowTopSearch.h"
#include "app/input/X11WindowStateQuery.h"
#include "app/settings/CSystemSetting.h"
#include "app/window/IPetWindowHost.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/RectUtil.h"
#include "platform/Services.h"
#include "platform/desktop/IDesktopQuery.h"

#include <cstdlib>

namespace
{
constexpr int kMenuLoggedIn = 2035;
constexpr int kMenuLoggedOut = 130;
constexpr WPARAM kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr WPARAM kVkEscape = 0x1B;
constexpr WPARAM kVkQ = 'Q';
constexpr float kTurnPerSecond = 10.f;
// The single-precision 1.8 the body rectangle's top is cut by.
constexpr float kTopDivisor = 1.8f;

// An unset function counts as false.
bool Call(const std::function<bool()>& f)
{
    return f && f();
}
} // namespace

CPetInput::CPetInput(Context context) : context_(std::move(context)) {}

CPetInput::~CPetInput() = default;

std::uint32_t CPetInput::Now() const
{
    // Without a clock service the time is 0, so a Ctrl press never lasts long enough to post a
    // touch.
    hl::IClock* clock = hl::Services::current().clock;
    return clock ? clock->nowMs() : 0;
}

void CPetInput::Post(int id)
{
    if (context_.bus)
        context_.bus->PostNoParams(id);
}

void CPetInput::Post(int id, int a, int b)
{
    if (context_.bus)
        context_.bus->Post(id, "%d%d", a, b);
}

void CPetInput::SetCursor(IPetInputUi::Cursor cursor)
{
    if (ui_)
        ui_->SetCursor(cursor);
}

bool CPetInput::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Coordinates are client-relative, taken from lParam; every message reports itself handled.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message)
    {
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, x, y);
        break;
    case WM_LBUTTONDOWN:
        OnLeftDown(wParam, x, y);
        break;
    case WM_LBUTTONUP:
        OnLeftUp(wParam);
        break;
    case WM_LBUTTONDBLCLK:
        Post(Msg::DoubleClickPet);
        break;
    case WM_MBUTTONDBLCLK:
        Post(Msg::MiddleDoubleClick);
        break;
    case WM_RBUTTONDOWN:
        Post(Msg::RightButtonDown);
        if (ui_)
            ui_->ShowPopupMenu(x, y, Call(context_.loggedIn) ? kMenuLoggedIn : kMenuLoggedOut);
        break;
    default:
        break;
    }
    return true;
}

void CPetInput::OnMouseMove(WPARAM wParam, int x, int y)
{
    if (cursorMode_ == ModeNone)
        SetCursor(IPetInputUi::NormalCursor);
    else if (cursorMode_ == ModeTouching)
        SetCursor(IPetInputUi::TouchCursor);

    // Only the left button alone counts as a drag step; no buttons, or several together, offer the
    // shortcut bar unless a toy runs or the pet sits at an edge.
    const WPARAM buttons = wParam & kButtons;
    if (buttons == MK_LBUTTON)
    {
        if (cursorMode_ == ModeTouching)
            SetCursor(IPetInputUi::TouchCursor);
        // Travel is the sum of the x and y steps since the last move. Example: a move from (10,
        // 10) to (13, 15) adds 3 + 5 = 8, not yet past kCatchDistance; any further step posts
        // CatchPet and restarts the count.
        dragDistance_ += std::abs(lastX_ - x) + std::abs(lastY_ - y);
        if (cursorMode_ == ModeDragging)
        {
            SetCursor(IPetInputUi::DragCursor);
            if (!caught_ && dragDistance_ > kCatchDistance)
            {
                Post(Msg::CatchPet);
                caught_ = true;
                dragDistance_ = 0;
            }
        }
    }
    else if (buttons != MK_RBUTTON && buttons != MK_MBUTTON)
    {
        if (!Call(context_.toyActive) && !atBorder_)
            Post(Msg::ShowShortcutBar);
    }

    // Holding Ctrl keeps the window in place; otherwise it follows the pointer in screen
    // coordinates, offset from where the press was.
    if (dragging_ && !(wParam & MK_CONTROL) && context_.window)
    {
        POINT cursor;
        // When the desktop cannot report the pointer, its position is rebuilt from the client
        // coordinates and the window's current rectangle.
        if (!IDesktopQuery::Current().CursorPosition(cursor))
        {
            const RECT now = context_.window->WindowRect();
            cursor.x = now.left + x;
            cursor.y = now.top + y;
        }
        // Example: pressed at screen (120, 80) with the window's corner at (100, 50); the pointer
        // at (150, 90) moves the window to (130, 60).
        context_.window->Move(static_cast<int>(dragRect_.left + cursor.x - dragCursor_.x),
                              static_cast<int>(dragRect_.top + cursor.y - dragCursor_.y));
        if (ui_)
            ui_->FollowDraggedPet();
    }
    lastX_ = x;
    lastY_ = y;
    // The hover notice of the window system: one WM_MOUSEHOVER once the cursor rests for the hover time.
    hoverArmed_ = true;
    hoverRequested_ = Now();
}

void CPetInput::OnLeftDown(WPARAM wParam, int x, int y)
{
    // A click activates the window it lands on: the keys (the arrows, Ctrl, Esc and Q) then reach the pet.
    if (ui_)
        ui_->Activate();
    // Ctrl at the press decides touch or drag for the whole gesture; a touch neither captures the
    // pointer nor moves the window.
    if (wParam & MK_CONTROL)
    {
        cursorMode_ = ModeTouching;
        touchStart_ = Now();
        touchPressed_ = true;
        SetCursor(IPetInputUi::TouchCursor);
    }
    else
    {
        touchPressed_ = false;
        SetCursor(IPetInputUi::DragCursor);
        if (context_.window)
            dragRect_ = context_.window->WindowRect();
        // Where the press was, from the press itself: a busy client takes the press late, when the pointer may
        // already be on its way, and the pet would trail the pointer by that much through the whole drag.
        dragCursor_.x = dragRect_.left + x;
        dragCursor_.y = dragRect_.top + y;
        if (ui_)
            ui_->SetCapture(true);
        dragging_ = true;
        cursorMode_ = ModeDragging;
        // BodyClick carries the press's client coordinates.
        Post(Msg::BodyClick, x, y);
    }
    Post(Msg::LeftButtonDown);
}

void CPetInput::OnLeftUp(WPARAM wParam)
{
    if (wParam & MK_CONTROL)
    {
        // Only a press that started the touch can end in one; a drag begun without Ctrl still ends here.
        if (touchPressed_ && Now() - touchStart_ > kTouchMs)
            Post(Msg::TouchPet);
        if (dragging_)
            EndDrag();
        cursorMode_ = ModeTouching;
    }
    else
    {
        SetCursor(IPetInputUi::NormalCursor);
        // Without Ctrl the release always ends the drag and snaps to an edge when OnMove found
        // one; with Ctrl the mode stays touching because Ctrl is still down.
        EndDrag();
        cursorMode_ = ModeNone;
        SnapToEdge();
    }
    touchPressed_ = false;
    Post(Msg::LeftButtonUp);
}

void CPetInput::EndDrag()
{
    if (ui_)
        ui_->SetCapture(false);
    dragging_ = false;
    // Only a drag that became a catch posts ReleasePet and looks for a window top.
    if (caught_)
    {
        Post(Msg::ReleasePet);
        SetDownOnWindowTop();
        caught_ = false;
    }
}

void CPetInput::SnapToEdge()
{
    // Only sides 1 and 2 snap; the window then hangs out by kSnapShare of its width. Example: a
    // 200-wide window on side 1 goes to left -80; on side 2 its left goes to the desktop's right
    // minus 80.
    if (!context_.window || (borderSide_ != 1 && borderSide_ != 2))
        return;
    const RECT r = context_.window->WindowRect();
    const long width = r.right - r.left;
    const long beyond = static_cast<long>(kSnapShare * width);
    const long left =
        borderSide_ == 1 ? -beyond : static_cast<long>(context_.window->DesktopRect().right - kSnapShare * width);
    context_.window->Move(static_cast<int>(left), static_cast<int>(r.top));
    dragRect_ = context_.window->WindowRect();
}

void CPetInput::SetDownOnWindowTop()
{
    if (!context_.window)
        return;
    // Without a query from SetWindowStates the X11 one is created on first use.
    if (!states_)
        states_ = std::make_unique<X11WindowStateQuery>();
    const RECT pet = context_.window->WindowRect();
    // Foot positions come from the size preset; without settings preset 2 is used.
    const PetFootPositions feet = PetFootPositions::ForPreset(context_.settings ? context_.settings->sizePreset : 2);
    const auto found =
        CWindowTopSearch::Find(IDesktopQuery::Current().TopLevelWindows(), context_.petWindow, pet, feet, *states_);
    if (!found)
        return;
    const POINT to = CWindowTopSearch::SetDownPosition(pet, found->rect, feet);
    // The move goes through the bus, so it happens when the interactive handler takes MoveWindow,
    // ahead of AttachToWindowTop.
    Post(Msg::MoveWindow, static_cast<int>(to.x), static_cast<int>(to.y));
    Post(Msg::AttachToWindowTop);
    if (context_.onSetDown)
        context_.onSetDown(found->rect);
    if (context_.bus)
        context_.bus->Post(Msg::ConsoleLine, "%s%s", "touch", "light yellow");
}

bool CPetInput::OnKeyMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_KEYUP)
    {
        // Any key release resets the cursor and mode, even one with Ctrl still held.
        SetCursor(IPetInputUi::NormalCursor);
        cursorMode_ = ModeNone;
        return true;
    }
    if (message != WM_KEYDOWN)
        return true;
    switch (wParam)
    {
    case VK_CONTROL:
        SetCursor(IPetInputUi::TouchCursor);
        cursorMode_ = ModeTouching;
        return true;
    case kVkEscape:
    case kVkQ:
        // Esc and Q return false whether or not the abort question is shown.
        if (ui_ && Call(context_.guideRunning) && Call(context_.loggedIn))
            ui_->AskAbortGuide();
        return false;
    case VK_LEFT:
    case VK_RIGHT:
        if (context_.turnPet)
        {
            // The turn is a rate scaled by the last frame's time: a 0.05 s frame turns by 0.5
            // radians; with no frame time it turns by 0.
            const float dt = context_.lastFrameTime ? context_.lastFrameTime() : 0.f;
            context_.turnPet((wParam == VK_LEFT ? -kTurnPerSecond : kTurnPerSecond) * dt);
        }
        return true;
    default:
        return true;
    }
}

RECT CPetInput::BodyRect(const RECT& window)
{
    // Example: a 300 by 180 window at (0, 0) gives a body from left 100, top 100 (180 / 1.8) to
    // right 150, bottom 135.
    const long width = window.right - window.left;
    const long height = window.bottom - window.top;
    RECT body;
    body.left = window.left + width / 3;
    body.top = window.top + static_cast<long>(static_cast<float>(height) / kTopDivisor);
    body.right = window.right - width / 2;
    body.bottom = window.bottom - height / 4;
    return body;
}

void CPetInput::OnMove()
{
    if (!context_.window)
        return;
    const RECT body = BodyRect(context_.window->WindowRect());
    const RECT desktop = context_.window->DesktopRect();
    // Reaching an edge is judged by ClassifyRectRelation, which also sets borderSide_; leaving
    // needs the whole body back inside the desktop.
    if (!atBorder_)
    {
        if (ClassifyRectRelation(body, desktop, &borderSide_))
        {
            atBorder_ = true;
            Post(Msg::TouchBorder);
        }
    }
    else if (RectContains(desktop, body))
    {
        atBorder_ = false;
        borderSide_ = 0;
        Post(Msg::LeaveBorder);
    }
}

void CPetInput::OnMouseHover()
{
    hoverArmed_ = false;
    // OverBorder is posted once per stay at an edge; hoverPosted_ starts true, so the first one
    // needs a mouse-leave at the edge before it.
    if (atBorder_ && !hoverPosted_)
    {
        Post(Msg::OverBorder);
        hoverPosted_ = true;
    }
}

void CPetInput::OnMouseLeave()
{
    hoverArmed_ = false;
    if (atBorder_)
        hoverPosted_ = false;
    // While the drag holds the capture the button-up releases the pet; the pointer leaving the window's
    // shape (the pet moves under it while carried) does not.
    if (caught_ && !dragging_)
    {
        Post(Msg::ReleasePet);
        caught_ = false;
    }
}

bool CPetInput::HoverDue(std::uint32_t nowMs)
{
    // The unsigned difference stays right across clock wrap-around. Example: requested at 1000, a
    // check at 1029 gives false and one at 1030 gives true, after which it stays false until the
    // next move rearms it.
    if (!hoverArmed_ || nowMs - hoverRequested_ < kHoverMs)
        return false;
    hoverArmed_ = false;
    return true;
}
