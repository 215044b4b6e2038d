/*
 * Tests the five-button shortcut bar through the Context callbacks it is built with. The fixture
 * records each id passed to filterInput and each command passed to postCommand, and it counts pet
 * raises. It also serves the pet's rectangle, the size preset, the cursor and the desktop from
 * fields that each test changes before calling the bar. The tests cover layout, a click going
 * through the filter before any command is posted, placement under the pet, hiding by cursor
 * position, and flashing by caption.
 */
#include "ui/shortcut/CShortcutDlg.h"

#include "skin/CPetBitmapButton.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Only this handle is reported as found by windowRect, and postCommand expects every command to be
// aimed at it.
constexpr HWND kPet = 0x5150;
// The area the bar is pushed back onto when placement would put it partly off screen.
const QRect kDesktop(0, 0, 1024, 768);

class CShortcutDlgTest : public uitest::ApplicationTest
{
protected:
    CShortcutDlgTest()
    {
        CShortcutDlg::Context context;
        // The tests show that an answer of 0 lets the click post its command and hide the bar,
        // while 1 or 2 post nothing and leave the bar shown.
        context.filterInput = [this](int id)
        {
            filtered.push_back(id);
            return guideAnswer;
        };
        context.postCommand = [this](HWND window, unsigned command)
        {
            EXPECT_EQ(window, kPet);
            posted.push_back(command);
        };
        // Writes the pet rectangle whatever window is asked for, but reports success only for
        // kPet.
        context.windowRect = [this](HWND window, QRect& rect)
        {
            rect = pet;
            return window == kPet;
        };
        context.sizePreset = [this] { return preset; };
        context.cursor = [this] { return cursor; };
        context.desktop = [] { return kDesktop; };
        // Checks the order of the steps: the bar must already be visible when the pet is raised.
        context.raisePet = [this]
        {
            EXPECT_TRUE(bar->isVisible()) << "the pet goes on top after the bar";
            ++petRaised;
        };
        bar = std::make_unique<CShortcutDlg>(std::move(context));
    }

    // Null when no control has that id, which the layout test asserts before using the result.
    CPetBitmapButton* Button(int id) const { return bar->ControlAs<CPetBitmapButton>(id); }

    int guideAnswer = 0;
    int preset = 0;
    // The bottom edge is 450, so the smallest preset puts the bar's top 20 above it, at 430.
    QRect pet{400, 300, 200, 150};
    // Off the default pet and off the bar's default spot, so this cursor counts as being on
    // neither.
    QPoint cursor{5, 5};
    std::vector<int> filtered;
    std::vector<unsigned> posted;
    int petRaised = 0;
    std::unique_ptr<CShortcutDlg> bar;
};

TEST_F(CShortcutDlgTest, IsItsPictureWithFiveCaptionedButtons)
{
    EXPECT_EQ(bar->size(), QSize(131, 23));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("翻滚仔"));
    EXPECT_FALSE(bar->isVisible());
    // The ids 2019 to 2023, each with its expected top-left corner; all five share row 1.
    const std::vector<std::pair<int, QPoint>> places = {
        {2019, {3, 1}}, {2020, {26, 1}}, {2021, {50, 1}}, {2022, {79, 1}}, {2023, {103, 1}}};
    for (const auto& [id, at] : places)
    {
        ASSERT_NE(Button(id), nullptr) << id;
        EXPECT_EQ(Button(id)->pos(), at) << id;
        EXPECT_FALSE(Button(id)->size().isEmpty()) << id;
    }
    // The caption ends with a space, and the flash test depends on that exact caption.
    EXPECT_EQ(Button(2022)->text(), QStringLiteral("健康 "));
}

struct ButtonCase
{
    int id;
    unsigned command;
};
class CShortcutDlgButtonsTest : public CShortcutDlgTest, public testing::WithParamInterface<ButtonCase>
{
};

TEST_P(CShortcutDlgButtonsTest, OneClickPostsItsCommandOnceAndHidesTheBar)
{
    bar->ShowNearPet(kPet, true);
    uitest::Click(Button(GetParam().id));
    EXPECT_EQ(filtered, std::vector<int>{GetParam().id});
    EXPECT_EQ(posted, std::vector<unsigned>{GetParam().command});
    EXPECT_FALSE(bar->isVisible());
}

// Each button id paired with the command its click must post.
INSTANTIATE_TEST_SUITE_P(CShortcutDlgTest, CShortcutDlgButtonsTest,
                         testing::Values(ButtonCase{2019, 40125}, ButtonCase{2020, 40126}, ButtonCase{2021, 40032},
                                         ButtonCase{2022, 40035}, ButtonCase{2023, 40030}));

