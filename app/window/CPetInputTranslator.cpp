/*
 * Turns the pet window's Qt mouse, wheel, key, leave and close events into Windows-style window
 * messages. Translate switches on the event type; mouse buttons are found in a button table, keys
 * in a key table or the letter and digit ranges, and held buttons with Shift and Control are
 * packed into the MK_ flags of wParam. Events with no counterpart give an empty optional.
 */
#include "app/window/CPetInputTranslator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <array>

namespace
{
// One row per Qt button, with its press, release and double-click messages.
struct ButtonMessages
{
    Qt::MouseButton button;
    UINT down, up, doubleClick;
};

// Any other button finds no row, so Mouse returns nothing for it.
constexpr std::array<ButtonMessages, 3> kButtons{{
    {Qt::LeftButton, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {Qt::RightButton, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {Qt::MiddleButton, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
}};

struct KeyCode
{
    int qtKey;
    int virtualKey;
};

constexpr int kVkEscape = 0x1B;

// Only these keys, letters and digits produce messages.
constexpr std::array<KeyCode, 6> kKeys{{
    {Qt::Key_Escape, kVkEscape},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Control, VK_CONTROL},
}};

// Alt has no flag here and is not reported.
WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    return state;
}

// Coordinates are truncated to int and packed x low, y high in 16 bits each.
LPARAM Point(const QPointF& p)
{
    return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

std::optional<hl::WindowMessage> Mouse(const QMouseEvent& e)
{
    hl::WindowMessage m;
    m.wParam = KeyState(e.buttons(), e.modifiers());
    m.lParam = Point(e.position());
    // A move names no single button; the held ones travel in wParam only.
    if (e.type() == QEvent::MouseMove)
    {
        m.message = WM_MOUSEMOVE;
        return m;
    }
    // Translate sends only press, release, double-click and move here, so whatever is neither
    // press nor release is a double-click.
    for (const ButtonMessages& b : kButtons)
    {
        if (b.button != e.button())
            continue;
        m.message = e.type() == QEvent::MouseButtonPress     ? b.down
                    : e.type() == QEvent::MouseButtonRelease ? b.up
                                                             : b.doubleClick;
        return m;
    }
    return std::nullopt;
}

std::optional<hl::WindowMessage> Key(const QKeyEvent& e)
{
    // The loop does not stop at a match; the table holds each Qt key once.
    int virtualKey = 0;
    for (const KeyCode& k : kKeys)
        if (k.qtKey == e.key())
            virtualKey = k.virtualKey;
    // Letters and digits share their codes with the virtual keys.
    if ((e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) || (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9))
        virtualKey = e.key();
    // Zero stands for a key with no mapping.
    if (virtualKey == 0)
        return std::nullopt;
    hl::WindowMessage m;
    m.message = e.type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
    m.wParam = static_cast<WPARAM>(virtualKey);
    // A repeat count of 1; for an auto-repeat, bit 30 marks the key as already down.
    m.lParam = e.isAutoRepeat() ? 0x40000001 : 1;
    return m;
}
} // namespace

std::optional<hl::WindowMessage> CPetInputTranslator::Translate(const QEvent& event)
{
    switch (event.type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return Mouse(static_cast<const QMouseEvent&>(event));
    case QEvent::Wheel:
    {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        hl::WindowMessage m;
        m.message = WM_MOUSEWHEEL;
        // The step goes through a signed 16-bit value so a negative one fills the high word as
        // two's complement: -120 becomes 0xFF88.
        const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(wheel.angleDelta().y()));
        m.wParam = (static_cast<WPARAM>(delta) << 16) | KeyState(wheel.buttons(), wheel.modifiers());
        m.lParam = Point(wheel.globalPosition()); // the wheel reports screen coordinates
        return m;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Key(static_cast<const QKeyEvent&>(event));
    // Leave and close carry nothing but the message itself.
    case QEvent::Leave:
    {
        hl::WindowMessage m;
        m.message = WM_MOUSELEAVE;
        return m;
    }
    case QEvent::Close:
    {
        hl::WindowMessage m;
        m.message = WM_CLOSE;
        return m;
    }
    // Every other event type has no window message.
    default:
        return std::nullopt;
    }
}
