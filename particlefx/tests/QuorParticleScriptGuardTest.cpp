// Particle values the engine ends the program on, in a content script the engine's own compiler reads: at start-up
// through the resource groups and when the plug-in reloads every template. The value is judged as the compiler has
// it, whatever form the script gave it (on a line with the closing brace, in a block on one line, quoted, through a
// variable, from a parent template): it is held back with a log line, the rest of its template and the other
// templates load, and a system made from the template runs. The same forms with sane values load as written.
#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/QuorScriptLoader.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "testsupport/TempFolder.h"

#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>

#include <cstring>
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

/// An engine with the guard in front of its script compiler, and a content folder.
class GuardedRoot : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        ASSERT_TRUE(Quor::QuorParticleScriptGuard::install());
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

class QuorParticleScriptGuardTest : public GuardedRoot, public testing::WithParamInterface<std::tuple<Form, Path>>
{
protected:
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
                                 "\temit_emitter_quota 2000000\n"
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
    EXPECT_TRUE(logged("past the bound the client keeps on memory and processor: 'emit_emitter_quota 2000000' in "
                       "template Next"));
    Ogre::ParticleSystem* braced = Ogre::ParticleSystemManager::getSingleton().getTemplate("Braced");
    ASSERT_NE(braced, nullptr);
    EXPECT_FLOAT_EQ(3.f, braced->getDefaultHeight());
    EXPECT_EQ("0.5", braced->getEmitter(0)->getParameter("inner_height"));
    Ogre::ParticleSystem* next = Ogre::ParticleSystemManager::getSingleton().getTemplate("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(4.f, next->getDefaultWidth());
    EXPECT_LE(next->getParticleQuota(), QuorParticleValueCheck::kMaxQuota);
    EXPECT_LE(next->getEmittedEmitterQuota(), QuorParticleValueCheck::kMaxEmittedEmitters);
    // The system keeps a renderer and runs.
    expectItRuns("Braced");
    ASSERT_NE(next->getRenderer(), nullptr);
}
} // namespace

namespace
{
// What the engine's compiler itself would end the program on is held back in every script it reads, whatever kind
// of script the file holds: the compiler reads a material script with the same readers as a particle script.
class QuorParticleScriptGuardBlockTest : public GuardedRoot, public testing::WithParamInterface<const char*>
{
protected:
    /// Writes the script as a file of the kind under test and loads the content as the client's start-up does.
    void load(const std::string& stem, const std::string& text)
    {
        mFile = stem + GetParam();
        mContent.Write(mFile, text);
        addContentLocation(mContent.Path());
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    }

    /// The line for a block held back, in the file under test.
    std::string heldBack(const std::string& why, const std::string& block) const
    {
        const std::string kind = std::string(GetParam()) == ".particle" ? "Particle script" : "Script";
        return kind + " block held back, " + why + ": '" + block + "' in " + mFile;
    }

    static bool haveTemplate(const char* name)
    {
        return Ogre::ParticleSystemManager::getSingleton().getTemplate(name) != nullptr;
    }

    std::string mFile;
};

// A file cut short inside a template: the compiler would read the open block with parent links it never finished,
// and a variable in it ends the program. The block is held back whole; the templates before it load.
TEST_P(QuorParticleScriptGuardBlockTest, ATemplateTheFileNeverClosesIsHeldBackWhole)
{
    load("cut", "particle_system Whole\n{\n\temitter Point\n\t{\n\t\temission_rate 5\n\t}\n}\n"
                "particle_system Cut\n{\n\tset $t 2\n\temitter Point\n\t{\n\t\ttime_to_live $t\n\t}\n");
    EXPECT_TRUE(logged(heldBack("the file ends before it is closed", "particle_system Cut")));
    EXPECT_TRUE(haveTemplate("Whole"));
    EXPECT_FALSE(haveTemplate("Cut"));
}

// An emitter or affector outside any particle system has no system to join; the engine ends the program on one with
// a name, and on one inside a material inside a system. It is held back; the templates and materials around it load.
TEST_P(QuorParticleScriptGuardBlockTest, AnEmitterOrAffectorOutsideAnyTemplateIsHeldBack)
{
    load("loose", "material Around\n{\n\ttechnique\n\t{\n\t\tpass\n\t\t{\n\t\t}\n\t}\n}\n"
                  "particle_system Before\n{\n}\nemitter Point o\n{\n\temission_rate 10\n}\n"
                  "affector Scaler s\n{\n\trate 1\n}\n"
                  "particle_system After\n{\n\tmaterial C\n\t{\n\t\temitter B\n\t\t{\n\t\t}\n\t}\n}\n");
    for (const char* block : {"emitter Point o", "affector Scaler s", "emitter B"})
        EXPECT_TRUE(logged(heldBack("it stands outside any particle system", block))) << block;
    EXPECT_TRUE(haveTemplate("Before"));
    EXPECT_TRUE(haveTemplate("After"));
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("Around"));
}

// Blocks nested far deeper than any script needs: the compiler's tree builder recurses once a level and ran out of
// stack some twenty thousand levels down. The block is held back before the compiler builds its tree, and let go
// of without recursion; the template after it loads. A script's usual depth loads as written.
TEST_P(QuorParticleScriptGuardBlockTest, ABlockNestedFarDeeperThanAnyScriptIsHeldBack)
{
    constexpr int kLevels = 100000;
    std::string deep = "particle_system Deep\n{\n";
    for (int level = 0; level < kLevels; ++level)
        deep += "emitter Point\n{\n";
    for (int level = 0; level < kLevels; ++level)
        deep += "}\n";
    deep += "}\nparticle_system After\n{\n\temitter Point\n\t{\n\t\temission_rate 5\n\t}\n}\n";
    load("deep", deep);
    EXPECT_TRUE(logged(heldBack("it nests more than 256 levels deep", "particle_system Deep")));
    EXPECT_FALSE(haveTemplate("Deep"));
    ASSERT_TRUE(haveTemplate("After"));
    EXPECT_EQ(1, Ogre::ParticleSystemManager::getSingleton().getTemplate("After")->getNumEmitters());
}

// A colon in a value makes the rest of it something other than words: the engine reports the property and still sets
// the parameter from the words before the colon, which may be a value it ends the program on. The property is held
// back whole; the rest of its emitter loads and a system made from the template runs.
TEST_P(QuorParticleScriptGuardBlockTest, AValueThatHoldsMoreThanWordsIsHeldBackWhole)
{
    load("colon", "particle_system Colon\n{\n\temitter Ring\n\t{\n\t\tinner_width 2 time:to_live 1\n"
                  "\t\tinner_height 0.5\n\t}\n}\n");
    EXPECT_TRUE(logged("Particle value held back, it holds more than words after 'inner_width 2 time' in template "
                       "Colon of " +
                       mFile));
    ASSERT_TRUE(haveTemplate("Colon"));
    const Ogre::ParticleSystem* colon = Ogre::ParticleSystemManager::getSingleton().getTemplate("Colon");
    ASSERT_EQ(1, colon->getNumEmitters());
    EXPECT_EQ("0.5", colon->getEmitter(0)->getParameter("inner_height"));
    expectItRuns("Colon");
}

// The compiler makes a template of a particle system inside another block (here a material's technique) as it makes
// one of a system that stands alone: its values are judged the same way.
TEST_P(QuorParticleScriptGuardBlockTest, ATemplateInsideAnotherBlockIsJudgedAsOneStandingAlone)
{
    load("inside", "material Outer\n{\n\ttechnique\n\t{\n\t\tparticle_system Inside\n\t\t{\n"
                   "\t\t\temitter Ring\n\t\t\t{\n\t\t\t\tinner_height 2\n\t\t\t\tinner_width 0.5\n"
                   "\t\t\t}\n\t\t\trenderer sprite\n\t\t}\n\t\tpass\n\t\t{\n\t\t}\n\t}\n}\n");
    EXPECT_TRUE(logged(Quor::QuorParticleValueCheck::heldBackLine(mFile, "Inside", "inner_height 2")));
    EXPECT_TRUE(logged("Particle value held back, the engine has no renderer of that type: 'renderer sprite' in "
                       "template Inside of " +
                       mFile));
    ASSERT_TRUE(haveTemplate("Inside"));
    const Ogre::ParticleSystem* inside = Ogre::ParticleSystemManager::getSingleton().getTemplate("Inside");
    ASSERT_EQ(1, inside->getNumEmitters());
    EXPECT_EQ("0.5", inside->getEmitter(0)->getParameter("inner_width"));
    expectItRuns("Inside");
}

// The compiler copies into each block what its parents hold, their parents included. Six levels of templates that
// each name the level below ten times took it 1.8 GB and 8 s (four levels: 18 MB); a template that names a template
// around it as its parent doubles with each such template. Such a block is held back before the compiler copies
// anything, with the blocks that name it; a template with parents of a usual size loads with what they give it.
TEST_P(QuorParticleScriptGuardBlockTest, ABlockThatGrowsPastTheBoundThroughItsParentsIsHeldBack)
{
    std::string script = "abstract particle_system Level0\n{\n\tparticle_width 1\n}\n";
    for (int level = 1; level <= 6; ++level)
    {
        script += "abstract particle_system Level" + std::to_string(level) + "\n{\n";
        for (int copy = 0; copy < 10; ++copy)
            script += "\tparticle_system Copy" + std::to_string(copy) + " : Level" + std::to_string(level - 1) +
                      "\n\t{\n\t}\n";
        script += "}\n";
    }
    script += "particle_system Wide : Level6\n{\n}\n";
    script += "abstract particle_system Circle\n{\n";
    for (int copy = 0; copy < 16; ++copy)
        script += "\tparticle_system Inner" + std::to_string(copy) + " : Circle\n\t{\n\t}\n";
    script += "}\n";
    script += "abstract particle_system Plain\n{\n\tparticle_width 3\n}\n"
              "particle_system Usual : Plain\n{\n\tparticle_height 2\n}\n";
    load("grown", script);
    EXPECT_TRUE(logged(
        heldBack("with the parents it names it would grow past 100000 nodes", "abstract particle_system Level6")));
    EXPECT_TRUE(
        logged(heldBack("with the parents it names it would grow past 100000 nodes", "particle_system Wide : Level6")));
    EXPECT_TRUE(logged(heldBack("its parents lead back into itself", "abstract particle_system Circle")));
    EXPECT_FALSE(logged("Level3'"));
    EXPECT_FALSE(haveTemplate("Wide"));
    ASSERT_TRUE(haveTemplate("Usual"));
    EXPECT_FLOAT_EQ(3.f, Ogre::ParticleSystemManager::getSingleton().getTemplate("Usual")->getDefaultWidth());
    EXPECT_FLOAT_EQ(2.f, Ogre::ParticleSystemManager::getSingleton().getTemplate("Usual")->getDefaultHeight());
}

// The compiler's parser steps past the end of a script that ends in an unfinished import and reads what lies
// beyond. A script reaches it ending with a line break, so that it reports the missing source; the template before
// the import loads. A script that ends with a line break already, or holds nothing, is handed on as it is.
TEST_P(QuorParticleScriptGuardBlockTest, AScriptEndingInAnUnfinishedImportReachesTheParserWithALineBreak)
{
    const std::string file = std::string("ending") + GetParam();
    const std::string text = "particle_system Before\n{\n}\nimport Other";
    auto* memory = OGRE_NEW Ogre::MemoryDataStream(file, text.size(), true);
    std::memcpy(memory->getPtr(), text.data(), text.size());
    Ogre::DataStreamPtr script(memory);
    Quor::QuorParticleScriptGuard::endLine(script);
    EXPECT_EQ(script->getName(), file);
    EXPECT_EQ(script->getAsString(), text + "\n");
    script->seek(0);
    try
    {
        Ogre::ScriptCompilerManager::getSingleton().parseScript(script, Ogre::RGN_DEFAULT);
        ADD_FAILURE() << "the missing source was not reported";
    }
    catch (const Ogre::Exception& e)
    {
        EXPECT_NE(e.getDescription().find("expected import source"), std::string::npos) << e.getDescription();
    }

    for (const std::string& kept : {std::string("particle_system Kept\n{\n}\n"), std::string()})
    {
        auto* keptMemory = OGRE_NEW Ogre::MemoryDataStream(file, kept.size(), true);
        std::memcpy(keptMemory->getPtr(), kept.data(), kept.size());
        Ogre::DataStreamPtr same(keptMemory);
        const Ogre::DataStreamPtr before = same;
        Quor::QuorParticleScriptGuard::endLine(same);
        EXPECT_EQ(same, before) << kept;
    }
}

// The compiler's parser refuses a script before anything of it is made, and the resource groups' loop ended its start
// at the first such file. Through the client's loader the script is held back whole with a line naming the file and
// the engine's reason; the scripts beside it load.
TEST_P(QuorParticleScriptGuardBlockTest, AScriptTheParserRefusesIsHeldBackAndTheOthersLoad)
{
    ASSERT_TRUE(Quor::QuorScriptLoader::install());
    mContent.Write("whole.particle", "particle_system Whole\n{\n}\n");
    load("refused", "particle_system Refused\n{\n}\nimport Other\n");
    EXPECT_TRUE(logged("Script held back, the engine cannot read it: 'expected import source at line 4' in " + mFile));
    EXPECT_FALSE(haveTemplate("Refused"));
    EXPECT_TRUE(haveTemplate("Whole"));
}

INSTANTIATE_TEST_SUITE_P(FileKinds, QuorParticleScriptGuardBlockTest, testing::Values(".particle", ".material"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param + 1); });

/// A colour image affector and the image it names.
struct ColourImage
{
    const char* what;
    const char* image;
    bool readable;
};

void PrintTo(const ColourImage& c, std::ostream* out)
{
    *out << c.what;
}

// The engine reads a colour image affector's image only when a live system makes its first particle, and ends the
// program when it cannot: one effect's lost file would end the pet the first time the effect shows. An affector whose
// image cannot be read is held back with a line naming the file; the effect runs without it. A readable image
// keeps its affector, and the live system reads it.
class QuorParticleScriptGuardImageTest : public GuardedRoot, public testing::WithParamInterface<ColourImage>
{
};

TEST_P(QuorParticleScriptGuardImageTest, AnAffectorWhoseImageCannotBeReadIsHeldBack)
{
    const ColourImage& image = GetParam();
    mRoot->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    // Two pixels of an RGBA PNG, and a file that only bears the name of one.
    mContent.Write("two_colours.png", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00"
                                                  "\x00\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x11"
                                                  "IDAT\x78\x9c\x63\xf8\x7f\x42\xe3\xbf\xc6\x89\xff\xff\x01\x19"
                                                  "\x59\x05\xdd\x60\x4a\xdc\x22\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                                                  74));
    mContent.Write("not_an_image.png", "colours, in words");
    mContent.Write("colour.particle", std::string("particle_system Coloured\n{\n\tquota 50\n"
                                                  "\temitter Point\n\t{\n\t\temission_rate 100\n\t}\n"
                                                  "\taffector ColourImage\n\t{\n\t\timage ") +
                                          image.image + "\n\t}\n\taffector Scaler\n\t{\n\t\trate 1\n\t}\n}\n");
    addContentLocation(mContent.Path());
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

    const std::string line =
        std::string("Particle affector held back, its image cannot be read: 'affector ColourImage' "
                    "with image '") +
        image.image + "' in template Coloured of colour.particle";
    EXPECT_EQ(!image.readable, logged(line)) << line;
    Ogre::ParticleSystem* coloured = Ogre::ParticleSystemManager::getSingleton().getTemplate("Coloured");
    ASSERT_NE(coloured, nullptr);
    ASSERT_EQ(image.readable ? 2 : 1, coloured->getNumAffectors());
    EXPECT_EQ("Scaler", coloured->getAffector(coloured->getNumAffectors() - 1)->getType());
    expectItRuns("Coloured");
}

INSTANTIATE_TEST_SUITE_P(Images, QuorParticleScriptGuardImageTest,
                         testing::Values(ColourImage{"Missing", "no_such_image.png", false},
                                         ColourImage{"Unreadable", "not_an_image.png", false},
                                         ColourImage{"Readable", "two_colours.png", true}),
                         [](const testing::TestParamInfo<ColourImage>& info) { return std::string(info.param.what); });
} // namespace