// Both nonzero answers are tried, and the filter is still consulted for each click, so the id is
// recorded twice.
TEST_F(CShortcutDlgTest, WhileAGuideTaskRunsAClickPostsNothingAndTheBarStays)
{
    bar->ShowNearPet(kPet, true);
    for (int answer : {1, 2})
    {
        guideAnswer = answer;
        uitest::Click(Button(2023));
    }
    EXPECT_EQ(filtered, (std::vector<int>{2023, 2023}));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(bar->isVisible());
}

struct PlaceCase
{
    const char* what;
    int preset;
    QRect pet;
    QPoint topLeft; // expected
};
class CShortcutDlgPlacementTest : public CShortcutDlgTest, public testing::WithParamInterface<PlaceCase>
{
};

// Worked first case: horizontally (400 + 600 + 131) / 2 = 565, and 25 to the left gives a right
// edge of 540, so left is 409. Vertically, the pet's bottom of 450 less 20 gives a top of 430. In
// the last case, 959 + 131 would pass 1024, so left becomes 1024 - 131 = 893.
TEST_P(CShortcutDlgPlacementTest, StandsUnderThePet)
{
    preset = GetParam().preset;
    pet = GetParam().pet;
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(bar->pos(), GetParam().topLeft) << GetParam().what;
}

// The bar is 131 x 23. Centred: right = (left + right + 131) / 2, then 25 to the left.
INSTANTIATE_TEST_SUITE_P(
    CShortcutDlgTest, CShortcutDlgPlacementTest,
    testing::Values(PlaceCase{"smallest preset: top 20 above the pet's bottom", 0, {400, 300, 200, 150}, {409, 430}},
                    PlaceCase{"largest preset: 60 above", 2, {400, 300, 200, 150}, {409, 390}},
                    PlaceCase{"no room below: bottom 40 under the pet's top", 0, {400, 620, 200, 148}, {409, 637}},
                    PlaceCase{"pushed right onto the desktop", 0, {-150, 300, 200, 150}, {0, 430}},
                    PlaceCase{"pushed left onto the desktop", 0, {950, 300, 200, 150}, {893, 430}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return "case" + std::to_string(info.index); });

// The pet moves 100 to the right between the two shows, yet the second show leaves the bar where
// it was and does not raise the pet again.
TEST_F(CShortcutDlgTest, ShowingAgainWhileShownDoesNotMoveIt)
{
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(petRaised, 1) << "coming up, the bar puts the pet window on top";
    const QPoint first = bar->pos();
    pet.translate(100, 0);
    bar->ShowNearPet(kPet, true);
    EXPECT_EQ(bar->pos(), first);
    EXPECT_EQ(petRaised, 1);
    EXPECT_TRUE(bar->IsCheckRunning());
}

TEST_F(CShortcutDlgTest, HidesOnlyWhenTheCursorIsOffIt)
{
    bar->ShowNearPet(kPet, true);
    cursor = bar->geometry().center();
    // A request to hide is ignored while the cursor is on the bar.
    bar->ShowNearPet(kPet, false);
    EXPECT_TRUE(bar->isVisible()) << "the cursor is on the bar";
    // The periodic check keeps it while the cursor is on the pet, hides it once it is on neither.
    cursor = pet.topLeft() + QPoint(5, 5);
    bar->CheckCursor();
    EXPECT_TRUE(bar->isVisible());
    cursor = QPoint(5, 5);
    bar->CheckCursor();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->IsCheckRunning()) << "the check goes on while the bar is hidden";
    // Once hidden, a show followed by a hide request with the cursor on neither the bar nor the
    // pet hides the bar at once.
    bar->ShowNearPet(kPet, true);
    bar->ShowNearPet(kPet, false);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(CShortcutDlgTest, FlashesTheButtonNamedExactlyAndStopsTheOneNamedLast)
{
    // Names must match exactly: without the trailing space no button is found and none flashes.
    bar->SetButtonFlash("健康", true);
    for (const CShortcutDlg::ButtonRow& row : CShortcutDlg::kButtons)
        EXPECT_FALSE(Button(row.id)->IsFlashing()) << row.caption;
    EXPECT_EQ(bar->FindButton("健康"), nullptr);

    bar->SetButtonFlash("健康 ", true);
    EXPECT_TRUE(Button(2022)->IsFlashing());
    EXPECT_TRUE(Button(2022)->IsFlashTimerRunning());
    // Off stops the stored name's button, whatever name comes with it.
    bar->SetButtonFlash("", false);
    EXPECT_FALSE(Button(2022)->IsFlashing());
    EXPECT_FALSE(Button(2022)->IsFlashTimerRunning());
    EXPECT_EQ(bar->FlashName(), "");
}
} // namespace
