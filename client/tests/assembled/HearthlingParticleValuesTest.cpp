// Particle values the engine would end the client on, in the content's halo script as an update brings it, in each
// form a script can give them (plain, on the line that closes the emitter, in a block on one line, quoted, through
// a variable): the client starts, the pet shows, the halo shown by URL (action 17) draws its golden ring in the pet
// window, and the console names the file, the template and the value held back.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "client/tests/assembled/HaloLook.h"

namespace
{
using assembled::kHaloTemplate;
using assembled::kShowHalo;
constexpr int kEnoughHalo = 40;

/// A piece of the yellow halo (the script's first template) and what takes its place.
struct HaloCase
{
    const char* what;
    const char* piece;
    const char* replacement;
    const char* heldBack;
};

void PrintTo(const HaloCase& v, std::ostream* out)
{
    *out << v.what;
}

const char* const kRingEnd = "\t\ttime_to_live\t1.2\n\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t}";
const char* const kRingStart = "\temitter Ring\n\t{\n\t\twidth\t0.45";

class HearthlingParticleValuesTest : public testing::TestWithParam<HaloCase>
{
};

TEST_P(HearthlingParticleValuesTest, ThePetStartsAndShowsTheHaloWithTheValueHeldBack)
{
    const HaloCase& bad = GetParam();
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", assembled::kStillPet);
    std::ifstream in(client.Root() / assembled::kHaloScript);
    std::ostringstream script;
    script << in.rdbuf();
    std::string text = script.str();
    ASSERT_TRUE(assembled::LetTheHaloEmit(text));
    const std::string::size_type at = text.find(bad.piece);
    ASSERT_NE(at, std::string::npos) << bad.piece;
    text.replace(at, std::string(bad.piece).size(), bad.replacement);
    client.WriteFile(assembled::kHaloScript, text);

    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow(60000)) << client.Log();
    const std::string heldBack = std::string("Particle value held back, the engine cannot take it: '") + bad.heldBack +
                                 "' in template " + kHaloTemplate + " of quor_glow.particle";
    EXPECT_TRUE(client.WaitForLog(heldBack, 30000)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    assembled::PetWindowPixels pet;
    ASSERT_TRUE(pet.Find(30000)) << "no pet window";
    const auto before = pet.Settled(30000);
    ASSERT_TRUE(before.has_value()) << "the pet window did not settle";
    const int atRest = assembled::HaloPixels(*before);
    ASSERT_LT(atRest, kEnoughHalo) << "golden pixels before any halo";

    ASSERT_TRUE(client.PostUrl(kShowHalo));
    ASSERT_TRUE(client.WaitForLog("pname=glow", 10000)) << client.Log();
    const int shown = assembled::MostHaloPixels(pet, kEnoughHalo, 30000);
    ASSERT_TRUE(client.Running()) << "the client ended on the halo\n" << client.Log();
    EXPECT_GE(shown, kEnoughHalo) << "the halo does not show; " << atRest << " golden pixels at rest";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    EXPECT_EQ(client.CountInLog(heldBack), 1) << "one line for the value\n" << client.Log();
    EXPECT_NE(client.ConsoleOutput().find(heldBack), std::string::npos) << "the line is not on the console";
}

INSTANTIATE_TEST_SUITE_P(
    Halo, HearthlingParticleValuesTest,
    testing::Values(HaloCase{"NegativeLifetime", "time_to_live\t1.2", "time_to_live -1", "time_to_live -1"},
                    HaloCase{"NegativeWidth", "particle_width\t0.12", "particle_width -1", "particle_width -1"},
                    HaloCase{"InnerWidthPastOne", "inner_width\t0.9", "inner_width 2", "inner_width 2"},
                    HaloCase{"NegativeMinimumLifetime", "time_to_live\t1.2",
                             "time_to_live_min -1\n\t\ttime_to_live_max 2", "time_to_live_min -1"},
                    HaloCase{"LifetimeOnTheClosingLine", kRingEnd,
                             "\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t\ttime_to_live -1 }", "time_to_live -1"},
                    // The ring of one line comes first; the halo's own ring after it still draws.
                    HaloCase{"BlockOnOneLine", kRingStart,
                             "\temitter Ring { inner_width 2 time_to_live 1 }\n\temitter Ring\n\t{\n\t\twidth\t0.45",
                             "inner_width 2 time_to_live 1"},
                    HaloCase{"QuotedLifetime", "time_to_live\t1.2", "time_to_live\t\"-1\"", "time_to_live -1"},
                    HaloCase{"QuotedWidth", "particle_width\t0.12", "particle_width\t\"-1\"", "particle_width -1"},
                    HaloCase{"LifetimeThroughAVariable", "time_to_live\t1.2", "set $t -1\n\t\ttime_to_live\t$t",
                             "time_to_live -1"}),
    [](const testing::TestParamInfo<HaloCase>& info) { return std::string(info.param.what); });
} // namespace
