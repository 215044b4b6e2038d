/*
 * Tests CStatusDlg. FormatDuration is checked on its own against a table of cases. A fixture feeds
 * a PetDog record, the clock, the growth flag and the cursor through Context lambdas, then changes
 * those fields between calls to RowTexts, ShowAtCursor and the leave event.
 */
#include "ui/status/CStatusDlg.h"

#include "platform/tetherline/PetDog.h"
#include "testsupport/Wait.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
struct DurationCase
{
    long long minutes;
    const char* text;
};
class CStatusDlgDurationsTest : public testing::TestWithParam<DurationCase>
{
};

TEST_P(CStatusDlgDurationsTest, WriteDaysHoursAndMinutesWithoutMinutesAfterDays)
{
    EXPECT_EQ(CStatusDlg::FormatDuration(GetParam().minutes), GetParam().text) << GetParam().minutes;
}

// 1441 and 1510 both lose their minutes after the day. 3000000000 needs the long long: it is
// 2083333 days with 480 minutes left, which is 8 hours.
INSTANTIATE_TEST_SUITE_P(CStatusDlgTest, CStatusDlgDurationsTest,
                         testing::Values(DurationCase{0, "0分钟"}, DurationCase{59, "59分钟"},
                                         DurationCase{61, "1小时1分钟"}, DurationCase{1440, "1天"},
                                         DurationCase{1441, "1天"}, DurationCase{1500, "1天1小时"},
                                         DurationCase{25 * 60 + 10, "1天1小时"}, DurationCase{-1, ""},
                                         DurationCase{3000000000LL, "2083333天8小时"}));

class CStatusDlgTest : public uitest::ApplicationTest
{
protected:
    CStatusDlgTest()
    {
        std::strcpy(pet.firstLine, "小明");
        std::strcpy(pet.name, "雪球");
        pet.level = 7;
        pet.attendTimeToday = 30;
        pet.attendTime = 1500;
        CStatusDlg::Context context;
        context.record = [this] { return hasRecord ? &pet : nullptr; };
        context.now = [this] { return now; };
        context.lastUpdate = [this] { return last; };
        context.pauseGrowth = [this] { return paused; };
        context.cursor = [this] { return cursor; };
        card = std::make_unique<CStatusDlg>(std::move(context));
    }

    // strncpy pads the rest of the field with zeros, so a shorter text leaves nothing behind from
    // a longer one.
    void SetStatus(const char* text) { std::strncpy(pet.statusText, text, sizeof pet.statusText); }

    PetDog pet;
    bool hasRecord = true;
    bool paused = false;
    std::uint32_t now = 0;
    std::uint32_t last = 0;
    QPoint cursor{700, 500};
    std::unique_ptr<CStatusDlg> card;
};

TEST_F(CStatusDlgTest, ShowsEveryRowFromTheRecord)
{
    SetStatus("xx0123");
    // 359999 ms is 5 whole minutes, so today is 30 + 5 = 35 minutes. The total is 1505, shown as
    // "1天1小时" with the minutes dropped.
    now = 5 * 60000 + 59999;
    const auto rows = card->RowTexts();
    const std::array<std::string, CStatusDlg::kRows> expected = {
        "小明", "雪球", "西伯利亚哈士奇", "7", "饿死了", "渴了", "干净", "开心", "正常", "35分钟", "1天1小时"};
    EXPECT_EQ(rows, expected);
    paused = true;
    EXPECT_EQ(card->RowTexts()[8], "暂停成长");
    EXPECT_EQ(card->size(), QSize(142, 233));
    // The row's right and bottom edges come back one less, as inclusive corners.
    EXPECT_EQ(CStatusDlg::RowRect(9), QRect(QPoint(60, 191), QPoint(133, 206)));
}

TEST_F(CStatusDlgTest, WithoutAStatusTextRowsFiveToNineStayBlank)
{
    const auto rows = card->RowTexts();
    for (int row : {4, 5, 6, 7, 8})
        EXPECT_EQ(rows[row], "") << row;
    for (int row : {0, 1, 2, 3, 9, 10})
        EXPECT_NE(rows[row], "") << row;
}

