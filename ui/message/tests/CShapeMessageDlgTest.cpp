/*
 * These tests check the shaped message window without a web engine. They cover the cut-out shape,
 * OK and Enter each reporting one closing, Escape leaving the message up, and placement above the
 * pet whether shown or forced. They also check that the page text is kept when there is no page
 * view. The fixture feeds the dialog a fixed 1024 by 768 desktop, a pet rectangle the tests can
 * change, and a counter of closings.
 */
#include "ui/message/CShapeMessageDlg.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <memory>

namespace
{
const ScreenRect kDesktop{0, 0, 1024, 768};

class CShapeMessageDlgTest : public uitest::ApplicationTest
{
protected:
    CShapeMessageDlgTest()
    {
        // No page view here: the module is not found, so the window only keeps the page text.
        qputenv("TUMBLEKIN_BROWSER_MODULE", "/nonexistent/libhl_browser_pane.so");
        CShapeMessageDlg::Context context;
        // The lambda reads pet each time it is called, so a test that changes pet moves the target
        // of the next placement.
        context.petWindow = [this] { return pet; };
        context.desktop = [] { return kDesktop; };
        // Each call of the guide's closed callback counts once, which lets the tests catch double
        // reports.
        context.closed = [this] { ++closings; };
        dialog = std::make_unique<CShapeMessageDlg>(std::move(context));
    }
    // The key press goes straight to the dialog, so keyPressEvent runs without focus or a window
    // manager.
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &press);
    }

    ScreenRect pet{400, 300, 650, 650};
    int closings = 0;
    std::unique_ptr<CShapeMessageDlg> dialog;
};
} // namespace

TEST_F(CShapeMessageDlgTest, WindowIsTheBubbleWithoutItsWhiteSurround)
{
    // One pixel larger each way than the 210 by 153 artwork.
    EXPECT_EQ(dialog->size(), QSize(211, 154));
    const QRegion shape = dialog->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the white corner is cut away";
    EXPECT_FALSE(shape.contains(QPoint(30, 150))) << "beside the tail";
    EXPECT_TRUE(shape.contains(QPoint(105, 100))) << "the bubble itself";
    EXPECT_TRUE(shape.contains(QPoint(105, 148))) << "the tail";
    ASSERT_NE(dialog->Control(CShapeMessageDlg::kOk), nullptr);
    // The OK button must lie inside the shape, or the mask would cut it away.
    EXPECT_TRUE(shape.contains(dialog->Control(CShapeMessageDlg::kOk)->geometry().center()));
}

TEST_F(CShapeMessageDlgTest, OkTellsTheGuideOnceAndHides)
{
    dialog->show();
    uitest::Click(dialog->Control(CShapeMessageDlg::kOk));
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(dialog->isVisible());

    dialog->show();
    Key(Qt::Key_Return);
    EXPECT_EQ(closings, 2) << "Enter is the OK button";
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CShapeMessageDlgTest, EscapeLeavesTheMessageUp)
{
    // Hidden without the guide knowing, a waiting step would never end.
    dialog->show();
    Key(Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(closings, 0);
}

TEST_F(CShapeMessageDlgTest, FollowsThePetOnlyWhileShownUnlessForced)
{
    dialog->move(3, 3);
    // Neither shown nor forced, the window does not move.
    EXPECT_FALSE(dialog->PlaceAbovePet(false));
    EXPECT_EQ(dialog->pos(), QPoint(3, 3));

    ASSERT_TRUE(dialog->PlaceAbovePet(true));
    // The pet's centre is 525, and 525 minus half of 211 gives 419. The window's bottom is 236 +
    // 154 = 390, which is 300 + 90.
    EXPECT_EQ(dialog->pos(), QPoint(419, 236)) << "centred on the pet, its bottom 90 px below the pet's top";

    // A pet at the top of the screen: the window goes below the line, its top 90 px above the pet's bottom.
    pet = {900, 10, 1100, 360};
    dialog->show();
    ASSERT_TRUE(dialog->PlaceAbovePet(false));
    // The right edge is held at 1024 - 211 = 813. The top is 360 - 90 = 270.
    EXPECT_EQ(dialog->pos(), QPoint(1024 - 211, 270)) << "and pushed back inside the right edge";
}

TEST_F(CShapeMessageDlgTest, KeepsThePageWithoutAPageView)
{
    // No pane can exist because the fixture points the module path at a file that does not exist.
    dialog->ShowHtmlMessage("<p>拖动你的狗狗</p>");
    EXPECT_EQ(dialog->Pane(), nullptr);
    EXPECT_NE(dialog->PageText().find("<p>拖动你的狗狗</p></body></html>"), std::string::npos);
}
