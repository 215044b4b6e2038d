/*
 * Turns the last four characters of a status text into the words of four rows. Each digit from 0
 * to 3 picks one of the four words in its row's table, and any other character picks none.
 */
#include "ui/browser/StatusRows.h"

#include <cstring>

namespace
{
constexpr const char* kHunger[] = {"饱了", "一般", "饿了", "饿死了"};
constexpr const char* kThirst[] = {"滋润", "一般", "渴了", "渴死了"};
constexpr const char* kCleanliness[] = {"闪闪发亮", "干净", "脏了", "脏死了"};
constexpr const char* kMood[] = {"开心", "一般", "不开心", "郁闷死了"};

/// The word for the character fromEnd places before the text's end, or none.
std::string Word(const char* text, std::size_t length, std::size_t fromEnd, const char* const (&words)[4])
{
    if (length < fromEnd)
        return {};
    // For example, with the text "0123" (length 4), hunger reads index 3, the '3', and gets its
    // table's last word, while mood reads index 0, the '0'.
    const char digit = text[length - fromEnd];
    if (digit < '0' || digit > '3')
        return {};
    return words[digit - '0'];
}
} // namespace

StatusRows StatusRows::Read(const char* field, std::size_t size)
{
    StatusRows rows;
    if (!field)
        return rows;
    const std::size_t length = ::strnlen(field, size);
    rows.hasStatus = length > 0;
    rows.hunger = Word(field, length, 1, kHunger);
    rows.thirst = Word(field, length, 2, kThirst);
    rows.cleanliness = Word(field, length, 3, kCleanliness);
    rows.mood = Word(field, length, 4, kMood);
    return rows;
}