TEST_F(CStatusDlgTest, ServerFieldsAreReadWithinTheirBoundsAndBadDigitsGiveNoWord)
{
    // Every text field filled to its end with no terminator, and a status text of digits out of the table.
    std::memset(pet.firstLine, 'a', sizeof pet.firstLine);
    std::memset(pet.name, 'b', sizeof pet.name);
    std::memset(pet.statusText, '9', sizeof pet.statusText);
    // Only the second-to-last digit is changed; the others stay at '9', which maps to no word.
    pet.statusText[sizeof pet.statusText - 2] = '1'; // thirst
    const auto rows = card->RowTexts();
    EXPECT_EQ(rows[0], std::string(sizeof pet.firstLine, 'a'));
    EXPECT_EQ(rows[1], std::string(sizeof pet.name, 'b'));
    EXPECT_EQ(rows[4], "");
    EXPECT_EQ(rows[5], "一般");
    EXPECT_EQ(rows[6], "");
    // The growth row depends only on a status text being present, not on its digits mapping to
    // words.
    EXPECT_EQ(rows[8], "正常") << "a status text is there, so the growth row is drawn";

    SetStatus("2"); // too short for all but hunger
    const auto shortRows = card->RowTexts();
    EXPECT_EQ(shortRows[4], "饿了");
    EXPECT_EQ(shortRows[5] + shortRows[6] + shortRows[7], "");
}

TEST_F(CStatusDlgTest, OnlineTimesAddTheMinutesSinceTheRecordAlsoAcrossAClockWrap)
{
    last = 0xFFFFFFFFu - 60000u + 1u;
    // The difference is 60000 + 120000 ms, which is 3 minutes: today 30 + 3, and the total 1503
    // shows as "1天1小时".
    now = 2 * 60000u; // three minutes after `last`, the millisecond clock having wrapped
    const auto rows = card->RowTexts();
    EXPECT_EQ(rows[9], "33分钟");
    EXPECT_EQ(rows[10], "1天1小时");
    // With no record, every row comes back empty.
    hasRecord = false;
    for (const std::string& row : card->RowTexts())
        EXPECT_EQ(row, "");
}

TEST_F(CStatusDlgTest, ShowsWithItsBottomRightCornerOnTheCursorAndHidesUnlessTheCursorIsOnIt)
{
    card->ShowAtCursor(true);
    EXPECT_TRUE(card->isVisible());
    // The top-left is the cursor less the card's size.
    EXPECT_EQ(card->geometry().topLeft(), QPoint(700 - 142, 500 - 233));
    cursor = card->geometry().center();
    card->ShowAtCursor(false);
    EXPECT_TRUE(card->isVisible());
    cursor = QPoint(10, 10);
    card->ShowAtCursor(false);
    EXPECT_FALSE(card->isVisible());
    // One pixel up and left of where it was shown the cursor is inside the card's rectangle, but in its cut corner.
    cursor = QPoint(700, 500);
    card->ShowAtCursor(true);
    // (699,499) is the card's bottom-right pixel: inside its rectangle, but cut off by the rounded
    // mask.
    cursor = QPoint(699, 499);
    card->ShowAtCursor(false);
    EXPECT_FALSE(card->isVisible()) << "hidden beside its rounded corner";
}

TEST_F(CStatusDlgTest, FadesOutWhenTheCursorLeavesIt)
{
    card->ShowAtCursor(true);
    QEvent leave(QEvent::Leave);
    // Sending the leave event directly starts the fade without moving any real cursor.
    QApplication::sendEvent(card.get(), &leave);
    EXPECT_TRUE(card->IsFading());
    // Runs the event loop until the 400 ms animation hides the card, allowing up to 3000 ms.
    EXPECT_TRUE(hltest::WaitRunningEvents([this] { return !card->isVisible(); }, 3000));
    // Shown again, it is whole: the fade does not carry over.
    card->ShowAtCursor(true);
    EXPECT_FALSE(card->IsFading());
    EXPECT_DOUBLE_EQ(card->windowOpacity(), 1.0);
}
} // namespace
