/*
 * Tests the bath tool bar on its own. The fixture builds the bar with a Context whose callbacks
 * record what the bar asks for (command letters in `sent`, active-widget clears in `cleared`, pet
 * raises in `raised`) and answer with the fixture's pet rectangle, size preset and a fixed
 * desktop. Each test shows the bar beside the pet window, clicks buttons or captions, then checks
 * the recorded letters, the marks and the bar's visibility. A parameterised suite checks where the
 * bar stands for two presets and at the screen's edges.
 */
#include "ui/bath/CPetBathDlg.h"

#include "skin/CPetBitmapButton.h"
#include "ui/tests/UiTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>

namespace
{
// The only handle windowRect reports as found; any other, such as 0, makes the lookup fail.
constexpr HWND kPet = 0x5150;
const QRect kDesktop(0, 0, 1024, 768);

class CPetBathDlgTest : public uitest::ApplicationTest
{
protected:
    CPetBathDlgTest()
    {
        CPetBathDlg::Context context;
        // Records a letter only while hasWidget is true; with it false the bar sees a failed
        // command and `sent` stays empty.
        context.bathCommand = [this](char command)
        {
            if (!hasWidget)
                return false;
            sent += command;
            return true;
        };
        context.clearActiveWidget = [this] { ++cleared; };
        // Fills `rect` with the fixture's pet for any handle but returns true only for kPet.
        context.windowRect = [this](HWND window, QRect& rect)
        {
            rect = pet;
            return window == kPet;
        };
        context.sizePreset = [this] { return preset; };
        context.desktop = [] { return kDesktop; };
        context.raisePet = [this] { ++raised; };
        bar = std::make_unique<CPetBathDlg>(std::move(context));
    }

    // Looks the control up by id as a CPetBitmapButton; Marked reads its selected state.
    CPetBitmapButton* Button(int id) const { return bar->ControlAs<CPetBitmapButton>(id); }
    bool Marked(int id) const { return Button(id)->IsSelected(); }

    // Tests set hasWidget, preset and pet before showing the bar, since the callbacks read them at
    // call time.
    bool hasWidget = true;
    int preset = 0;
    int cleared = 0;
    int raised = 0;
    QRect pet{400, 300, 200, 150};
    std::string sent;
    std::unique_ptr<CPetBathDlg> bar;
};

// Each round button has its caption on one line beside it, clear of its icon: the bar is drawn long enough for
// the three of them.
TEST_F(CPetBathDlgTest, IsItsPictureWithThreeToolButtonsEachWithItsCaptionBesideIt)
{
    EXPECT_EQ(bar->size(), QSize(221, 35));
    EXPECT_FALSE(bar->isVisible());
    struct Row
    {
        int id;
        QString caption;
        int x;
    };
    const Row rows[] = {{CPetBathDlg::kShower, QStringLiteral("放水"), 1},
                        {CPetBathDlg::kCleanser, QStringLiteral("擦清洁剂"), 66},
                        {CPetBathDlg::kExit, QStringLiteral("退出"), 155}};
    int lastRight = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.caption.toStdString());
        EXPECT_EQ(Button(row.id)->pos(), QPoint(row.x, 1));
        EXPECT_EQ(Button(row.id)->size(), QSize(32, 32));
        EXPECT_TRUE(Button(row.id)->text().isEmpty()) << "nothing is written over the icon";
        EXPECT_EQ(Button(row.id)->TooltipText(), row.caption);
        QLabel* caption = bar->Caption(row.id);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), row.caption);
        // QRect::right() is inclusive: the shower's button at x 1, 32 wide, has right() 32, so its
        // caption starts at 35.
        EXPECT_EQ(caption->geometry().left(), Button(row.id)->geometry().right() + 3) << "beside its own button";
        EXPECT_EQ(caption->geometry().top(), 1);
        // At least 12 pixels per character, so "擦清洁剂" needs 48 or more and does not wrap.
        EXPECT_GE(caption->width(), row.caption.size() * 12) << "on one line";
        EXPECT_LE(caption->geometry().right(), bar->width() - 1);
        EXPECT_GT(Button(row.id)->geometry().left(), lastRight) << "after the caption before";
        lastRight = caption->geometry().right();
    }
    // A marked tool shows its pushed look.
    Button(CPetBathDlg::kShower)->SetSelected(true);
    EXPECT_EQ(Button(CPetBathDlg::kShower)->ChosenImage(), 1);
}

TEST_F(CPetBathDlgTest, AClickOnACaptionIsAClickOnItsButton)
{
    bar->ShowNearPet(kPet, true);
    uitest::Click(bar->Caption(CPetBathDlg::kCleanser));
    // The cleanser sends 'a' and the shower 'c'; choosing another tool clears the earlier mark.
    EXPECT_EQ(sent, "a");
    EXPECT_TRUE(Marked(CPetBathDlg::kCleanser));
    uitest::Click(bar->Caption(CPetBathDlg::kShower));
    EXPECT_EQ(sent, "ac");
    EXPECT_FALSE(Marked(CPetBathDlg::kCleanser));
}

