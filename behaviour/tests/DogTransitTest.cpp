/*
 * Tests how DogTransit moves the dog between states over the fixture's graph: by name, by a route
 * between two names, by a target index, and by a dispatch that uses the action cache. Each test
 * starts the dog and drives a change. It then ticks and reads the entered states, the current
 * name, the route held in CTransitPath, the cache, and the posted console lines. FreeChangeTo sets
 * the odds so that the free mode's next pick is fixed.
 */
#include "behaviour/DogTransit.h"
#include "behaviour/CTransitPath.h"
#include "behaviour/GraphAction.h"
#include "behaviour/tests/DogTestFixture.h"
#include "bus/MessageIds.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
class DogTransitTest : public dogtest::DogFixture
{
protected:
    /// Lets c_Stand end at once and continue with `next`, then ticks until `last` is entered.
    std::vector<std::string> FreeChangeTo(const std::string& next, const std::string& last)
    {
        // An odds of 0 for staying in c_Stand and 1 for the transition to next leave next as the
        // only choice when c_Stand ends.
        dog->GetOddsTable().InsertState("c_Stand", 0.0f);
        dog->GetOddsTable().InsertTransition("c_Stand", next, 1.0f);
        DogTransit::TransitByName(*dog, "c_Stand");
        // The zero-length tick applies the change without advancing any animation. Clearing the
        // log afterwards keeps that entry out of the returned list.
        Tick(0.0f);
        states.events.clear();
        TickUntilState(last);
        return states.Entered();
    }
};
} // namespace

TEST_F(DogTransitTest, ARouteThroughTransitionsPlaysThemThenEntersTheTarget)
{
    StartDog();
    // Fixes the random draws to zero for the free change.
    random.values.assign(50, 0);
    // c_Stand -> t_Stand_Sit -> c_Sit -> T_Sit_Grovel -> c_Grovel: both transitions play, the upper-case
    // one too, and c_Sit on the way is not entered.
    EXPECT_THAT(FreeChangeTo("c_Grovel", "c_Grovel"), ElementsAre("t_Stand_Sit", "T_Sit_Grovel", "c_Grovel"));
    // Each console line is a (text, colour) list, and the played transitions appear as the light
    // green ones.
    const auto consoles = Posted(Msg::ConsoleLine);
    std::vector<std::string> green;
    for (const ParamList& p : consoles)
        if (p.size() == 2 && p[1] == "light green")
            green.push_back(p[0]);
    EXPECT_THAT(green, ElementsAre("t_Stand_Sit", "T_Sit_Grovel"));
}

TEST_F(DogTransitTest, ARouteWithoutTransitionsEntersTheTargetAtOnce)
{
    StartDog();
    // c_Stand_Walk -> c_Stand -> c_Stand_Run: no "t_" action on the way.
    DogTransit::TransitByName(*dog, "c_Stand_Walk");
    Tick(0.0f);
    states.events.clear();
    // The route c_Stand_Walk -> c_Stand -> c_Stand_Run has no t_ action, so the path stays empty
    // while the target is still recorded.
    ASSERT_TRUE(DogTransit::TransitTo(*dog, "c_Stand_Walk", "c_Stand_Run"));
    Tick(0.0f);
    EXPECT_THAT(states.events, ElementsAre("-c_Stand_Walk", "+c_Stand_Run"));
    EXPECT_TRUE(path.GetPath().empty());
    EXPECT_EQ("c_Stand_Run", path.GetTarget());
}

TEST_F(DogTransitTest, UnknownNamesAndTransitionsAreDiscarded)
{
    StartDog();
    EXPECT_FALSE(DogTransit::TransitTo(*dog, "c_Stand", "c_Nowhere"));
    EXPECT_FALSE(DogTransit::TransitTo(*dog, "c_Nowhere", "c_Sit"));
    EXPECT_FALSE(DogTransit::TransitByName(*dog, "t_Stand_Sit")); // an action, but no state
    EXPECT_FALSE(DogTransit::TransitByName(*dog, "c_Nowhere"));
    EXPECT_FALSE(DogTransit::TransitToTarget(*dog, "c_Stand", -1));
    // A rejected request stores no case number for the transition; Get gives 0 here.
    EXPECT_EQ(0, cache.Get(dog->Graph()->FindAction("t_Stand_Sit")));
    Tick(0.0f);
    EXPECT_EQ("c_Stand", CurrentName());
    // Free mode picking a name that is no action keeps the pet where it is.
    random.values.assign(50, 0);
    // "never" is no state, so TickUntilState runs all 400 ticks and nothing is entered.
    EXPECT_THAT(FreeChangeTo("c_Nowhere", "never"), ElementsAre());
    EXPECT_EQ("c_Stand", CurrentName());
}

TEST_F(DogTransitTest, TheSecondDispatchUsesTheCachedCaseNumber)
{
    StartDog();
    const int sit = dog->Graph()->FindAction("c_Sit");
    ASSERT_TRUE(DogTransit::DispatchTransit(*dog, sit));
    Tick(0.0f);
    EXPECT_EQ("c_Sit", CurrentName());
    // The first dispatch stores the case number it resolved for the action, 13 here.
    EXPECT_EQ(13, cache.Get(sit));
    // A cached number is trusted without looking at the name again.
    cache.Set(sit, 15);
    ASSERT_TRUE(DogTransit::DispatchTransit(*dog, sit));
    Tick(0.0f);
    EXPECT_EQ("c_Grovel", CurrentName());
}

TEST_F(DogTransitTest, TransitWaitsForItsAnimationAndReissuesALostBlend)
{
    StartDog();
    ASSERT_TRUE(DogTransit::TransitTo(*dog, "c_Stand", "c_Sit"));
    Tick(0.0f);
    ASSERT_EQ("transit:t_Stand_Sit", CurrentName());
    // Blends another animation over the transit's animation. The next tick shows the transit
    // blending t_Stand_Sit again, and 30 ticks of 0.05 s cover its 0.5 s length.
    blender.Blend("c_Stand_Walk", 4, 0.1f, true, false); // something else took the pet
    Tick(0.1f);
    EXPECT_EQ("t_Stand_Sit", blender.GetAnimationName());
    EXPECT_TRUE(TickUntilState("c_Sit", 30));
}

TEST_F(DogTransitTest, ARouteBuiltByIndicesIsTheRouteBuiltByNames)
{
    StartDog();
    GraphAction& graph = *dog->Graph();
    // Scans indices until GetActionName returns "none", which the graph gives past the last
    // action; an unknown name gives -1.
    auto index = [&graph](const std::string& name)
    {
        for (int i = 0; graph.GetActionName(i) != "none"; ++i)
            if (graph.GetActionName(i) == name)
                return i;
        return -1;
    };
    const std::pair<const char*, const char*> routes[] = {
        {"c_Stand", "c_Grovel"}, {"c_Grovel", "c_Stand"}, {"c_Stand_Walk", "c_Stand_Run"}, {"c_Sit", "c_Sit"}};
    for (const auto& [from, to] : routes)
    {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        CTransitPath byName, byIndex;
        ASSERT_TRUE(byName.BuildPathByName(graph, from, to));
        ASSERT_TRUE(byIndex.BuildPath(graph, index(from), index(to)));
        EXPECT_EQ(byIndex.GetPath(), byName.GetPath());
        EXPECT_EQ(byIndex.GetTarget(), to);
    }
    CTransitPath byIndex;
    ASSERT_TRUE(byIndex.BuildPath(graph, index("c_Stand"), index("c_Grovel")));
    // Unlike the graph's target-first route, the path lists only the transitions, in playing
    // order.
    EXPECT_THAT(byIndex.GetPath(), ElementsAre("t_Stand_Sit", "T_Sit_Grovel"));
    // Index 100000 lies past every action, so BuildPath fails.
    EXPECT_FALSE(byIndex.BuildPath(graph, index("c_Stand"), 100000)) << "no action at that index";
}
