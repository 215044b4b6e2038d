/*
 * Tests the message box. It covers the mode that shows nothing, the placement of buttons per mode,
 * and the Show result and Confirmed flag for each way out. It also checks that an empty title and
 * text leave the background picture untouched. Prepare sets title, text and mode without running
 * the box. Show runs it modally and returns its result, and Confirmed is read after Show returns.
 */
#include "ui/CMessageDlg.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

class CMessageDlgTest : public testing::Test
{
protected:
    void SetUp() override { uitest::EnsureApplication(); }
};

TEST_F(CMessageDlgTest, ModeTwoShowsNothing)
{
    CMessageDlg box;
    // In kNoDialog mode Show returns 0 at once, never shows the box and leaves Confirmed at 0.
    EXPECT_EQ(box.Show("", "text", CMessageDlg::kNoDialog), 0);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Confirmed(), 0);
}

TEST_F(CMessageDlgTest, ButtonsArePlacedByMode)
{
    CMessageDlg box;
    EXPECT_EQ(box.size(), QSize(331, 174));
    box.Prepare("t", "x", CMessageDlg::kOkOnly);
    box.show();
    // With OK alone, OK takes the right-hand place at x 250 and Cancel is hidden.
    EXPECT_EQ(box.Control(CMessageDlg::kOk)->pos(), QPoint(250, 134));
    EXPECT_FALSE(box.Control(CMessageDlg::kCancel)->isVisible());
    // Prepare may be called again on a box already shown: the buttons are re-placed and Cancel
    // comes back.
    box.Prepare("t", "x", CMessageDlg::kOkCancel);
    EXPECT_EQ(box.Control(CMessageDlg::kOk)->pos(), QPoint(73, 134));
    EXPECT_EQ(box.Control(CMessageDlg::kCancel)->pos(), QPoint(185, 134));
    EXPECT_TRUE(box.Control(CMessageDlg::kCancel)->isVisible());
    EXPECT_EQ(box.ControlAs<QAbstractButton>(CMessageDlg::kOk)->text(), QStringLiteral("确 定"));
    EXPECT_EQ(box.ControlAs<QAbstractButton>(CMessageDlg::kCancel)->text(), QStringLiteral("取 消"));
    EXPECT_EQ(box.Control(CMessageDlg::kMinimise)->pos(), QPoint(263, 6));
    EXPECT_EQ(box.Control(CMessageDlg::kClose)->pos(), QPoint(286, 6));
}

TEST_F(CMessageDlgTest, EachWayOutGivesItsResultAndConfirmation)
{
    struct Case
    {
        int mode;
        int button;
        int result;
        int confirmed;
    };
    // OK returns 0 and confirms in both modes. Close also returns 0 but does not confirm, so only
    // Confirmed tells the two apart. Cancel returns 1.
    const Case cases[] = {
        {CMessageDlg::kOkOnly, CMessageDlg::kOk, 0, 1},
        {CMessageDlg::kOkCancel, CMessageDlg::kOk, 0, 1},
        {CMessageDlg::kOkCancel, CMessageDlg::kClose, 0, 0},
        {CMessageDlg::kOkCancel, CMessageDlg::kCancel, 1, 0},
    };
    // Each button acts at the press: a box whose release went astray goes all the same.
    for (const bool pressOnly : {false, true})
        for (const Case& c : cases)
        {
            CMessageDlg box;
            // The helpers are armed before Show, because Show blocks until the box ends.
            if (pressOnly)
                uitest::PressWhenModal(c.button);
            else
                uitest::ClickWhenModal(c.button);
            EXPECT_EQ(box.Show("标题", "要继续吗？", c.mode), c.result)
                << c.mode << "/" << c.button << "/" << pressOnly;
            EXPECT_EQ(box.Confirmed(), c.confirmed) << c.mode << "/" << c.button << "/" << pressOnly;
        }
}

TEST_F(CMessageDlgTest, EmptyTitleAndTextDrawNothing)
{
    CMessageDlg box;
    box.Prepare("", "", CMessageDlg::kOkOnly);
    // grab renders the box without it being shown, so its pixels can be compared with the bare
    // background picture.
    const QImage empty = box.grab().toImage();
    const QImage background = box.BackgroundPicture()->toImage();
    // Title band and text band are the bare picture.
    for (QPoint p : {QPoint(110, 15), QPoint(130, 15), QPoint(150, 75), QPoint(165, 80)})
        EXPECT_EQ(empty.pixel(p), background.pixel(p)) << p.x() << "," << p.y();
    box.Prepare("标题", "一行字", CMessageDlg::kOkOnly);
    const QImage written = box.grab().toImage();
    // The band at (96,0) sized 71×30 holds the title and the one at (12,30) sized 288×90 holds the
    // text; after writing, both must differ from the empty rendering.
    EXPECT_NE(written.copy(96, 0, 71, 30), empty.copy(96, 0, 71, 30));
    EXPECT_NE(written.copy(12, 30, 288, 90), empty.copy(12, 30, 288, 90));
}
