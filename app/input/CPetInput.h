#pragma once
#include "app/input/IPetInputUi.h"
#include "app/input/IWindowStateQuery.h"

#include <cstdint>
#include <functional>
#include <memory>

class CMessageSystem;
class CSystemSetting;
class IPetWindowHost;

/// Turns the user's mouse and keys on the pet window, and the window's own movements, into the pet's
/// interaction: dragging, clicks, the Ctrl touch, catching and letting go, the right-click menu, turning the
/// pet with the arrow keys, the desktop edges, and setting a let-go pet down on another window's top edge.
/// Nearly everything ends as a message on the bus. Render thread only.
class CPetInput
{
public:
    /// What the handling reads from and does to the rest of the client. Pointers are not owned and must
    /// outlive the handler; an empty function or null pointer is skipped.
    struct Context
    {
        CMessageSystem* bus = nullptr;
        CSystemSetting* settings = nullptr;
        IPetWindowHost* window = nullptr;
        HWND petWindow = 0;
        std::function<bool()> toyActive;
        std::function<bool()> loggedIn;
        std::function<bool()> guideRunning;
        /// Seconds of the last frame that updated the pet.
        std::function<float()> lastFrameTime;
        /// Turns the pet's node about its own Y axis.
        std::function<void(float radians)> turnPet;
        /// The pet was set down on this window's top edge (the window-top walk takes its edges).
        std::function<void(const RECT& window)> onSetDown;
    };

    static constexpr int kCatchDistance = 8;
    static constexpr std::uint32_t kTouchMs = 500;
    static constexpr std::uint32_t kHoverMs = 30;
    static constexpr double kSnapShare = 0.4;

    enum CursorMode
    {
        ModeNone = 0,
        ModeDragging = 1,
        ModeTouching = 2
    };

    explicit CPetInput(Context context);
    ~CPetInput();

    void SetUi(std::unique_ptr<IPetInputUi> ui) { ui_ = std::move(ui); }
    void SetWindowStates(std::unique_ptr<IWindowStateQuery> states) { states_ = std::move(states); }
    Context& GetContext() { return context_; }

    /// Mouse messages 0x200 to 0x20E; always true.
    bool OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    /// Keyboard messages; false after Esc or Q.
    bool OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    /// The window moved: has the pet reached or left a desktop edge?
    void OnMove();
    void OnMouseHover();
    void OnMouseLeave();
    /// True once when the cursor has rested on the window for the hover time since the last request.
    bool HoverDue(std::uint32_t nowMs);
    /// The bring-back command: no drag goes on.
    void CancelDrag() { dragging_ = false; }

    /// The area around the pet's feet inside a window rectangle.
    static RECT BodyRect(const RECT& window);

    int GetCursorMode() const { return cursorMode_; }
    bool IsDragging() const { return dragging_; }
    bool IsCaught() const { return caught_; }
    bool IsAtBorder() const { return atBorder_; }
    int GetBorderSide() const { return borderSide_; }

private:
    void OnMouseMove(WPARAM wParam, int x, int y);
    void OnLeftDown(WPARAM wParam, int x, int y);
    void OnLeftUp(WPARAM wParam);
    void EndDrag();
    void SnapToEdge();
    void SetDownOnWindowTop();
    void Post(int id);
    void Post(int id, int a, int b);
    void SetCursor(IPetInputUi::Cursor cursor);
    std::uint32_t Now() const;

    Context context_;
    std::unique_ptr<IPetInputUi> ui_;
    std::unique_ptr<IWindowStateQuery> states_;

    int cursorMode_ = ModeNone;
    bool dragging_ = false;
    bool caught_ = false;
    bool atBorder_ = false;
    bool hoverPosted_ = true;
    int borderSide_ = 0;
    int dragDistance_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    RECT dragRect_;
    POINT dragCursor_;
    std::uint32_t touchStart_ = 0;
    /// The left button went down with Ctrl held: only such a press can end in a touch.
    bool touchPressed_ = false;
    bool hoverArmed_ = false;
    std::uint32_t hoverRequested_ = 0;
};
