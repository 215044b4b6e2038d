// Particle values the engine ends the program on, in a content script the engine's own compiler reads: at start-up
// through the resource groups and when the plug-in reloads every template. The value is judged as the compiler has
// it, whatever form the script gave it (on a line with the closing brace, in a block on one line, quoted, through a
// variable, from a parent template): it is held back with a log line, the rest of its template and the other
// templates load, and a system made from the template runs. The same forms with sane values load as written.
#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "testsupport/TempFolder.h"

#include <OgreParticleEmitter.h>

#include <fstream>
#include <sstream>

namespace
{
const char* const kHalo = "Quor/Customize/YellowAureola";

/// The yellow halo (the script's first template) with one piece of its text put another way.
struct Form
{
    const char* what;
    const char* piece;       ///< text of the sample script
    const char* replacement; ///< what takes its place
    const char* heldBack;    ///< the line the log names ("" when nothing is held back)
    const char* parameter;   ///< where the sane value shows: an emitter's parameter or a system's
    const char* expected;    ///< its value in the template
};

void PrintTo(const Form& f, std::ostream* out)
{
    *out << f.what;
}

enum class Path
{
    StartUp,
    Reload
};

const char* const kRingEnd = "\t\ttime_to_live\t1.2\n\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t}";
const char* const kRing = "\temitter Ring\n\t{\n\t\twidth\t0.45\n\t\theight\t0.45\n\t\tdepth\t0.02\n"
                          "\t\tinner_width\t0.9\n\t\tinner_height\t0.9\n\t\tposition\t0 0.98 -0.72\n"
                          "\t\tdirection\t0 1 0\n\t\tangle\t5\n\t\temission_rate\t0\n\t\ttime_to_live\t1.2\n"
                          "\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t}";
const char* const kHead = "particle_system Quor/Customize/YellowAureola\n{";

class QuorParticleScriptGuardTest : public ParticleTestRoot, public testing::WithParamInterface<std::tuple<Form, Path>>
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        ASSERT_TRUE(Quor::QuorParticleScriptGuard::install());
    }

    static std::string sampleGlow()
    {
        std::ifstream in(sampleFolder() + "/quor_glow.particle");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// The sample halo script with the form's piece replaced, read by the engine along the path.
    void load(const Form& form, Path path)
    {
        std::string text = sampleGlow();
        const std::string::size_type at = text.find(form.piece);
        ASSERT_NE(at, std::string::npos) << form.piece;
        text.replace(at, std::string(form.piece).size(), form.replacement);
        mContent.Write("quor_glow.particle", text);
        if (path == Path::StartUp)
        {
            addContentLocation(mContent.Path());
            Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        }
        else
        {
            Quor::QuorParticleEffectManager manager(mScene);
            ASSERT_TRUE(manager.reloadTemplates(mContent.Path()));
        }
    }

    /// A system made from the template emits and lives its particles' lives.
    void expectItRuns(const std::string& name)
    {
        Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
        ASSERT_NE(sys, nullptr) << name;
        ensureMaterial(sys->getMaterialName());
        Ogre::ParticleSystem* live = mScene->createParticleSystem("live", name);
        mScene->getRootSceneNode()->attachObject(live);
        ASSERT_GT(live->getNumEmitters(), 0);
        live->getEmitter(0)->setEmissionRate(100);
        step(live, 40, 0.05f);
        EXPECT_GT(live->getNumParticles(), 0u);
        mScene->destroyParticleSystem(live);
    }

    hltest::TempFolder mContent{"particle-guard"};
};

class QuorParticleScriptGuardHeldTest : public QuorParticleScriptGuardTest
{
};

TEST_P(QuorParticleScriptGuardHeldTest, TheValueIsHeldBackAndEverythingElseLoadsAndRuns)
{
    const auto& [form, path] = GetParam();
    load(form, path);
    EXPECT_TRUE(logged(Quor::QuorParticleValueCheck::heldBackLine("quor_glow.particle", kHalo, form.heldBack)))
        << form.heldBack;
    Ogre::ParticleSystem* halo = Ogre::ParticleSystemManager::getSingleton().getTemplate(kHalo);
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(160u, halo->getParticleQuota());
    EXPECT_EQ("Quor/Customize/Halo", halo->getMaterialName());
    ASSERT_EQ(1, halo->getNumEmitters());
    EXPECT_EQ("Ring", halo->getEmitter(0)->getType());
    for (const char* other : {"Quor/Customize/SilverAureola", "Quor/Customize/FlashStar2", "Quor/Customize/FlashStar4"})
        EXPECT_NE(Ogre::ParticleSystemManager::getSingleton().getTemplate(other), nullptr) << other;
    expectItRuns(kHalo);
}

INSTANTIATE_TEST_SUITE_P(
    Halo, QuorParticleScriptGuardHeldTest,
    testing::Combine(
        testing::Values(Form{"OnTheLineThatClosesTheEmitter", kRingEnd,
                             "\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t\ttime_to_live -1 }", "time_to_live -1"},
                        Form{"InABlockOnOneLine", kRing, "\temitter Ring { inner_width 2 time_to_live 1 }",
                             "inner_width 2 time_to_live 1"},
                        Form{"QuotedLifetime", "time_to_live\t1.2", "time_to_live\t\"-1\"", "time_to_live -1"},
                        Form{"QuotedWidth", "particle_width\t0.12", "particle_width\t\"-1\"", "particle_width -1"},
                        Form{"ThroughAVariable", "time_to_live\t1.2", "set $t -1\n\t\ttime_to_live\t$t",
                             "time_to_live -1"},
                        Form{"FromAParentTemplate", kHead,
                             "abstract particle_system Quor/Customize/Base\n{\n\tparticle_width\t-1\n}\n"
                             "particle_system Quor/Customize/YellowAureola : Quor/Customize/Base\n{",
                             "particle_width -1"},
                        Form{"NegativeMinimumLifetime", "time_to_live\t1.2",
                             "time_to_live_min -1\n\t\ttime_to_live_max 2", "time_to_live_min -1"},
                        Form{"InnerSizePastOne", "inner_width\t0.9", "inner_width 2", "inner_width 2"},
                        Form{"SpeedPastTheFloatRange", "velocity\t0.05", "velocity 1e39", "velocity 1e39"}),
        testing::Values(Path::StartUp, Path::Reload)));

class QuorParticleScriptGuardSaneTest : public QuorParticleScriptGuardTest
{
};

TEST_P(QuorParticleScriptGuardSaneTest, TheValueLoadsAsWritten)
{
    const auto& [form, path] = GetParam();
    load(form, path);
    EXPECT_FALSE(logged("Particle value held back"));
    Ogre::ParticleSystem* halo = Ogre::ParticleSystemManager::getSingleton().getTemplate(kHalo);
    ASSERT_NE(halo, nullptr);
    ASSERT_EQ(1, halo->getNumEmitters());
    const std::string parameter = form.parameter;
    const std::string value = halo->getEmitter(0)->getParameter(parameter).empty()
                                  ? halo->getParameter(parameter)
                                  : halo->getEmitter(0)->getParameter(parameter);
    EXPECT_EQ(value, form.expected) << parameter;
    expectItRuns(kHalo);
}

INSTANTIATE_TEST_SUITE_P(
    Halo, QuorParticleScriptGuardSaneTest,
    testing::Combine(
        testing::Values(
            Form{"OnTheLineThatClosesTheEmitter", kRingEnd,
                 "\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t\ttime_to_live 3 }", "", "time_to_live", "3"},
            Form{"InABlockOnOneLine", kRing, "\temitter Ring { inner_width 0.5 }", "", "inner_width", "0.5"},
            Form{"QuotedLifetime", "time_to_live\t1.2", "time_to_live\t\"2.5\"", "", "time_to_live", "2.5"},
            Form{"QuotedWidth", "particle_width\t0.12", "particle_width\t\"0.2\"", "", "particle_width", "0.2"},
            Form{"ThroughAVariable", "time_to_live\t1.2", "set $t 4\n\t\ttime_to_live\t$t", "", "time_to_live", "4"},
            Form{"FromAParentTemplate", kHead,
                 "abstract particle_system Quor/Customize/Base\n{\n\tnonvisible_update_timeout\t3\n}\n"
                 "particle_system Quor/Customize/YellowAureola : Quor/Customize/Base\n{",
                 "", "nonvisible_update_timeout", "3"},
            // The engine runs a maximum below the minimum: each particle lives the minimum.
            Form{"NegativeMaximumLifetime", "time_to_live\t1.2", "time_to_live_min 2\n\t\ttime_to_live_max -1", "",
                 "time_to_live_max", "-1"}),
        testing::Values(Path::StartUp, Path::Reload)));

TEST_F(QuorParticleScriptGuardTest, TheSampleContentLoadsWithNothingHeldBack)
{
    loadSampleContent();
    EXPECT_FALSE(logged("Particle value held back"));
    EXPECT_NE(Ogre::ParticleSystemManager::getSingleton().getTemplate(kHalo), nullptr);
}

// Comments are the compiler's: what they hold is never judged. The bounds are named as bounds; a sane value after
// a refused one still applies.
TEST_F(QuorParticleScriptGuardTest, OnlyWhatTheCompilerReadsIsJudgedAndBoundsAreNamedAsSuch)
{
    mContent.Write("s.particle", "// time_to_live -1\n"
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
                                 "\tparticle_width 4\n"
                                 "\trenderer sprite\n"
                                 "}\n");
    addContentLocation(mContent.Path());
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    using Quor::QuorParticleValueCheck;
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("s.particle", "Braced", "particle_width -1")));
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("s.particle", "Braced", "inner_width 2")));
    EXPECT_TRUE(logged("Particle value held back, the engine has no renderer of that type: 'renderer sprite' in "
                       "template Next of s.particle"));
    EXPECT_FALSE(logged("particle_height -"));
    EXPECT_TRUE(logged("past the bound the client keeps on memory and processor: 'quota 2000000' in template Next"));
    EXPECT_TRUE(logged("past the bound the client keeps on memory and processor: 'iteration_interval 0.0000001'"));
    Ogre::ParticleSystem* braced = Ogre::ParticleSystemManager::getSingleton().getTemplate("Braced");
    ASSERT_NE(braced, nullptr);
    EXPECT_FLOAT_EQ(3.f, braced->getDefaultHeight());
    EXPECT_EQ("0.5", braced->getEmitter(0)->getParameter("inner_height"));
    Ogre::ParticleSystem* next = Ogre::ParticleSystemManager::getSingleton().getTemplate("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(4.f, next->getDefaultWidth());
    EXPECT_LE(next->getParticleQuota(), QuorParticleValueCheck::kMaxQuota);
    // The system keeps a renderer and runs.
    expectItRuns("Braced");
    ASSERT_NE(next->getRenderer(), nullptr);
}
} // namespace

namespace
{
// A file cut short inside a template: the compiler would read the open block with parent links it never finished,
// and a variable in it ends the program. The block is held back whole; the templates before it load.
TEST_F(QuorParticleScriptGuardTest, ATemplateTheFileNeverClosesIsHeldBackWhole)
{
    mContent.Write("cut.particle",
                   "particle_system Whole\n{\n\temitter Point\n\t{\n\t\temission_rate 5\n\t}\n}\n"
                   "particle_system Cut\n{\n\tset $t 2\n\temitter Point\n\t{\n\t\ttime_to_live $t\n\t}\n");
    addContentLocation(mContent.Path());
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    EXPECT_TRUE(logged("Particle script block held back, the file ends before it is closed: 'particle_system Cut' in "
                       "cut.particle"));
    EXPECT_NE(Ogre::ParticleSystemManager::getSingleton().getTemplate("Whole"), nullptr);
    EXPECT_EQ(Ogre::ParticleSystemManager::getSingleton().getTemplate("Cut"), nullptr);
}

// An emitter or affector outside any particle system has no system to join; the engine ends the program on one with
// a name, and on one inside a material inside a system. It is held back; the templates around it load.
TEST_F(QuorParticleScriptGuardTest, AnEmitterOrAffectorOutsideAnyTemplateIsHeldBack)
{
    mContent.Write("loose.particle",
                   "particle_system Before\n{\n}\nemitter Point o\n{\n}\naffector Scaler s\n{\n}\n"
                   "particle_system After\n{\n\tmaterial C\n\t{\n\t\temitter B\n\t\t{\n\t\t}\n\t}\n}\n");
    addContentLocation(mContent.Path());
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    for (const char* held : {"'emitter Point o' in loose.particle", "'affector Scaler s' in loose.particle",
                             "'emitter B' in loose.particle"})
        EXPECT_TRUE(
            logged(std::string("Particle script block held back, it stands outside any particle system: ") + held))
            << held;
    EXPECT_NE(Ogre::ParticleSystemManager::getSingleton().getTemplate("Before"), nullptr);
    EXPECT_NE(Ogre::ParticleSystemManager::getSingleton().getTemplate("After"), nullptr);
}
} // namespace
