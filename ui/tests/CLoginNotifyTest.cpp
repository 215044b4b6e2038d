/*
 * Tests the login notice. It checks the placement of its three text buttons through the static
 * RowX, and that every way of ending the notice returns 1. Only the register button posts a
 * JumpUrl message on the bus. The fixture's single CMessageSystem serves every run, and each run
 * consumes what it posted, so a second posting from one run shows up as a duplicate.
 */
#include "ui/CLoginNotify.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <vector>

class CLoginNotifyTest : public testing::Test
{
protected:
    void SetUp() override { uitest::EnsureApplication(); }
    CMessageSystem bus;
};

TEST_F(CLoginNotifyTest, ThreeTextButtonsCentredFifteenPixelsApart)
{
    // Three 62-pixel buttons with two 15-pixel gaps span 216 pixels; (330 − 216) / 2 = 57 gives
    // the first x, and each next one steps 77 to the right.
    EXPECT_EQ(CLoginNotify::RowX(0, 330, 62), 57);
    EXPECT_EQ(CLoginNotify::RowX(1, 330, 62), 134);
    EXPECT_EQ(CLoginNotify::RowX(2, 330, 62), 211);
    CLoginNotify dialog(bus, "http://jump");
    EXPECT_EQ(dialog.Control(CLoginNotify::kOk)->pos(), QPoint(57, 134));
    EXPECT_EQ(dialog.Control(CLoginNotify::kRegister)->pos(), QPoint(134, 134));
    EXPECT_EQ(dialog.Control(CLoginNotify::kCancel)->pos(), QPoint(211, 134));
    EXPECT_EQ(dialog.ControlAs<QAbstractButton>(CLoginNotify::kRegister)->text(), QStringLiteral("免费注册"));
}

TEST_F(CLoginNotifyTest, EveryWayOutGivesOneAndRegisterOpensThePageFirst)
{
    // Each button acts at the press, once: a click opens the registration page once, and a notice whose release
    // went astray goes all the same.
    const std::vector<int> buttons = {CLoginNotify::kOk,    CLoginNotify::kCancel,   CLoginNotify::kMinimise,
                                      CLoginNotify::kClose, CLoginNotify::kRegister, 0};
    for (const bool pressOnly : {false, true})
        for (int button : buttons)
        {
            CLoginNotify dialog(bus, "http://jump");
            if (button && pressOnly)
                uitest::PressWhenModal(button);
            else if (button)
                uitest::ClickWhenModal(button);
            else
                QTimer::singleShot(0, [&] { dialog.close(); }); // the window manager's close
            EXPECT_EQ(dialog.Run(), 1) << button;
            ParamList params;
            // FindAndConsume removes the message it finds, so the second lookup below sees only an
            // extra posting.
            const bool posted = bus.FindAndConsume(Msg::JumpUrl, params);
            EXPECT_EQ(posted, button == CLoginNotify::kRegister) << button << "/" << pressOnly;
            if (posted)
            {
                // The posted address is the one given to the constructor with "/100/" appended,
                // followed by a "0" parameter.
                EXPECT_EQ(params, (ParamList{"http://jump/100/", "0"}));
            }
            EXPECT_FALSE(bus.FindAndConsume(Msg::JumpUrl, params)) << "the page was opened twice";
        }
}
