/*
 * Tests that blending with effects posts a timed sound and a command-line message built from an
 * action's property list, which the fixture supplies through a lookup callback on a blender
 * started at "c_Stand". One test checks the fields of both posts and the new blend target. Another
 * checks that the posts still happen when a repeated blend is refused. The rest check that no
 * posts happen without those properties or without any lookup, and that Instance() always returns
 * one shared object.
 */
#include "presentation/CAnimationBlenderWithEffects.h"

#include "bus/MessageIds.h"
#include "presentation/tests/BlenderFixture.h"

#include <OGRE/OgreAnimationState.h>

#include <cstdlib>
#include <map>

namespace
{
using Properties = std::vector<CAnimationBlenderWithEffects::PropertyList>;

class CAnimationBlenderWithEffectsTest : public hltest::BlenderFixture
{
protected:
    void SetUp() override
    {
        BlenderFixture::SetUp();
        // "walk" carries both effect properties, "sound" and "protocal"; "sit" carries only
        // "blend", so it can blend without triggering any effect.
        graph["walk"] = {{"blend", "0.3"}, {"sound", "walk.wav"}, {"protocal", "http://example.com/walk"}};
        graph["sit"] = {{"blend", "0.2"}};
        // The lookup fills out only for a known action and returns false otherwise, which is the
        // case "jump" relies on.
        blender.SetPropertyLookup(
            [this](const std::string& action, Properties& out)
            {
                auto it = graph.find(action);
                if (it == graph.end())
                    return false;
                out = it->second;
                return true;
            });
        blender.Init(entity, "c_Stand");
    }

    std::map<std::string, Properties> graph;
    CAnimationBlenderWithEffects blender;
};

TEST_F(CAnimationBlenderWithEffectsTest, SoundAndLinkArePostedBeforeTheBlend)
{
    EXPECT_TRUE(blender.BlendWithEffects("walk", 4, 0.5f, true, 3.5f, false));
    const auto sounds = Posted(Msg::TimedSound);
    ASSERT_EQ(sounds.size(), 1u);
    ASSERT_EQ(sounds[0].size(), 3u);
    EXPECT_EQ(sounds[0][0], "walk.wav");
    // The sound message has three fields: the file name, then 0, then the fifth argument of
    // BlendWithEffects unchanged (3.5 here).
    EXPECT_DOUBLE_EQ(std::atof(sounds[0][1].c_str()), 0.0);
    EXPECT_DOUBLE_EQ(std::atof(sounds[0][2].c_str()), 3.5);
    EXPECT_EQ(Posted(Msg::CommandLine), (std::vector<ParamList>{{"http://example.com/walk"}}));
    EXPECT_EQ(blender.GetTarget(), state("walk"));
}

TEST_F(CAnimationBlenderWithEffectsTest, EffectsFireAlsoWhenTheBlendIsIgnored)
{
    blender.BlendWithEffects("walk", 4, 0.5f, true, -1.f, false);
    // The second identical blend is refused and returns false, yet a second sound and a second
    // command line are still posted.
    EXPECT_FALSE(blender.BlendWithEffects("walk", 4, 0.5f, true, -1.f, false));
    const auto sounds = Posted(Msg::TimedSound);
    ASSERT_EQ(sounds.size(), 2u);
    // A fifth argument of -1 also reaches the sound's third field unchanged.
    EXPECT_DOUBLE_EQ(std::atof(sounds[1][2].c_str()), -1.0);
    EXPECT_EQ(Posted(Msg::CommandLine).size(), 2u);
}

TEST_F(CAnimationBlenderWithEffectsTest, NoEffectsWithoutSoundOrLinkProperties)
{
    EXPECT_TRUE(blender.BlendWithEffects("sit", 4, 0.5f, true, -1.f, false));  // only "blend"
    EXPECT_TRUE(blender.BlendWithEffects("jump", 4, 0.5f, true, -1.f, false)); // not in the graph
    EXPECT_TRUE(Posted(Msg::TimedSound).empty());
    EXPECT_TRUE(Posted(Msg::CommandLine).empty());

    // This blender has no lookup, so even "walk" yields no properties and nothing is posted.
    CAnimationBlenderWithEffects unlinked; // no action graph at all
    unlinked.Init(entity, "c_Stand");
    EXPECT_TRUE(unlinked.BlendWithEffects("walk", 4, 0.5f, true, -1.f, false));
    EXPECT_TRUE(Posted(Msg::TimedSound).empty());
    EXPECT_TRUE(Posted(Msg::CommandLine).empty());
}

TEST(CAnimationBlenderWithEffectsSingletonTest, OneProgramWideBlender)
{
    EXPECT_EQ(&CAnimationBlenderWithEffects::Instance(), &CAnimationBlenderWithEffects::Instance());
    // Nothing in this program initialises the shared instance, so it has no source state.
    EXPECT_EQ(CAnimationBlenderWithEffects::Instance().GetSource(), nullptr);
}
} // namespace
