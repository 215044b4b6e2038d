/*
 * Tests StatusRows::Read on a table of fields. The text ends at the first zero byte or at the
 * field's size. Its last four characters give mood, cleanliness, thirst and hunger in that order,
 * so a shorter text fills only the last rows. Each digit 0 to 3 picks a word from best to worst,
 * and any other byte leaves its row empty; hasStatus is false for an empty text.
 */
#include "ui/browser/StatusRows.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct RowsCase
{
    const char* name;
    std::string field; ///< the record's bytes, as many as the field holds
    bool hasStatus;
    const char* mood;
    const char* cleanliness;
    const char* thirst;
    const char* hunger;
};

class StatusRowsTest : public testing::TestWithParam<RowsCase>
{
};

TEST_P(StatusRowsTest, ServerTextsGiveWordsOrEmptyRows)
{
    const RowsCase& c = GetParam();
    // Passing the size lets a field with no terminator, such as "1111", be read to its end and no
    // further.
    const StatusRows rows = StatusRows::Read(c.field.data(), c.field.size());
    EXPECT_EQ(rows.hasStatus, c.hasStatus) << c.name;
    EXPECT_EQ(rows.mood, c.mood) << c.name;
    EXPECT_EQ(rows.cleanliness, c.cleanliness) << c.name;
    EXPECT_EQ(rows.thirst, c.thirst) << c.name;
    EXPECT_EQ(rows.hunger, c.hunger) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatusRowsTest,
    testing::Values(
        RowsCase{"all best", std::string("0000\0", 5), true, "开心", "闪闪发亮", "滋润", "饱了"},
        RowsCase{"all worst, after a prefix", std::string("xx3333\0\0", 8), true, "郁闷死了", "脏死了", "渴死了",
                 "饿死了"},
        RowsCase{"mixed", std::string("0123\0", 5), true, "开心", "干净", "渴了", "饿死了"},
        RowsCase{"empty text", std::string("\0abcd", 5), false, "", "", "", ""},
        RowsCase{"two characters: only hunger and thirst", std::string("21\0", 3), true, "", "", "渴了", "一般"},
        RowsCase{"digits outside the table", std::string("49/:\0", 5), true, "", "", "", ""},
        RowsCase{"high bytes", std::string("\xe9\x94\x99\x32\0", 5), true, "", "", "", "饿了"},
        RowsCase{"no terminator inside the field", std::string("1111", 4), true, "一般", "干净", "一般", "一般"},
        RowsCase{"nothing", std::string(), false, "", "", "", ""}));
} // namespace
