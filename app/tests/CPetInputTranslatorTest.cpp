#include "app/window/CPetInputTranslator.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
struct MouseCase
{
    const char* name;
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    UINT message;
    WPARAM keys;
};

class CPetInputTranslatorMouseTest : public testing::TestWithParam<MouseCase>
{
};

TEST_P(CPetInputTranslatorMouseTest, ButtonsBecomeClientPointMessages)
{
    const MouseCase& c = GetParam();
    QMouseEvent event(c.type, QPointF(37, 211), QPointF(1037, 611), c.button, c.buttons, c.modifiers);
    const auto message = CPetInputTranslator::Translate(event);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message, c.message);
    EXPECT_EQ(message->wParam, c.keys);
    EXPECT_EQ(GET_X_LPARAM(message->lParam), 37);
    EXPECT_EQ(GET_Y_LPARAM(message->lParam), 211);
}

INSTANTIATE_TEST_SUITE_P(
    scene, CPetInputTranslatorMouseTest,
    testing::Values(
        MouseCase{"LeftDown", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, WM_LBUTTONDOWN, MK_LBUTTON},
        MouseCase{"LeftUp", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, WM_LBUTTONUP, 0},
        MouseCase{"LeftDouble",
                  QEvent::MouseButtonDblClick,
                  Qt::LeftButton,
                  Qt::LeftButton,
                  {},
                  WM_LBUTTONDBLCLK,
                  MK_LBUTTON},
        MouseCase{"RightDown", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ControlModifier,
                  WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL},
        MouseCase{"RightUp", QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {}, WM_RBUTTONUP, 0},
        MouseCase{"MiddleDown", QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, Qt::ShiftModifier,
                  WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT},
        MouseCase{"DragMove", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {}, WM_MOUSEMOVE, MK_LBUTTON}),
    [](const testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

TEST(CPetInputTranslatorTest, WheelCarriesSignedDeltaAndScreenPoint)
{
    QWheelEvent wheel(QPointF(5, 6), QPointF(805, 606), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    const auto message = CPetInputTranslator::Translate(wheel);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(HIWORD(message->wParam)), -120);
    EXPECT_EQ(GET_X_LPARAM(message->lParam), 805);
    EXPECT_EQ(GET_Y_LPARAM(message->lParam), 606);
}

TEST(CPetInputTranslatorTest, KeysCloseAndLeaveBecomeTheirMessages)
{
    struct KeyCase
    {
        int key;
        QEvent::Type type;
        UINT message;
        WPARAM virtualKey;
    } keys[] = {
        {Qt::Key_Left, QEvent::KeyPress, WM_KEYDOWN, VK_LEFT},
        {Qt::Key_Down, QEvent::KeyRelease, WM_KEYUP, VK_DOWN},
        {Qt::Key_Control, QEvent::KeyPress, WM_KEYDOWN, VK_CONTROL},
        {Qt::Key_Q, QEvent::KeyPress, WM_KEYDOWN, 'Q'},
        {Qt::Key_Escape, QEvent::KeyPress, WM_KEYDOWN, 0x1B},
        {Qt::Key_7, QEvent::KeyRelease, WM_KEYUP, '7'},
    };
    for (const KeyCase& k : keys)
    {
        QKeyEvent event(k.type, k.key, Qt::NoModifier);
        const auto message = CPetInputTranslator::Translate(event);
        ASSERT_TRUE(message) << k.key;
        EXPECT_EQ(message->message, k.message);
        EXPECT_EQ(message->wParam, k.virtualKey);
    }
    QKeyEvent unmapped(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier);
    EXPECT_FALSE(CPetInputTranslator::Translate(unmapped));

    QCloseEvent close;
    EXPECT_EQ(CPetInputTranslator::Translate(close)->message, WM_CLOSE);
    QEvent leave(QEvent::Leave);
    EXPECT_EQ(CPetInputTranslator::Translate(leave)->message, WM_MOUSELEAVE);
    QEvent paint(QEvent::UpdateRequest);
    EXPECT_FALSE(CPetInputTranslator::Translate(paint));
}
} // namespace
