/*
 * Tests GraphAction, which reads the Lua globals actionName and edge from the script host into
 * indexed actions with property lists and directed edges. It answers name and index lookups and
 * shortest routes between actions. Build runs the declarations in the host and then builds a fresh
 * graph from them, and Names turns a route of indices into action names. The cases cover route
 * order, unreachable and unknown ends, repeated names, stable ties with the route cache, malformed
 * edges and missing tables.
 */
#include "behaviour/GraphAction.h"
#include "behaviour/tests/BehaviourTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
class GraphActionTest : public behaviourtest::ScriptHostTest
{
protected:
    /// Declares the actions and edges in the scripts and reads them into a fresh graph.
    std::unique_ptr<GraphAction> Build(const std::string& declarations)
    {
        Run(declarations);
        return std::make_unique<GraphAction>(host);
    }

    std::vector<std::string> Names(const GraphAction& graph, const GraphAction::Route& route)
    {
        std::vector<std::string> names;
        for (int v : route)
            names.push_back(graph.GetActionName(v));
        return names;
    }
};
} // namespace

TEST_F(GraphActionTest, RoutesRunFromTargetBackThroughTransitionalActions)
{
    auto graph = Build(R"(
        actionName = { "c_Stand", { "c_Sit", { "blend", "0.3" }, { "sound", "sit.wav" } }, "t_StandToSit", "c_Grovel" }
        edge = { { "c_Stand", "t_StandToSit" }, { "t_StandToSit", "c_Sit" }, { "c_Sit", "c_Grovel" } })");

    GraphAction::Route route;
    // The route leaves out the start and lists the target first, then steps back toward the start:
    // c_Grovel, c_Sit, t_StandToSit.
    ASSERT_TRUE(graph->FindPathByName("c_Stand", "c_Grovel", route));
    EXPECT_THAT(Names(*graph, route), ElementsAre("c_Grovel", "c_Sit", "t_StandToSit"));

    ASSERT_TRUE(graph->FindPathByName("c_Stand", "c_Stand", route));
    EXPECT_THAT(route, IsEmpty()) << "a route to itself is empty";
    ASSERT_TRUE(graph->FindPathByName("c_Grovel", "c_Stand", route));
    // An unreachable target still returns true, with the same empty route as a route to itself.
    EXPECT_THAT(route, IsEmpty()) << "edges are directed; unreachable gives no route";
    EXPECT_FALSE(graph->FindPathByName("c_Stand", "c_Fly", route));
    // Index 99 is outside the four actions, so the lookup fails.
    EXPECT_FALSE(graph->FindPath(0, 99, route));

    GraphAction::PropertyLists properties;
    ASSERT_TRUE(graph->GetActionProperties("c_Sit", properties));
    EXPECT_THAT(properties, ElementsAre(ElementsAre("blend", "0.3"), ElementsAre("sound", "sit.wav")));
    // An action declared as a plain string has no property lists.
    EXPECT_FALSE(graph->GetActionProperties("c_Stand", properties));
}

TEST_F(GraphActionTest, LookupsAnswerOutsideTheActions)
{
    auto graph = Build(R"(actionName = { "c_Stand", "c_Sit" })");
    EXPECT_EQ(1, graph->FindAction("c_Sit"));
    EXPECT_EQ(-1, graph->FindAction("c_Fly"));
    // Unlike FindAction, GetActionId gives 2 for an unknown name, which equals the action count
    // here.
    EXPECT_EQ(2, graph->GetActionId("c_Fly"));
    EXPECT_EQ("none", graph->GetActionName(-1));
    EXPECT_EQ("none", graph->GetActionName(2));
    EXPECT_EQ("c_Stand", graph->GetActionName(0));
}

TEST_F(GraphActionTest, RepeatedNameKeepsFirstIndexAndLastProperties)
{
    auto graph = Build(R"(
        actionName = { { "c_Sit", { "blend", "0.1" } }, "c_Stand", { "c_Sit", { "blend", "0.9" } } }
        edge = { { "c_Stand", "c_Sit" } })");
    // Both c_Sit entries are counted, so index 2 holds the second one. FindAction returns the
    // first index, 0, while the properties come from the later 0.9 declaration.
    EXPECT_EQ(3, graph->GetActionCount());
    EXPECT_EQ("c_Sit", graph->GetActionName(2));
    EXPECT_EQ(0, graph->FindAction("c_Sit"));
    GraphAction::PropertyLists properties;
    ASSERT_TRUE(graph->GetActionProperties("c_Sit", properties));
    EXPECT_THAT(properties, ElementsAre(ElementsAre("blend", "0.9")));

    GraphAction::Route route;
    ASSERT_TRUE(graph->FindPathByName("c_Stand", "c_Sit", route));
    EXPECT_THAT(route, ElementsAre(0));
}

TEST_F(GraphActionTest, EqualLengthRoutesStayTheSameOnEveryRequest)
{
    auto graph = Build(R"(
        actionName = { "a", "t_left", "t_right", "b" }
        edge = { { "a", "t_left" }, { "a", "t_right" }, { "t_left", "b" }, { "t_right", "b" } })");
    GraphAction::Route first;
    ASSERT_TRUE(graph->FindPathByName("a", "b", first));
    ASSERT_EQ(2u, first.size());
    // Both middle actions give a route of length 2 that starts with b, index 3. Repeated requests
    // must pick the same middle action.
    EXPECT_EQ(3, first.front());
    for (int i = 0; i < 3; ++i)
    {
        GraphAction::Route again;
        ASSERT_TRUE(graph->FindPathByName("a", "b", again));
        EXPECT_EQ(first, again);
    }
    GraphAction::Route cached;
    // The route found by name is kept and returned for indices 0 -> 3.
    EXPECT_TRUE(graph->GetCachedPath(0, 3, cached));
    EXPECT_EQ(first, cached);
}

TEST_F(GraphActionTest, EdgeEndsThatAreNoActionsAreLeftOut)
{
    auto graph = Build(R"(
        actionName = { "a", "b" }
        edge = { { "a", "ghost" }, { "ghost", "b" }, { "a", 7 }, { "a" }, { "a", "b" } })");
    GraphAction::Route route;
    ASSERT_TRUE(graph->FindPathByName("a", "b", route));
    EXPECT_THAT(route, ElementsAre(1));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GraphActionTest, EdgeEntryThatIsNoTableShowsTheBoxAndDropsAllEdges)
{
    // A string among the edges shows the error box and drops every edge, so b becomes unreachable
    // and the route comes back empty.
    auto graph = Build(R"(
        actionName = { "a", "b" }
        edge = { { "a", "b" }, "a-b" })");
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("边不是table！", boxes.boxes[0].text);
    EXPECT_EQ("error", boxes.boxes[0].caption);
    GraphAction::Route route;
    ASSERT_TRUE(graph->FindPathByName("a", "b", route));
    EXPECT_THAT(route, IsEmpty());
}

TEST_F(GraphActionTest, MissingTablesGiveAnEmptyGraphAndOneWarning)
{
    // Earlier messages are drained so that the count below sees only this build's. A non-table
    // edge and no actionName give zero actions and one message with id 29, and the Lua stack is
    // left empty.
    behaviourtest::DrainMessages();
    auto graph = Build("edge = 5");
    EXPECT_EQ(0, graph->GetActionCount());
    EXPECT_EQ(-1, graph->FindAction("a"));
    EXPECT_EQ("none", graph->GetActionName(0));
    const auto messages = behaviourtest::DrainMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(29, messages[0].id);
    EXPECT_EQ(0, lua_gettop(host.GetLuaState()));
}
