// The behaviour scripts in the client's own script host, with its real bindings.
#include "behaviour/GraphAction.h"
#include "behaviour/ScriptDesktop.h"
#include "behaviour/StateTransitOdds.h"
#include "behaviour/scriptLoader.h"
#include "content/tests/ContentFixtures.h"

#include <OgreLogManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
// A desktop for the host that reports a fixed 1920 x 1080 desktop and screen and only counts exit
// requests instead of acting on them.
class FixedDesktop : public ScriptDesktop
{
public:
    Ogre::Vector2 DesktopWindowSize() override { return {1920, 1080}; }
    Ogre::Vector2 ScreenSize() override { return {1920, 1080}; }
    void PostExitRequest() override { ++exitRequests; }
    int exitRequests = 0;
};
} // namespace

class ContentScriptHostTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the log manager exists before the host; the log
    // is made the default log, without debugger output and with file output suppressed.
    ContentScriptHostTest()
    {
        logs.createLog("content-host-tests.log", true, false, true);
        // The raw pointer is taken before ownership moves into the host, so the tests can still
        // read exitRequests through it.
        auto owned = std::make_unique<FixedDesktop>();
        desktop = owned.get();
        // The script folder and the desktop are handed over before Init().
        host.SetScriptFolder(DistDir() + "/Content/luascripts");
        host.SetDesktop(std::move(owned));
        host.Init();
    }

    Ogre::LogManager logs;
    FixedDesktop* desktop = nullptr;
    scriptLoader host;
};

TEST_F(ContentScriptHostTest, ScriptsLoadAndFillTheOddsAndTheActionGraph)
{
    // Every script of the content runs.
    int scripts = 0;
    // Counts the .lua files directly in the folder, not in subfolders; the comparison adds 1 or 0
    // per entry.
    for (const auto& entry : std::filesystem::directory_iterator(DistDir() + "/Content/luascripts"))
        scripts += entry.path().extension() == ".lua";
    EXPECT_GE(scripts, 3);
    // The host must report exactly as many scripts run as there are files.
    EXPECT_EQ(host.RunAllScripts(), scripts);
    StateTransitOdds odds;
    host.LoadStateTransitOdds(odds);
    EXPECT_EQ(desktop->exitRequests, 0);
    ASSERT_TRUE(odds.States.count("c_Stand"));
    EXPECT_GT(odds.States.size(), 10u);

    GraphAction graph(host);
    // 90 actions: the 82 states plus the 8 transitions that ContentScriptsTest also expects.
    EXPECT_EQ(graph.GetActionCount(), 90);
    EXPECT_EQ(graph.GetActionName(0), "c_Stand");
    GraphAction::Route route;
    ASSERT_TRUE(graph.FindPathByName("c_Stand_Walk", "c_Supine", route));
    std::vector<std::string> names;
    for (int v : route)
        names.push_back(graph.GetActionName(v));
    // The route runs from the target back towards the source.
    EXPECT_EQ(names.front(), "c_Supine");
    EXPECT_NE(std::find(names.begin(), names.end(), "t_Stand_Grovel"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "t_Grovel_Supine"), names.end());
}

TEST_F(ContentScriptHostTest, DogBeginAndTheGoodbyeRunWithTheRealSequenceTypes)
{
    host.RunAllScripts();
    ASSERT_TRUE(host.DoString(R"(
        played = {}
        standIn = {
            PlaySequence = function(self, s) table.insert(played, s) end,
            GetAnimationName = function(self) return "c_Sit" end,
            GetDogDirection = function(self) return Vector3(0, 0, 0) end,
        }
        DogBegin(standIn)
    )"));
    EXPECT_TRUE(host.CallFunction("event_close", nullptr));
    EXPECT_TRUE(host.CallFunction("event_left_ear", nullptr));
    EXPECT_TRUE(host.CallFunction("event_WindowEveryTime", nullptr));
    EXPECT_TRUE(host.DoString("assert(#played == 4, 'sequences played: ' .. #played)"));
    // GetLastFunction reports the name of the most recent CallFunction.
    EXPECT_EQ(host.GetLastFunction(), "event_WindowEveryTime");
}
