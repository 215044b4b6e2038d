// Faults that only the assembled client shows, and the wiring its pieces' own tests cannot see: the real
// Hearthling from a copy of the install root, a fixture script that reports on standard output what reaches
// the scripts, and the doors a user, a page or another program has.
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After GoogleTest: Xlib defines macros (None, Bool) that clash with its names.
#include "testsupport/XWindowTree.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
#ifdef __SANITIZE_ADDRESS__
// The sanitized build brings the client's first frame up several times slower.
constexpr int kWaitMs = 60000;
#else
constexpr int kWaitMs = 20000;
#endif

// Reports with a prefix of its own what the client hands the scripts. Short free-mode states, so that
// `tick_random_end` comes soon; `faults_walk` walks the window slowly right and back the same length, a fraction
// of a pixel a frame.
const char* const kFixtureScript = R"(
local function report(text)
    print("FAULTS " .. text)
    io.stdout:flush()
end

function LoadStateTransitOdds(odds)
    odds:InsertState("c_Stand", 0.3)
    odds:InsertTransition("c_Stand", "c_Stand", 1)
end

function event_TouchBorder(dog) report("event TouchBorder") end
function event_OverBorder(dog) report("event OverBorder") end
function event_close(dog) report("event close") end
function catchPet(dog) report("catch") end
function releasePet(dog) report("release") end
function tick_random_end(dog, pet, name) report("tick_random_end pet " .. type(pet)) end

function DogBegin(dog) gDog = dog end

-- Asked for by the test once the pet window stands in its place.
function faults_walk(dog)
    local function at(what)
        return function() report(string.format("walk %s %d", what, gDog:GetScreenPos().x)) end
    end
    local list = SequenceList()
    list:PushEvent({ state = { name = "c_Stand", duration = 0.3 }, script = { func = at("from") } })
    list:PushEvent({ state = { name = "c_Stand_Walk", duration = 2 },
        screen = { dest = Vector2(30, 0), duration = 2 } })
    list:PushEvent({ state = { name = "c_Stand", duration = 0.3 }, script = { func = at("mid") } })
    list:PushEvent({ state = { name = "c_Stand_Walk", duration = 2 },
        screen = { dest = Vector2(-30, 0), duration = 2 } })
    list:PushEvent({ state = { name = "c_Stand", duration = 0.3 }, script = { func = at("to") } })
    list:SetPriority(1)
    gDog:PlaySequence(list)
end
)";

// The number after "FAULTS walk <what> " in the log, or none.
bool WalkPosition(const std::string& log, const std::string& what, int& x)
{
    std::smatch match;
    if (!std::regex_search(log, match, std::regex("FAULTS walk " + what + " (-?[0-9]+)")))
        return false;
    x = std::stoi(match[1]);
    return true;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file the running client mapped whose name contains `what`.
std::vector<std::string> MappedFiles(pid_t pid, const std::string& what)
{
    std::vector<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
    {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(what) != std::string::npos)
            files.push_back(line.substr(slash));
    }
    return files;
}

class AssembledFaultsTest : public ::testing::Test
{
protected:
    void StartOffline()
    {
        AssembledClient::Options options;
        // A machine without a sound card: OpenAL Soft tries ALSA, which finds none.
        options.env["ALSOFT_DRIVERS"] = "alsa";
        client = std::make_unique<AssembledClient>(options);
        if (!client->Usable())
            GTEST_SKIP() << client->SkipReason();
        client->AddScript("zz_faults.lua", kFixtureScript);
        ASSERT_TRUE(client->Start());
        ASSERT_TRUE(client->WaitForWindow()) << client->Log();
        ASSERT_TRUE(client->ShowConsole());
    }
    void TearDown() override
    {
        if (client && client->Running())
        {
            client->Close();
            client->WaitForExit(kWaitMs);
        }
    }
    std::unique_ptr<AssembledClient> client;
};
} // namespace

TEST_F(AssembledFaultsTest, ScreenWalksEndWhereTheyStartedAndFreeModeGetsThePetRecord)
{
    StartOffline();
    if (IsSkipped())
        return;
    // The walk starts once the pet window stands in its place: the window takes its size and place with the
    // pet's first frame, which on a busy machine comes seconds after the scripts started, and its window manager
    // may carry them out seconds later still. A walk's start read before that is not where the walk began.
    ASSERT_TRUE(client->WaitForLog("the pet's first frame is on screen", kWaitMs)) << client->Log();
    hltest::XWindowTree windows;
    const std::optional<Window> pet = windows.WaitForPetWindow(kWaitMs);
    ASSERT_TRUE(pet.has_value()) << client->Log();
    const std::optional<QRect> placedRect = windows.WaitUntilPlaced(*pet, kWaitMs);
    ASSERT_TRUE(placedRect.has_value()) << "the pet window never stood still at its own size";
    const QPoint placed = placedRect->topLeft();
    ASSERT_TRUE(client->PostUrl("tumblekin://doaction/id=5&luaFun=faults_walk&param=0"));
    ASSERT_TRUE(client->WaitForLog("FAULTS walk to", kWaitMs)) << client->Log();
    int from = 0, mid = 0, to = 0;
    ASSERT_TRUE(WalkPosition(client->Log(), "from", from)) << client->Log();
    ASSERT_TRUE(WalkPosition(client->Log(), "mid", mid)) << client->Log();
    ASSERT_TRUE(WalkPosition(client->Log(), "to", to)) << client->Log();
    const QPoint end = windows.RootPosition(*pet);
    std::cout << "placed at " << placed.x() << "; walk from " << from << " to " << mid << " and back to " << to
              << "; the window at " << end.x() << " after the walk\n";
    EXPECT_EQ(placed.x(), from) << "the walk did not start where the window stood";
    // Cut toward zero, a step of less than a pixel to the right never moved the window, and one to the left
    // moved it a whole pixel: some sixty pixels apart. Each walk moves for its state's length, however the
    // frames fall around its end: only the rounding to whole pixels stays between them.
    EXPECT_GT(mid - from, 10) << "the slow walk right went nowhere\n" << client->Log();
    EXPECT_NEAR(from, to, 1) << "the walk right and the walk left of the same length drift apart\n" << client->Log();
    ASSERT_TRUE(client->WaitForLog("FAULTS tick_random_end", kWaitMs)) << client->Log();
    EXPECT_TRUE(client->WaitForLog("FAULTS tick_random_end pet userdata", 2000)) << client->Log();
}

