/*
 * Tests a reader that cuts bytes arriving in chunks into newline-ended lines of at most a bound,
 * dropping any longer line whole and counting it. Each case feeds its chunks in order and drains
 * every finished line after each Add. It then compares the lines and the count, which the first
 * TakeRefused clears. The memory test checks that a 64 MiB line without a newline is never held.
 */
#include "ui/browser/HostLineReader.h"

#include "ui/browser/tests/PeakMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct LineCase
{
    const char* name;
    std::vector<std::string> chunks; // as the channel delivers them
    std::vector<std::string> lines;  // what is read, in order
    std::size_t refused;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostLineReaderTest : public testing::TestWithParam<LineCase>
{
};

// Lines of at most 8 bytes.
TEST_P(HostLineReaderTest, KeepsLinesUpToTheBoundAndLetsLongerOnesGo)
{
    HostLineReader reader(8);
    std::vector<std::string> lines;
    for (const std::string& chunk : GetParam().chunks)
    {
        reader.Add(QByteArray::fromStdString(chunk));
        // Only finished lines come out: in the first case "d" has no newline after it, so it is
        // never read.
        for (QByteArray line; reader.Next(line);)
            lines.push_back(line.toStdString());
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(reader.TakeRefused(), GetParam().refused);
    EXPECT_EQ(reader.TakeRefused(), 0u);
}

// In "over the bound across chunks", 5 + 4 bytes pass the bound of 8 before any newline comes, so
// the line is refused although each chunk alone is short; after a refused line, the next line
// starts afresh.
INSTANTIATE_TEST_SUITE_P(
    Channel, HostLineReaderTest,
    testing::Values(
        LineCase{"lines in one chunk", {"a\nbc\n\nd"}, {"a", "bc", ""}, 0},
        LineCase{"a line split over chunks", {"ab", "cd", "ef\ng", "\n"}, {"abcdef", "g"}, 0},
        LineCase{"a line of exactly the bound", {"12345678\n"}, {"12345678"}, 0},
        LineCase{"one byte over in one chunk", {"123456789\nok\n"}, {"ok"}, 1},
        LineCase{"over the bound across chunks", {"12345", "6789", "abc\nok\n"}, {"ok"}, 1},
        LineCase{"a long line that never ends", {"123456789", "x", "y"}, {}, 1},
        LineCase{"two long lines between short ones", {"a\n123456789\nb\n", "123456789012\nc\n"}, {"a", "b", "c"}, 2},
        LineCase{"the line after a long one starts afresh", {"1234567890", "\n12345678\n"}, {"12345678"}, 1}));

TEST(HostLineReaderMemoryTest, A64MegabyteLineWithoutANewlineIsNeverHeld)
{
    // A 1 MiB bound, and 256 chunks of 256 KiB make the 64 MiB line.
    HostLineReader reader(1 << 20);
    const QByteArray chunk(256 * 1024, 'x');
    PeakMemory held;
    ASSERT_TRUE(held.Begin()) << "no way to watch this process's memory";
    for (int i = 0; i < 256; ++i)
        reader.Add(chunk);
    QByteArray line;
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(reader.TakeRefused(), 1u);
    // The most it held while the line arrived: the bound and a chunk, not the line's 64 MB.
    EXPECT_LT(held.GrowthKiB(), 16 * 1024) << "the long line was held";
    // This newline ends the refused line, so the message after it is read whole.
    reader.Add("\n{\"op\":\"ready\"}\n");
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "{\"op\":\"ready\"}");
}
} // namespace
