#include "ui/skin/CDialogImages.h"
#include "ui/skin/CPetBitmapButton.h"
#include "ui/skin/CPetHyperLink.h"
#include "ui/skin/SkinStyle.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <utility>
#include <vector>

namespace
{
/// A skinned dialog that records the notifications it receives.
class RecordingDialog : public CSkinDialog
{
public:
    std::vector<std::pair<int, int>> commands;

protected:
    void OnCommand(int id, int code) override { commands.emplace_back(id, code); }
};
} // namespace

class CSkinDialogTest : public uitest::ApplicationTest
{
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        CDialogImages::Instance().Load();
        dialog.SetUpSkin(CDialogImages::Instance().Background(CDialogImages::kMessageBackground), 1);
    }
    RecordingDialog dialog;
};

TEST_F(CSkinDialogTest, WindowIsThePictureCutWithEllipticCorners)
{
    EXPECT_EQ(dialog.size(), QSize(331, 174));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("翻滚仔"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    const QRegion shape = dialog.mask();
    struct Case
    {
        QPoint point;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, false},    {{330, 0}, false}, {{0, 173}, false}, {{330, 173}, false},
                          {{4, 4}, true},     {{165, 0}, true},  {{0, 87}, true},   {{330, 87}, true},
                          {{326, 169}, true}, {{331, 87}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(shape.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST_F(CSkinDialogTest, RoundedRegionOfAnInnerRectangle)
{
    const QRegion shape = SkinStyle::RoundedRegion(QRect(QPoint(2, 2), QPoint(329, 172)));
    EXPECT_FALSE(shape.contains(QPoint(1, 50)));
    EXPECT_FALSE(shape.contains(QPoint(2, 2)));
    EXPECT_TRUE(shape.contains(QPoint(6, 6)));
    EXPECT_TRUE(shape.contains(QPoint(329, 50)));
    EXPECT_FALSE(shape.contains(QPoint(330, 50)));
}

TEST_F(CSkinDialogTest, ControlsNotifyTheirDialogByIdAndCode)
{
    auto* button = dialog.AddButton(7, CDialogImages::Instance().FirstStrip(CDialogImages::kTextButton), {10, 10},
                                    QStringLiteral("确 定"));
    auto* edit = dialog.AddEdit(8, {10, 40}, {100, 24});
    auto* link = dialog.AddLink(9, QStringLiteral("免费注册"), {10, 80});
    auto* other = dialog.AddEdit(10, {10, 110}, {100, 24});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(button->pos(), QPoint(10, 10));
    EXPECT_EQ(dialog.Control(9), link);
    EXPECT_EQ(dialog.Control(11), nullptr);
    dialog.commands.clear(); // the first edit took the focus as the window came up

    uitest::Click(button);
    dialog.activateWindow();
    other->setFocus();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    edit->setText("set by the program, not typed");
    uitest::Click(link);
    const std::vector<std::pair<int, int>> expected = {{7, CSkinDialog::kPressed},   {7, CSkinDialog::kClicked},
                                                       {10, CSkinDialog::kSetFocus}, {8, CSkinDialog::kSetFocus},
                                                       {8, CSkinDialog::kChange},    {9, CSkinDialog::kLinkClick}};
    EXPECT_EQ(dialog.commands, expected);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(CSkinDialogTest, APressOnThePictureDragsTheWindow)
{
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    QMouseEvent move(QEvent::MouseMove, QPointF(190, 110), dialog.mapToGlobal(QPointF(190, 110)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(190, 110));
    EXPECT_EQ(dialog.pos(), start + QPoint(40, 30));
}
