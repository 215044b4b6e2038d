/*
 * Runs the skinned message box modally for each flag set and user action. It checks the button
 * captions, the stays-on-top flag and the value Run returns. A single-shot timer fires 50 ms later
 * inside Run's event loop, inspects the shown box, then clicks a button or sends a key, which ends
 * Run.
 */
#include "skin/CSkinMessageBox.h"
#include "skin/tests/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
/// What the user does to the box while it runs.
enum class Act
{
    First,
    Second,
    Close,
    Escape,
    Enter
};

// Each row holds a name used as the test's label, the flags, the expected captions, the action and
// the answer Run must return.
struct BoxCase
{
    const char* name;
    unsigned flags;
    const char* first;
    const char* second; ///< empty: the box has one button
    Act act;
    int answer;
};

class CSkinMessageBoxTest : public testing::TestWithParam<BoxCase>
{
protected:
    CSkinMessageBoxTest() { uitest::EnsureApplication(); }
};

TEST_P(CSkinMessageBoxTest, ShowsTheSystemsCaptionsAndAnswersAsTheButtonPressed)
{
    const BoxCase& c = GetParam();
    CSkinMessageBox box;
    QTimer::singleShot(50,
                       [&]
                       {
                           auto* first = box.ControlAs<QAbstractButton>(CSkinMessageBox::kFirst);
                           auto* second = box.ControlAs<QAbstractButton>(CSkinMessageBox::kSecond);
                           EXPECT_EQ(first->text().toStdString(), c.first);
                           // An empty second caption means the second button must be hidden, not
                           // just blank.
                           EXPECT_EQ(second->isVisible(), *c.second != 0);
                           if (*c.second)
                               EXPECT_EQ(second->text().toStdString(), c.second);
                           // The box stays above the always-on-top pet.
                           EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
                           switch (c.act)
                           {
                           case Act::First:
                               return uitest::Click(first);
                           case Act::Second:
                               return uitest::Click(second);
                           case Act::Close:
                               return uitest::Click(box.Control(CSkinMessageBox::kClose));
                           case Act::Escape:
                           case Act::Enter:
                           {
                               // The key goes to the box itself. In the cases, Escape answers like
                               // the second button and Return like the first.
                               QKeyEvent key(QEvent::KeyPress, c.act == Act::Escape ? Qt::Key_Escape : Qt::Key_Return,
                                             Qt::NoModifier);
                               QApplication::sendEvent(&box, &key);
                               return;
                           }
                           }
                       });
    // Run blocks until the timer's action closes the box, so the lambda's captured references to
    // box and c stay valid while it runs.
    EXPECT_EQ(box.Run("下载完成，点击确定开始更新", "在线升级", c.flags), c.answer);
}

// The cases show that closing a yes/no box answers IDNO, while closing an OK-only box answers
// IDOK. MB_ICONERROR leaves the captions unchanged.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CSkinMessageBoxTest,
    testing::Values(BoxCase{"yes", hl::MB_YESNO, "是", "否", Act::First, hl::IDYES},
                    BoxCase{"no", hl::MB_YESNO, "是", "否", Act::Second, hl::IDNO},
                    BoxCase{"yesNoClosed", hl::MB_YESNO, "是", "否", Act::Close, hl::IDNO},
                    BoxCase{"yesNoEscape", hl::MB_YESNO, "是", "否", Act::Escape, hl::IDNO},
                    BoxCase{"yesNoEnter", hl::MB_YESNO, "是", "否", Act::Enter, hl::IDYES},
                    BoxCase{"ok", hl::MB_OKCANCEL, "确 定", "取 消", Act::First, hl::IDOK},
                    BoxCase{"cancel", hl::MB_OKCANCEL, "确 定", "取 消", Act::Second, hl::IDCANCEL},
                    BoxCase{"okOnly", hl::MB_OK | hl::MB_ICONERROR, "确 定", "", Act::First, hl::IDOK},
                    BoxCase{"okOnlyClosed", hl::MB_OK, "确 定", "", Act::Close, hl::IDOK}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });
} // namespace