TEST_F(AssembledFaultsTest, EventLinksStatisticsAndTheCarriedPetReachTheirHandlers)
{
    StartOffline();
    if (IsSkipped())
        return;
    // Links as the URL handler delivers them, closed by their slash alone.
    for (const char* name : {"TouchBorder", "OverBorder", "close"})
    {
        ASSERT_TRUE(client->PostUrl(std::string("tumblekin://EVENT/") + name + "/"));
        EXPECT_TRUE(client->WaitForLog(std::string("FAULTS event ") + name, 5000)) << client->Log();
    }

    // The statistics log: a line written, then uploaded (a copy made for the updater).
    ASSERT_TRUE(client->PostUrl("tumblekin://doaction/id=21&text=faults-visit"));
    const std::filesystem::path log = client->Binaries() / "statistics.log";
    hltest::WaitFor([&] { return ReadText(log).find("faults-visit") != std::string::npos; }, 10000);
    EXPECT_EQ("faults-visit\n", ReadText(log));
    ASSERT_TRUE(client->PostUrl("tumblekin://doaction/id=22&idmin=-1&idmax=-1"));
    const bool copied = hltest::WaitFor(
        [&]
        {
            for (const auto& entry : std::filesystem::directory_iterator(client->Binaries()))
                if (entry.path().filename().string().rfind("statistics.log_", 0) == 0)
                    return true;
            return false;
        },
        10000);
    EXPECT_TRUE(copied) << "no upload copy of the statistics log";

    // Carrying the pet: the pointer leaving the window's outline mid-drag does not let it go.
    const LPARAM at = MAKELPARAM(200, 150);
    ASSERT_TRUE(client->Post(WM_LBUTTONDOWN, MK_LBUTTON, at));
    for (int x = 201; x <= 215; ++x)
        ASSERT_TRUE(client->Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 150)));
    ASSERT_TRUE(client->WaitForLog("FAULTS catch", 5000)) << client->Log();
    ASSERT_TRUE(client->Post(WM_MOUSELEAVE));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(0, client->CountInLog("FAULTS release")) << "let go while still held";
    ASSERT_TRUE(client->Post(WM_LBUTTONUP, 0, MAKELPARAM(215, 150)));
    EXPECT_TRUE(client->WaitForLog("FAULTS release", 5000)) << client->Log();

    // The script events of the URL commands each say on the terminal that no state took them; otherwise normal
    // use writes nothing of its own debugging there: no bare number for the window width or the connection
    // state, and none of the sound libraries' lines.
    const std::string text = client->Log();
    EXPECT_NE(std::string::npos, text.find("Event was not consumed! [EvCallScript]\n"));
    EXPECT_FALSE(std::regex_search(text, std::regex("\x1b\\[[0-9;]*m[0-9]+\x1b\\[0m")));
    EXPECT_EQ(std::string::npos, text.find("ALSA lib"));
    EXPECT_EQ(std::string::npos, text.find("AL lib"));
}

TEST_F(AssembledFaultsTest, TheInstallRootRunsFromItsCopyAndStaysOutOfTheTaskbar)
{
    StartOffline();
    if (IsSkipped())
        return;
    // The client and its particle plug-in come from the copy, not from the build that laid it out.
    const std::vector<std::string> plugin = MappedFiles(client->Pid(), "Plugin_QuorParticle");
    ASSERT_FALSE(plugin.empty());
    for (const std::string& file : plugin)
        EXPECT_EQ(0u, file.rfind(std::filesystem::canonical(client->Root()).string(), 0)) << file;

    hltest::XWindowTree windows;
    ASSERT_TRUE(windows.Ready());
    const std::optional<Window> pet = windows.WaitForPetWindow(kWaitMs);
    ASSERT_TRUE(pet.has_value());
    const std::vector<std::string> states = windows.AtomNames(*pet, "_NET_WM_STATE");
    EXPECT_TRUE(Contains(states, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(Contains(states, "_NET_WM_STATE_SKIP_PAGER"));
}

TEST(AssembledFaultsOnlineTest, TimedSoundsReachTheSoundControl)
{
    std::unique_ptr<AssembledPetServer> server;
    try
    {
        server = std::make_unique<AssembledPetServer>();
    }
    catch (const std::exception& e)
    {
        FAIL() << "no pet server: " << e.what();
    }
    AssembledClient::Options options;
    options.server = server.get();
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server->WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    // A timed sound (URL action 13) is started by the frame's sound timers, which hand it to the sound control;
    // a name outside the sound folder is refused there with a console line.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=13&name=../faults.wav&delay=0.1&duration=-1"));
    EXPECT_TRUE(client.WaitForLog("sound name refused: ../faults.wav", 10000)) << client.Log();
    client.Close();
    EXPECT_TRUE(client.WaitForExit(40000).ended);
}
