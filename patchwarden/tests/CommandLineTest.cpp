/*
 * Checks that CommandLine::Parse picks the expected run for a table of argument lists, along with
 * the arguments passed through, the rest after the run switch and the direct flag. It also checks
 * the shape of the relaunch marker.
 */
#include "patchwarden/CommandLine.h"

#include <gtest/gtest.h>
#include <ostream>

namespace
{
using Run = hl::CommandLine::Run;
using Args = std::vector<std::string>;

struct SwitchCase
{
    Args args;
    Run run;
    Args passThrough;
    Args rest;
    bool direct;
};

// Lets gtest print a failing case as its quoted arguments.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    for (const std::string& a : c.args)
        *os << '"' << a << "\" ";
}

const std::string kMarker = hl::CommandLine::kRelaunchMarker;

// Run switches take '/' or '-' in any case. Arguments before the switch pass through, and those
// after it become the rest. In these cases direct is true only for a lower-case "-direct" as the
// third argument of a line ending in the marker.
const SwitchCase kCases[] = {
    {{}, Run::FirstStage, {}, {}, false},
    {{"/a"}, Run::PackIndex, {}, {}, false},
    {{"-A", "x"}, Run::PackIndex, {}, {"x"}, false},
    {{"/E"}, Run::UnpackIndex, {}, {}, false},
    {{"x", "-d", "a", "b"}, Run::Download, {"x"}, {"a", "b"}, false},
    {{"/D", "-post", "f"}, Run::Download, {}, {"-post", "f"}, false}, // the first run switch decides
    {{"-POST", "-del", "crash.dmp"}, Run::Upload, {}, {"-del", "crash.dmp"}, false},
    {{"/Test"}, Run::Test, {}, {}, false},
    {{"-direct"}, Run::FirstStage, {"-direct"}, {}, false},
    {{"7", "/p/Patchwarden", "-direct", kMarker}, Run::SecondStage, {"7", "/p/Patchwarden", "-direct"}, {}, true},
    {{"7", "/p/Patchwarden", "-DIRECT", kMarker}, Run::SecondStage, {"7", "/p/Patchwarden", "-DIRECT"}, {}, false},
    {{"7", "/p/Patchwarden", "a", "-direct", kMarker},
     Run::SecondStage,
     {"7", "/p/Patchwarden", "a", "-direct"},
     {},
     false},
    {{"{6F1C2A4E-3B7D-4E59-9A08-C5D2E1F7B364}"},
     Run::FirstStage,
     {"{6F1C2A4E-3B7D-4E59-9A08-C5D2E1F7B364}"},
     {},
     false},
    {{kMarker, "-test"}, Run::Test, {}, {}, false},
};

class CommandLineCasesTest : public ::testing::TestWithParam<SwitchCase>
{
};
} // namespace

TEST_P(CommandLineCasesTest, PicksTheRunAndCollectsTheRest)
{
    const SwitchCase& c = GetParam();
    const hl::CommandLine line = hl::CommandLine::Parse(c.args);
    EXPECT_EQ(line.run, c.run);
    EXPECT_EQ(line.passThrough, c.passThrough);
    EXPECT_EQ(line.rest, c.rest);
    EXPECT_EQ(line.direct, c.direct);
}

INSTANTIATE_TEST_SUITE_P(Switches, CommandLineCasesTest, ::testing::ValuesIn(kCases));

TEST(CommandLineTest, RelaunchMarkerIsARegistryStyleGuid)
{
    const std::string marker = kMarker;
    ASSERT_EQ(marker.size(), 38u);
    EXPECT_EQ(marker.front(), '{');
    EXPECT_EQ(marker.back(), '}');
    // With no upper-case hex letter, the marker can never equal an upper-case braced string such
    // as the first-stage case above.
    EXPECT_EQ(marker.find_first_of("ABCDEF"), std::string::npos); // lower-case digits
}
