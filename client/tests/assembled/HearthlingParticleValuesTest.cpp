// Particle values the engine would end the client on, in the content's halo script as an update brings it: the
// client starts, the pet shows, the halo shown by URL (action 17) plays, and the log names the file, the template
// and the value held back.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char* const kHalo = "Quor/Customize/YellowAureola";
const char* const kScript = "Content/particle/quor_glow.particle";

/// A line of the yellow halo (the script's first template) and what takes its place.
struct BadValue
{
    const char* line;
    const char* replacement;
    const char* heldBack;
};

void PrintTo(const BadValue& v, std::ostream* out)
{
    *out << v.heldBack;
}

class HearthlingParticleValuesTest : public testing::TestWithParam<BadValue>
{
};

TEST_P(HearthlingParticleValuesTest, ThePetStartsAndPlaysTheHaloWithTheValueHeldBack)
{
    const BadValue& bad = GetParam();
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    std::ifstream in(client.Root() / kScript);
    std::ostringstream script;
    script << in.rdbuf();
    std::string text = script.str();
    const std::string::size_type at = text.find(bad.line);
    ASSERT_NE(at, std::string::npos) << bad.line;
    text.replace(at, std::string(bad.line).size(), bad.replacement);
    client.WriteFile(kScript, text);

    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow(60000)) << client.Log();
    const std::string heldBack = std::string("Particle value held back, the engine cannot take it: '") + bad.heldBack +
                                 "' in template " + kHalo + " of quor_glow.particle";
    EXPECT_TRUE(client.WaitForLog(heldBack, 30000)) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrl(std::string("tumblekin://doaction/id=17&pname=glow&scriptname=") + kHalo +
                               "&xpos=0&node=DogNode"));
    ASSERT_TRUE(client.WaitForLog("pname=glow", 10000)) << client.Log();
    // A command after it is handled on a later frame: the halo was made and played before.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=17&pname=after&scriptname=none&xpos=0&node=DogNode"));
    EXPECT_TRUE(client.WaitForLog("named effect refused", 20000)) << client.Log();
    ASSERT_TRUE(client.Running()) << client.Log();

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    EXPECT_EQ(client.CountInLog(heldBack), 1) << "one line for the value\n" << client.Log();
    EXPECT_NE(client.ConsoleOutput().find(heldBack), std::string::npos) << "the line is not on the console";
}

INSTANTIATE_TEST_SUITE_P(Halo, HearthlingParticleValuesTest,
                         testing::Values(BadValue{"time_to_live\t1.2", "time_to_live -1", "time_to_live -1"},
                                         BadValue{"particle_width\t0.12", "particle_width -1", "particle_width -1"},
                                         BadValue{"inner_width\t0.9", "inner_width 2", "inner_width 2"},
                                         BadValue{"time_to_live\t1.2", "time_to_live_min -1\n\t\ttime_to_live_max 2",
                                                  "time_to_live_min -1"}));
} // namespace