TEST_F(CPetBathDlgTest, TheToolChosenLastIsTheOnlyOneMarked)
{
    bar->ShowNearPet(kPet, true);
    uitest::Click(Button(CPetBathDlg::kShower));
    EXPECT_TRUE(Marked(CPetBathDlg::kShower));
    uitest::Click(Button(CPetBathDlg::kCleanser));
    EXPECT_FALSE(Marked(CPetBathDlg::kShower));
    EXPECT_TRUE(Marked(CPetBathDlg::kCleanser));
    uitest::Click(Button(CPetBathDlg::kCleanser));
    EXPECT_TRUE(Marked(CPetBathDlg::kCleanser));
    // One command per click, the same button's again on its second click.
    EXPECT_EQ(sent, "caa");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(cleared, 0);
}

TEST_F(CPetBathDlgTest, ExitFinishesTheBathOnceClearsTheActiveWidgetAndHides)
{
    bar->ShowNearPet(kPet, true);
    uitest::Click(Button(CPetBathDlg::kCleanser));
    uitest::Click(Button(CPetBathDlg::kExit));
    // The exit sends 'b' after the cleanser's 'a', and clears the active widget exactly once.
    EXPECT_EQ(sent, "ab");
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(bar->isVisible());
    // The mark stays for the next bath.
    bar->ShowNearPet(kPet, true);
    EXPECT_TRUE(Marked(CPetBathDlg::kCleanser));
}

TEST_F(CPetBathDlgTest, WithoutABathWidgetTheButtonsStillMarkAndExitStillHides)
{
    hasWidget = false;
    bar->ShowNearPet(kPet, true);
    uitest::Click(Button(CPetBathDlg::kShower));
    EXPECT_TRUE(Marked(CPetBathDlg::kShower));
    uitest::Click(Button(CPetBathDlg::kExit));
    // bathCommand returned false and recorded nothing, yet the mark, the clear and the hiding
    // still happen.
    EXPECT_EQ(sent, "");
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(bar->isVisible());
}

struct PlaceCase
{
    const char* what;
    int preset;
    QRect pet;
    QPoint topLeft; // expected
};
class CPetBathDlgPlacementTest : public CPetBathDlgTest, public testing::WithParamInterface<PlaceCase>
{
};

// Traced for the first case: left (400 + 600 − 221) / 2 = 389, minus 10 gives 379; top 450 − 10 =
// 440. With no room below, 758 + 35 passes 768, so the bottom goes 40 under the top: 660 − 35 =
// 625. The last case's left comes out negative and is clamped to the desktop's 0.
TEST_P(CPetBathDlgPlacementTest, StandsUnderThePet)
{
    preset = GetParam().preset;
    pet = GetParam().pet;
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(bar->pos(), GetParam().topLeft) << GetParam().what;
}

// The bar is 221 x 35. Centred: right = (left + right + 221) / 2, then 10 to the left.
INSTANTIATE_TEST_SUITE_P(
    CPetBathDlgTest, CPetBathDlgPlacementTest,
    testing::Values(PlaceCase{"smallest preset: top 10 above the pet's bottom", 0, {400, 300, 200, 150}, {379, 440}},
                    PlaceCase{"largest preset: 50 above", 2, {400, 300, 200, 150}, {379, 400}},
                    PlaceCase{"no room below: bottom 40 under the pet's top", 0, {400, 620, 200, 148}, {379, 625}},
                    PlaceCase{"pushed onto the desktop", 0, {-150, 300, 100, 150}, {0, 440}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(CPetBathDlgTest, PlacesOnlyWhenShownWithAPetWindow)
{
    // PlaceNearPet returns false both while the bar is hidden and when no pet window was given.
    EXPECT_FALSE(bar->PlaceNearPet()) << "hidden";
    bar->ShowNearPet(0, true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->PlaceNearPet()) << "no pet window";
    // Already shown: a second show neither moves nor hides it.
    bar->ShowNearPet(kPet, true);
    const QPoint at = bar->pos();
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(bar->pos(), at);
}

// raisePet is called only when the bar goes from hidden to shown, not on a repeated show.
TEST_F(CPetBathDlgTest, ShowingTheBarMakesThePetWindowTopmost)
{
    EXPECT_EQ(0, raised);
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(1, raised);
    bar->ShowNearPet(kPet, true); // already shown: nothing more
    EXPECT_EQ(1, raised);
    bar->hide();
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(2, raised);
}

TEST_F(CPetBathDlgTest, FollowsTheBathFrameByFrame)
{
    bar->ShowDuringBath(true);
    EXPECT_TRUE(bar->isVisible());
    bar->ShowDuringBath(true);
    EXPECT_TRUE(bar->isVisible());
    bar->ShowDuringBath(false);
    EXPECT_FALSE(bar->isVisible());
}
} // namespace

namespace
{
// Skipped unless HL_SCREENSHOT_DIR is set; the short wait lets the click's repaint land before the
// grab.
TEST_F(CPetBathDlgTest, ScreenshotOfTheBar)
{
    const char* folder = std::getenv("HL_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "set HL_SCREENSHOT_DIR to write the picture";
    bar->ShowNearPet(kPet, true);
    uitest::Click(bar->Caption(CPetBathDlg::kCleanser));
    QTest::qWait(50);
    EXPECT_TRUE(bar->grab().save(QString::fromUtf8(folder) + "/bath-bar.png"));
}
} // namespace
