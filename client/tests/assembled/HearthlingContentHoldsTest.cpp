// Content the engine would end the client on, as an update or an author brings it: an emitter and an affector outside
// any particle system in the material script, a colour image affector whose image is lost, an emitted emitter quota of
// two million, a particle script nested a hundred thousand blocks deep, a ring emitter's inner width followed by a
// colon in a template of the material script, a template with a ring past its bounds inside a material, six levels of
// templates that each name the level below ten times as their parent. In the content folder at the start, and a new
// material script with strays through a running client's reload (URL action 99): the pet runs, the console names what
// was held back, the halo shown by URL (action 17) draws its golden ring, no crash report is written, the client stays
// well within its memory and closes with 0 when asked.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "client/tests/assembled/EngineEndingContent.h"
#include "client/tests/assembled/HaloLook.h"

namespace
{
using assembled::EngineEndingPiece;
constexpr int kEnoughHalo = 40;
/// What the client may hold once the halo showed: two million emitted emitters took about a gigabyte.
constexpr long kMostKb = 500L * 1024;

enum class Way
{
    AtTheStart,
    ByTheReload
};

struct HoldCase
{
    std::size_t piece;
    Way way;
};

void PrintTo(const HoldCase& c, std::ostream* out)
{
    *out << assembled::EngineEndingPieces()[c.piece].what << (c.way == Way::AtTheStart ? "AtTheStart" : "ByTheReload");
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HearthlingContentHoldsTest : public testing::TestWithParam<HoldCase>
{
};

TEST_P(HearthlingContentHoldsTest, ThePetRunsAndShowsTheHaloWithThePieceHeldBack)
{
    const EngineEndingPiece& piece = assembled::EngineEndingPieces()[GetParam().piece];
    const bool reload = GetParam().way == Way::ByTheReload;
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", assembled::kStillPet);
    std::string glow = ReadFile(client.Root() / assembled::kHaloScript);
    ASSERT_TRUE(assembled::LetTheHaloEmit(glow));
    client.WriteFile(assembled::kHaloScript, glow);
    const std::string changed = piece.put(ReadFile(client.Root() / piece.file));
    if (!reload)
        client.WriteFile(piece.file, changed);

    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow(60000)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    if (reload)
    {
        client.WriteFile(piece.file, changed);
        const std::string name = std::filesystem::path(piece.file).lexically_relative("Content").string();
        ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=99&file=" + name + " "));
    }
    for (const std::string& line : piece.lines)
        EXPECT_TRUE(client.WaitForLog(line, 30000)) << line << "\n" << client.Log();

    assembled::PetWindowPixels pet;
    ASSERT_TRUE(pet.Find(30000)) << "no pet window";
    const auto before = pet.Settled(30000);
    ASSERT_TRUE(before.has_value()) << "the pet window did not settle";
    ASSERT_LT(assembled::HaloPixels(*before), kEnoughHalo) << "golden pixels before any halo";
    ASSERT_TRUE(client.PostUrl(assembled::kShowHalo));
    ASSERT_TRUE(client.WaitForLog("pname=glow", 10000)) << client.Log();
    const int shown = assembled::MostHaloPixels(pet, kEnoughHalo, 30000);
    ASSERT_TRUE(client.Running()) << "the client ended on the halo\n" << client.Log();
    EXPECT_GE(shown, kEnoughHalo) << "the halo does not show";
    EXPECT_LT(client.ResidentKb(), kMostKb);

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
    for (const std::string& line : piece.lines)
    {
        EXPECT_EQ(client.CountInLog(line), 1) << "one line for the piece\n" << client.Log();
        EXPECT_NE(client.ConsoleOutput().find(line), std::string::npos) << "the line is not on the console: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, HearthlingContentHoldsTest,
                         testing::Values(HoldCase{0, Way::AtTheStart}, HoldCase{1, Way::ByTheReload},
                                         HoldCase{2, Way::AtTheStart}, HoldCase{3, Way::AtTheStart},
                                         HoldCase{4, Way::AtTheStart}, HoldCase{5, Way::AtTheStart},
                                         HoldCase{6, Way::AtTheStart}, HoldCase{7, Way::AtTheStart},
                                         HoldCase{8, Way::AtTheStart}),
                         [](const testing::TestParamInfo<HoldCase>& info)
                         {
                             return std::string(assembled::EngineEndingPieces()[info.param.piece].what) +
                                    (info.param.way == Way::AtTheStart ? "AtTheStart" : "ByTheReload");
                         });
} // namespace
