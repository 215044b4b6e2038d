// Care and petting in the assembled client: the pages' feeding and watering links play the eat and drink actions
// with their bowls, and a click on a body part makes the pet react visibly, well beyond how it moves at rest.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) clash with names inside it.
#include "client/tests/assembled/PetWindowPixels.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kExitWaitMs = 40000;

using assembled::PetWindowPixels;

TEST(HearthlingCareTest, ThePagesFeedingAndWateringLinksPlayTheEatAndDrinkActions)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    // The links of the main menu's 喂食 and 喝水. Eating and drinking set out the food and the water, made when
    // the pet first enters the eat or drink state.
    ASSERT_TRUE(client.PostUrl("tumblekin://doAction/id=5&luaFun=event_aEat1"));
    EXPECT_TRUE(client.WaitForLog("Mesh: Loading shiwu.mesh", 20000)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doAction/id=5&luaFun=event_aDrink1"));
    EXPECT_TRUE(client.WaitForLog("Mesh: Loading shui.mesh", 20000)) << client.Log();
    EXPECT_EQ(client.CountInLog("refused"), 0) << client.Log();

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

/// A script that makes the pet stand still (c_Stand is its only rest state and no first sequence plays), so that
/// its rest is a steady reference, and switches every body part's reaction off but the probed function's,
/// which prints "PROBE-HIT" and then reacts as the content says.
std::string StillPetProbe(const std::string& probed)
{
    return "function LoadStateTransitOdds(odds) odds:InsertState('c_Stand', 600) "
           "odds:InsertTransition('c_Stand', 'c_Stand', 1) end\n"
           "function DogBegin(dog) gDog = dog end\n"
           "local real = " +
           probed +
           "\n"
           "for _, p in ipairs({'nose', 'head', 'left_ear', 'right_ear', 'back', 'belly', 'left_front_foot', "
           "'right_front_foot', 'left_back_foot', 'right_back_foot', 'tail', 'tail1', 'tail2', 'tail3', 'neck'}) "
           "do _G['event_' .. p] = function() end end\n" +
           probed + " = function(dog) print('PROBE-HIT') if real then real(dog) end end\n";
}

/// The body part a click reaches, as the client names its script event: the parts the camera shows of the
/// standing pet (its left ear and left front foot are behind it).
class HearthlingCareClickTest : public testing::TestWithParam<const char*>
{
};

TEST_P(HearthlingCareClickTest, AClickOnTheBodyPartChangesThePetBeyondItsRest)
{
    const std::string part = GetParam();
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_click_probe.lua", StillPetProbe("event_" + part));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    PetWindowPixels pixels;
    ASSERT_TRUE(pixels.Find(20000)) << "no pet window";
    const auto reference = pixels.Settled(20000);
    ASSERT_TRUE(reference.has_value());
    const int rest = pixels.MostChangedFrom(*reference, 3000);

    // Click over the whole window, row by row, looking between rows; the part's reaction starts on a hit.
    int reaction = 0;
    for (int y = 4; y < reference->height; y += 10)
    {
        for (int x = 4; x < reference->width; x += 10)
        {
            ASSERT_TRUE(client.PostPaced(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y))) << client.Log();
            ASSERT_TRUE(client.PostPaced(WM_LBUTTONUP, 0, MAKELPARAM(x, y))) << client.Log();
        }
        reaction = std::max(reaction, pixels.MostChangedFrom(*reference, 100));
    }
    ASSERT_TRUE(client.WaitForLog("PROBE-HIT", 10000)) << part << " was never hit\n" << client.Log();
    reaction = std::max(reaction, pixels.MostChangedFrom(*reference, 2500));
    EXPECT_GT(reaction, std::max(2 * rest, rest + 300)) << part << ": at rest " << rest << " pixels change";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

INSTANTIATE_TEST_SUITE_P(Parts, HearthlingCareClickTest,
                         testing::Values("head", "tail", "back", "belly", "nose", "right_ear", "right_front_foot",
                                         "left_back_foot", "right_back_foot"));

TEST(HearthlingCareTest, ATouchMakesThePetReactBeyondItsRest)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_touch_probe.lua", StillPetProbe("touchPet"));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    PetWindowPixels pixels;
    ASSERT_TRUE(pixels.Find(20000)) << "no pet window";
    const auto reference = pixels.Settled(20000);
    ASSERT_TRUE(reference.has_value());
    const int rest = pixels.MostChangedFrom(*reference, 3000);

    // Ctrl held with the left button for more than half a second is a touch.
    const LPARAM middle = MAKELPARAM(reference->width / 2, reference->height / 2);
    ASSERT_TRUE(client.PostPaced(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, middle));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(client.PostPaced(WM_LBUTTONUP, MK_CONTROL, middle));
    ASSERT_TRUE(client.WaitForLog("PROBE-HIT", 10000)) << client.Log();
    const int reaction = pixels.MostChangedFrom(*reference, 3000);
    EXPECT_GT(reaction, std::max(2 * rest, rest + 300)) << "at rest " << rest << " pixels change";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace
