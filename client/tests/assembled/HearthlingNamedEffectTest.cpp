// Named particle effects asked for by URL (action 17) with names the scene does not hold: each is refused with
// a console line and the pet goes on; a proper one plays.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kRefused = "named effect refused";

TEST(HearthlingNamedEffectTest, HostileNamedEffectsAreRefusedAndThePetGoesOn)
{
    const std::vector<std::string> hostile = {
        "tumblekin://doaction/id=17&pname=a&scriptname=b&xpos=1&node=c",                            // no template
        "tumblekin://doaction/id=17&pname=a&scriptname=Quor/Customize/YellowAureola&xpos=1&node=c", // no node
        "tumblekin://doaction/id=17&pname=a&scriptname=Quor/Customize/YellowAureola&xpos=1&node=Bip02 Head",
        "tumblekin://doaction/id=17&pname=a&scriptname=Quor/Customize/YellowAureola&xpos=1&node=DogMesh",
        "tumblekin://doaction/id=17&pname=a&scriptname=b&xpos=1",                    // no node given
        "tumblekin://doaction/id=17&pname=a&scriptname=dog_hsq&xpos=1&node=DogNode", // a material, no template
        "tumblekin://doaction/id=17&pname=a&scriptname=Quor/Customize/YellowAureola&xpos=1&node=" +
            std::string(600, 'N'),
        "tumblekin://doaction/id=17&pname=a&scriptname=%2e%2e/x&xpos=1&node=DogNode",
    };
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.WaitForLog("HandlDogProtocal")) << client.Log();
    int refusals = 0;
    for (const std::string& url : hostile)
    {
        // Each command is refused with its own console line, and the pet is still there for the next one.
        ASSERT_TRUE(client.PostUrl(url)) << url << "\n" << client.Log();
        EXPECT_TRUE(client.WaitForCount(kRefused, refusals + 1)) << url << "\n" << client.Log();
        ASSERT_TRUE(client.Running()) << url << "\n" << client.Log();
        refusals = client.CountInLog(kRefused);
    }
    // A template and node the scene has: played, not refused.
    client.PostUrl("tumblekin://doaction/id=17&pname=glow&scriptname=Quor/Customize/YellowAureola&xpos=0&node=DogNode");
    ASSERT_TRUE(client.WaitForLog("pname=glow", 10000));
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_EQ(client.CountInLog(kRefused), refusals) << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace
