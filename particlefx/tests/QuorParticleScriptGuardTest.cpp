// Particle values the engine ends the program on, in a content script the engine parses itself: at start-up
// through the resource groups (guarded as their streams open) and when the plug-in reloads every template. Each value
// is held back with a log line; the rest of its template and the other templates load, and a system made from the
// template runs.
#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "testsupport/TempFolder.h"

#include <OgreParticleEmitter.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{
const char* const kHalo = "Quor/Customize/YellowAureola";

/// A line of the yellow halo (the script's first template) and what takes its place.
struct BadValue
{
    const char* line;
    const char* replacement;
    const char* heldBack;
};

void PrintTo(const BadValue& v, std::ostream* out)
{
    *out << v.heldBack;
}

/// Guards the particle scripts as the resource groups open them, as the client does at start-up.
class GuardingListener : public Ogre::ResourceLoadingListener
{
public:
    void resourceStreamOpened(const Ogre::String& name, const Ogre::String&, Ogre::Resource*,
                              Ogre::DataStreamPtr& stream) override
    {
        if (Ogre::StringUtil::endsWith(name, ".particle"))
            stream = Quor::QuorParticleScriptGuard::guard(stream);
    }
};

enum class Path
{
    StartUp,
    Reload
};

class QuorParticleScriptGuardTextTest : public ParticleTestRoot
{
protected:
    void TearDown() override
    {
        Ogre::ResourceGroupManager::getSingleton().setLoadingListener(nullptr);
        ParticleTestRoot::TearDown();
    }
    static std::string sampleGlow()
    {
        std::ifstream in(sampleFolder() + "/quor_glow.particle");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

class QuorParticleScriptGuardTest : public QuorParticleScriptGuardTextTest,
                                    public testing::WithParamInterface<std::tuple<BadValue, Path>>
{
protected:
    static Ogre::ParticleSystem* findTemplate(const std::string& name)
    {
        return Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
    }
};

TEST_P(QuorParticleScriptGuardTest, TheValueIsHeldBackAndEverythingElseLoadsAndRuns)
{
    const auto& [bad, path] = GetParam();
    std::string text = sampleGlow();
    const std::string::size_type at = text.find(bad.line);
    ASSERT_NE(at, std::string::npos) << bad.line;
    text.replace(at, std::string(bad.line).size(), bad.replacement);
    hltest::TempFolder content("particle-guard");
    content.Write("quor_glow.particle", text);

    GuardingListener listener;
    if (path == Path::StartUp)
    {
        Ogre::ResourceGroupManager::getSingleton().setLoadingListener(&listener);
        addContentLocation(content.Path());
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    }
    else
    {
        Quor::QuorParticleEffectManager manager(mScene);
        ASSERT_TRUE(manager.reloadTemplates(content.Path()));
    }

    EXPECT_TRUE(logged(Quor::QuorParticleValueCheck::heldBackLine("quor_glow.particle", kHalo, bad.heldBack)));
    Ogre::ParticleSystem* halo = findTemplate(kHalo);
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(160u, halo->getParticleQuota());
    EXPECT_EQ("Quor/Customize/Halo", halo->getMaterialName());
    ASSERT_EQ(1, halo->getNumEmitters());
    EXPECT_EQ("0.9", halo->getEmitter(0)->getParameter("inner_height"));
    EXPECT_EQ("0 0.98 -0.72", halo->getEmitter(0)->getParameter("position"));
    EXPECT_EQ(1, halo->getNumAffectors());
    for (const char* other : {"Quor/Customize/SilverAureola", "Quor/Customize/FlashStar2", "Quor/Customize/FlashStar4"})
        EXPECT_NE(findTemplate(other), nullptr) << other;

    // Shown: a system made from the template emits and runs its particles' lives.
    ensureMaterial(halo->getMaterialName());
    Ogre::ParticleSystem* live = mScene->createParticleSystem("halo-live", kHalo);
    mScene->getRootSceneNode()->attachObject(live);
    live->getEmitter(0)->setEmissionRate(100);
    step(live, 40, 0.05f);
    EXPECT_GT(live->getNumParticles(), 0u);
    mScene->destroyParticleSystem(live);
}

INSTANTIATE_TEST_SUITE_P(
    Halo, QuorParticleScriptGuardTest,
    testing::Combine(testing::Values(BadValue{"time_to_live\t1.2", "time_to_live -1", "time_to_live -1"},
                                     BadValue{"particle_width\t0.12", "particle_width -1", "particle_width -1"},
                                     BadValue{"inner_width\t0.9", "inner_width 2", "inner_width 2"},
                                     BadValue{"time_to_live\t1.2", "time_to_live_min -1\n\t\ttime_to_live_max 2",
                                              "time_to_live_min -1"}),
                     testing::Values(Path::StartUp, Path::Reload)));

TEST_F(QuorParticleScriptGuardTextTest, AScriptTheEngineTakesWholeComesBackUnchanged)
{
    const std::string glow = sampleGlow();
    ASSERT_FALSE(glow.empty());
    EXPECT_EQ(Quor::QuorParticleScriptGuard::guardText(glow, "quor_glow.particle"), glow);
    const std::string noFinalBreak = "particle_system A\r\n{\r\n\tquota 5\r\n}";
    EXPECT_EQ(Quor::QuorParticleScriptGuard::guardText(noFinalBreak, "a.particle"), noFinalBreak);
}

TEST_F(QuorParticleScriptGuardTextTest, OnlyLinesTheEngineReadsAreHeldBackAndLineNumbersStay)
{
    const std::string script = "// time_to_live -1\n"
                               "particle_system \"Braced\" {\n"
                               "\tparticle_width -1 // too small\n"
                               "\t/* particle_height -1\n"
                               "\tparticle_height -2 */ particle_height 3\n"
                               "\temitter Ring {\n"
                               "\t\tinner_width 2\n"
                               "\t\tinner_height 0.5\n"
                               "\t}\n"
                               "}\n"
                               "particle_system Next\n"
                               "{\n"
                               "\tquota 2000000\n"
                               "\titeration_interval 0.0000001\n"
                               "\titeration_interval 0.001\n"
                               "}\n";
    const std::string guarded = Quor::QuorParticleScriptGuard::guardText(script, "s.particle");
    EXPECT_EQ(std::count(guarded.begin(), guarded.end(), '\n'), std::count(script.begin(), script.end(), '\n'));
    for (const char* kept : {"// time_to_live -1", "/* particle_height -1", "particle_height -2 */ particle_height 3",
                             "inner_height 0.5", "iteration_interval 0.001\n"})
        EXPECT_NE(guarded.find(kept), std::string::npos) << kept << " is not in\n" << guarded;
    for (const char* gone : {"particle_width", "inner_width", "quota", "0.0000001"})
        EXPECT_EQ(guarded.find(gone), std::string::npos) << gone << " is still in\n" << guarded;
    using Quor::QuorParticleValueCheck;
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("s.particle", "Braced", "particle_width -1")));
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("s.particle", "Braced", "inner_width 2")));
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("s.particle", "Next", "quota 2000000")));
}
} // namespace
