// What the pages, the client and the particle editor ask of the content: every script function they name is
// defined by the behaviour scripts, every toy a page starts is a type word the toy registry knows, and the care
// functions play the states that bring out the bowl and the excretion props.
#include "content/tests/ContentFixtures.h"
#include "particleeditor/CDlgEditParticle.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/tests/ToyTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
struct Link
{
    std::string page;
    std::string value;
};

/// Every value of `key=` in the links of the jump-link pages, with the page it is on.
std::vector<Link> PageLinkValues(const std::string& key)
{
    std::vector<Link> found;
    const std::regex pattern(key + "=([^&\"'<> ]+)");
    for (const auto& folder : std::filesystem::directory_iterator(SourceDir() + "/content/pages"))
    {
        std::ifstream in(folder.path() / "index.html");
        if (!in)
            continue;
        std::stringstream text;
        text << in.rdbuf();
        const std::string html = text.str();
        for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it)
            found.push_back({folder.path().filename().string(), (*it)[1]});
    }
    return found;
}

// The script functions the client calls by name, by caller. The body-part reactions come from the picker's
// parts: "event_" + part, the three tail segments as "event_tail", the neck without a call.
const char* const kClientCalls[] = {
    // the state machine and the script host
    "LoadStateTransitOdds", "DogBegin", "tick_random_end", "update_dog",
    // the interactive handler: mouse reactions and desktop edges
    "doubleClickPet", "catchPet", "touchPet", "releasePet", "event_TouchBorder", "event_LeaveBorder",
    "event_OverBorder", "event_AttachToWindowTop",
    // the avatar handler: clicks on body parts
    "event_nose", "event_head", "event_left_ear", "event_right_ear", "event_back", "event_belly",
    "event_left_front_foot", "event_right_front_foot", "event_left_back_foot", "event_right_back_foot", "event_tail",
    // window-top walking
    "event_WindowRight", "event_WindowLeft", "event_WindowEveryTime", "event_WindowLongTime",
    // the bath widget
    "event_aWash_head", "event_aWash_body", "event_aWash_fin",
    // the close sequence and a refused login
    "event_close", "event_LoginFailed",
    // the dragonfly toy
    "event_preFly", "event_flyBegin", "event_flyEnd"};
} // namespace

class ContentConsistencyTest : public ::testing::Test
{
protected:
    bool Defined(const std::string& function)
    {
        return lua.Run("assert(type(" + function + ") == 'function')").empty();
    }

    ScriptSandbox lua;
};

TEST_F(ContentConsistencyTest, EveryScriptFunctionOfThePagesIsDefined)
{
    const std::vector<Link> calls = PageLinkValues("luaFun");
    ASSERT_FALSE(calls.empty()) << "the pages feed and water the pet";
    for (const Link& call : calls)
        EXPECT_TRUE(Defined(call.value)) << "page " << call.page << " calls " << call.value;
}

TEST_F(ContentConsistencyTest, EveryScriptFunctionTheClientCallsIsDefined)
{
    for (const char* function : kClientCalls)
        EXPECT_TRUE(Defined(function)) << function;
}

TEST_F(ContentConsistencyTest, EveryScriptFunctionOfTheEditorsTestActionsIsDefined)
{
    for (const CDlgEditParticle::TestAction& action : CDlgEditParticle::TestActions())
        if (action.luaFunction)
            EXPECT_TRUE(Defined(action.luaFunction)) << action.text << " calls " << action.luaFunction;
}

TEST(ContentConsistencyToyTest, EveryToyOfThePagesIsARegisteredTypeWord)
{
    CToySystem toys(std::make_unique<toytest::FakeWorld>(nullptr));
    toys.CreateToys();
    const std::vector<Link> starts = PageLinkValues("toy");
    ASSERT_FALSE(starts.empty()) << "the shop page starts a ball game";
    for (const Link& start : starts)
        EXPECT_NE(toys.Find(start.value), nullptr)
            << "page " << start.page << " starts the unknown toy " << start.value;
}

// The shop's wearing links name a category of the script table "bone" and an item of the table "item" whose
// files the content has; a link that named nothing would put nothing on and say nothing.
TEST_F(ContentConsistencyTest, EveryItemOfThePagesIsDeclaredWithItsFiles)
{
    const std::vector<Link> categories = PageLinkValues("bone");
    const std::vector<Link> items = PageLinkValues("item");
    ASSERT_FALSE(items.empty()) << "the shop lets the user try on a hat";
    for (const Link& category : categories)
        EXPECT_EQ(lua.Run("assert(bone[" + category.value + " + 1])"), "")
            << "page " << category.page << " names the category " << category.value;
    for (const Link& item : items)
    {
        EXPECT_EQ(lua.Run("for _, row in ipairs(item) do if tonumber(row[1]) == " + item.value +
                          " then gFiles = { table.unpack(row, 3) } return end end error('no item')"),
                  "")
            << "page " << item.page << " names the item " << item.value;
        EXPECT_EQ(lua.Run("assert(#gFiles > 0)"), "") << "item " << item.value << " has no files";
        for (int i = 1; lua.Run("assert(gFiles[" + std::to_string(i) + "])").empty(); ++i)
        {
            lua.Run("gFile = gFiles[" + std::to_string(i) + "]");
            lua_getglobal(lua.L(), "gFile");
            const std::string file = lua_tostring(lua.L(), -1);
            lua_pop(lua.L(), 1);
            EXPECT_TRUE(std::filesystem::exists(DistDir() + "/Content/" + file))
                << "item " << item.value << " needs " << file << ", which the content does not have";
        }
    }
}

/// A care function and the state it must play: the bowl states set out the food or the water with their
/// particles, the excretion animations are what the care widget watches for.
struct CareCase
{
    const char* function;
    const char* state;
};

void PrintTo(const CareCase& c, std::ostream* out)
{
    *out << c.function;
}

class ContentConsistencyCareTest : public ::testing::TestWithParam<CareCase>
{
protected:
    ScriptSandbox lua;
};

TEST_P(ContentConsistencyCareTest, PlaysItsStateWithALengthFromEveryPosture)
{
    ASSERT_EQ(lua.Run("DogBegin(standInDog)"), "");
    for (const char* posture : {"c_Stand", "c_Sit", "c_Grovel_Sleep", "c_Supine"})
    {
        // Like the pages' links, the call carries no dog: the one the client handed over before is used.
        ASSERT_EQ(
            lua.Run(std::string("played = {} currentAnimation = '") + posture + "' " + GetParam().function + "(nil)"),
            "");
        const auto played = lua.Played();
        ASSERT_EQ(played.size(), 1u) << GetParam().function << " in " << posture;
        const auto& entries = played[0].entries;
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front().state, GetParam().state) << posture;
        for (const auto& e : entries)
            EXPECT_TRUE(e.hasLength) << GetParam().function << " plays " << e.state << " without a length";
    }
}

INSTANTIATE_TEST_SUITE_P(CareFunctions, ContentConsistencyCareTest,
                         ::testing::Values(CareCase{"event_aEat1", "c_Stand_Eat"},
                                           CareCase{"event_aDrink1", "c_Stand_Drink"},
                                           CareCase{"event_sBigshit", "tct_Stand_Bigshit"},
                                           CareCase{"event_sSmallshit1", "tct_Stand_Smallshit1"},
                                           CareCase{"event_sSmallshit0", "tct_Stand_Smallshit0"}),
                         [](const ::testing::TestParamInfo<CareCase>& info)
                         { return std::string(info.param.function); });
