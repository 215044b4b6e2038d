// The helicopter, the spinning top, the vase and the dragonfly started through their URL commands in the
// assembled client: each plays to its end and stops, the pet is free for the next toy, and the client
// stays up and closes cleanly.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
constexpr int kExitWaitMs = 40000;
constexpr int kGameWaitMs = 30000;

// Marks what the test waits for; the content's own hooks and events do the rest. The vase is let go from
// the pet's mouth at its first Select frame, so it falls, breaks and ends its game by itself.
const char* kProbe = R"(
local heli = helicopter_start
function helicopter_start(t) heli(t) print('PROBE helicopter started') end
local top = spiralToy_start
function spiralToy_start(t) top(t) print('PROBE spiralToy started') end
local topStop = spiralToy_stop
function spiralToy_stop(t) topStop(t) print('PROBE spiralToy stopped') end
local vase = vase_start
function vase_start(t) vase(t) vaseLaunched = false print('PROBE vase started') end
local vaseSelect = vase_select
function vase_select(t)
    vaseSelect(t)
    if not vaseLaunched then vaseLaunched = true t:Release() end
end
local vaseStop = vase_stop
function vase_stop(t) vaseStop(t) print('PROBE vase stopped') end
local ball = ball_start
function ball_start(t) ball(t) print('PROBE ball started') end
local pre, begin, land = event_preFly, event_flyBegin, event_flyEnd
function event_preFly(dog) pre(dog) print('PROBE dragonfly preFly') end
function event_flyBegin(dog) begin(dog) print('PROBE dragonfly flyBegin') end
function event_flyEnd(dog) land(dog) print('PROBE dragonfly flyEnd') end
-- A game's frames: one of its hooks runs in nearly every frame.
local function countFrames(toy)
    local frames = 0
    for _, hook in ipairs({'select', 'selectAction', 'persuit', 'comeBack', 'wait', 'playing', 'isTired'}) do
        local original = _G[toy .. '_' .. hook]
        if original then
            _G[toy .. '_' .. hook] = function(t)
                frames = frames + 1
                if frames == 60 then print('PROBE ' .. toy .. ' frames') end
                return original(t)
            end
        end
    end
end
countFrames('helicopter')
countFrames('spiralToy')
)";

TEST(HearthlingToyKindsTest, EveryKindPlaysToItsEndAndThePetIsFreeAfterwards)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_toy_kinds_test.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    int balls = 0;
    // A ball game starts only when the pet is free again: the toy before it really stopped.
    auto petIsFree = [&]
    {
        if (!client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"))
            return false;
        if (!client.WaitForCount("PROBE ball started", ++balls, kGameWaitMs))
            return false;
        return client.PostUrl("tumblekin://doaction/id=24") &&
               client.WaitForCount("ball: game over", balls, kGameWaitMs);
    };

    // The vase falls, breaks, scares the pet and ends its game a second later, with no help.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=vase&script=vase"));
    ASSERT_TRUE(client.WaitForLog("PROBE vase started", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("PROBE vase stopped", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(petIsFree()) << client.Log();

    // The helicopter hovers with its pad shown until it is tired; the pet walks home.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=helicopter&script=helicopter"));
    ASSERT_TRUE(client.WaitForLog("PROBE helicopter started", kGameWaitMs)) << client.Log();
    if (const char* shot = std::getenv("HL_TOY_KINDS_SCREENSHOT"))
    {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_EQ(0, std::system(("import -window root '" + std::string(shot) + "'").c_str()));
    }
    ASSERT_TRUE(client.WaitForLog("PROBE helicopter frames", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(petIsFree()) << client.Log();

    // The spinning top waits to be wound and thrown; tired, the game ends.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=spiralToy&script=spiralToy"));
    ASSERT_TRUE(client.WaitForLog("PROBE spiralToy started", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("PROBE spiralToy frames", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("PROBE spiralToy stopped", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(petIsFree()) << client.Log();

    // The dragonfly appears, takes off and flies its first cycle; tired, it lands and tells the scripts.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=dragonFly"));
    ASSERT_TRUE(client.WaitForLog("PROBE dragonfly preFly", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("PROBE dragonfly flyBegin", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("PROBE dragonfly flyEnd", kGameWaitMs)) << client.Log();
    ASSERT_TRUE(petIsFree()) << client.Log();

    EXPECT_EQ(0, client.CountInLog("toy refused"));
    EXPECT_TRUE(client.Running());
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace
