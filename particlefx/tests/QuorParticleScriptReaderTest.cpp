/*
 * Tests for the particle script reader. Each test feeds script text through the fixture's parse
 * helper, then checks the engine's registered particle templates and the fixture's log to see
 * which lines were applied, logged, held back by QuorParticleValueCheck, or skipped. Later tests
 * check that an existing template is rebuilt under the same pointer. The last tests cover the
 * manager's file-stream and named-script entry points and the effect's entry points, which report
 * whether a wanted system was begun.
 */
#include "particlefx/QuorParticleScriptReader.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "particlefx/tests/ScratchPath.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using QuorParticleScriptReaderTest = ParticleTestRoot;

namespace
{
// Looks up a template by exact name in the engine's particle system manager; the tests compare the
// result with nullptr to mean "not registered".
Ogre::ParticleSystem* findTemplate(const std::string& name)
{
    return Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
}
} // namespace

TEST_F(QuorParticleScriptReaderTest, NameLineKeywordIsMatchedInAnyCaseAndOnlyWithABlank)
{
    // The keyword matches in any case, and only the first blank after it is consumed. After a tab,
    // the assertions expect a template named by the whole line, and a second blank stays in the
    // name.
    parse("PARTICLE_SYSTEM Smoke\n{\n}\n"
          "particle_system Fog\n{\n}\n"
          "particle_system\tMist\n{\n}\n"
          "particle_system  Haze\n{\n}\n");
    EXPECT_NE(nullptr, findTemplate("Smoke"));
    EXPECT_NE(nullptr, findTemplate("Fog"));
    EXPECT_NE(nullptr, findTemplate("particle_system\tMist"));
    EXPECT_NE(nullptr, findTemplate(" Haze")) << "blanks after the keyword belong to the name";
}

TEST_F(QuorParticleScriptReaderTest, CommentsBlankLinesCrLfAndLinesBeforeTheBraceAreIgnored)
{
    // The quota line sits between the name and its brace, so the engine default of 10 remains. An
    // indented comment line inside the body, CR characters and the trailing space after
    // "particle_width 2" do not stop the other lines from applying.
    parse("// heading\r\n\r\nparticle_system A\r\nquota 7\r\n{\r\n  // quota 3\r\n\tparticle_width 2 \r\n"
          "emitter Point\r\n{\r\n// emission_rate 99\r\nemission_rate 5\r\n}\r\n}\r\n");
    Ogre::ParticleSystem* a = findTemplate("A");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(10u, a->getParticleQuota()) << "a line between the name and its brace is not applied";
    EXPECT_FLOAT_EQ(2.f, a->getDefaultWidth());
    ASSERT_EQ(1, a->getNumEmitters());
    EXPECT_FLOAT_EQ(5.f, a->getEmitter(0)->getEmissionRate());
    // parse without a script name records "test.particle" as the template's origin.
    EXPECT_EQ("test.particle", a->getOrigin());
}

TEST_F(QuorParticleScriptReaderTest, TrailingSlashesAreNoCommentAndEmitterLinesAreLowerCased)
{
    // Only whole-line comments are dropped, so "quota 12 // twelve" reaches the engine unchanged,
    // and the engine reads the leading number. System-level keys keep their case, so "Material
    // Foo" is refused. Lines inside the emitter block are lower-cased first, so "Colour" and
    // "EMISSION_RATE" apply.
    parse("particle_system A\n{\nquota 12 // twelve\nMaterial Foo\n"
          "emitter Point\n{\nColour 1 0 0 1\nEMISSION_RATE 4\n}\n}\n");
    Ogre::ParticleSystem* a = findTemplate("A");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(12u, a->getParticleQuota()) << "the engine reads '12 // twelve' as 12";
    EXPECT_FALSE(logged("'quota 12 // twelve'"));
    EXPECT_TRUE(logged("Bad particle system attribute line: 'Material Foo' in A (tried renderer)"));
    EXPECT_EQ(Ogre::ColourValue(1, 0, 0, 1), a->getEmitter(0)->getColour());
    EXPECT_FLOAT_EQ(4.f, a->getEmitter(0)->getEmissionRate());
}

TEST_F(QuorParticleScriptReaderTest, HeaderTestsLookAtTheFirstCharactersOnly)
{
    // Header detection is case-sensitive and looks only at the prefix. "Emitter Point" becomes a
    // refused attribute line, while "emitterX Box" and "affectorY Scaler" open blocks of types Box
    // and Scaler.
    parse("particle_system A\n{\nEmitter Point\nemitterX Box\n{\nwidth 3\n}\naffectorY Scaler\n{\nrate 2\n}\n}\n");
    Ogre::ParticleSystem* a = findTemplate("A");
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(logged("Bad particle system attribute line: 'Emitter Point' in A"));
    ASSERT_EQ(1, a->getNumEmitters());
    EXPECT_EQ("Box", a->getEmitter(0)->getType());
    EXPECT_EQ("3", a->getEmitter(0)->getParameter("width"));
    ASSERT_EQ(1, a->getNumAffectors());
    EXPECT_EQ("Scaler", a->getAffector(0)->getType());
}

TEST_F(QuorParticleScriptReaderTest, HeaderWithoutTypeIsLoggedAndItsBlockSkipped)
{
    // A header with no type is logged, and its braced block is skipped through the closing brace.
    // The later "quota 30" still lands on the system.
    parse("particle_system A\n{\nemitter\n{\nemission_rate 50\n}\nquota 30\naffector\n{\nrate 1\n}\n}\n");
    Ogre::ParticleSystem* a = findTemplate("A");
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(logged("Bad particle system emitter line: 'emitter' in A"));
    EXPECT_TRUE(logged("Bad particle system affector line: 'affector' in A"));
    EXPECT_EQ(0, a->getNumEmitters());
    EXPECT_EQ(0, a->getNumAffectors());
    EXPECT_EQ(30u, a->getParticleQuota()) << "reading goes on after the skipped block";
}

TEST_F(QuorParticleScriptReaderTest, RefusedEmitterAndAffectorLinesAreLoggedAndReadingGoesOn)
{
    // A refused emitter or affector line is logged with the block's type. The lines after it in
    // the same block, such as emission_rate 6, are still applied.
    parse("particle_system A\n{\nemitter Point\n{\nspin 3\nemission_rate 6\n}\naffector Scaler\n{\ntwirl 1\n}\n}\n");
    Ogre::ParticleSystem* a = findTemplate("A");
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(logged("Bad particle emitter attribute line: 'spin 3' for emitter Point"));
    EXPECT_TRUE(logged("Bad particle affector attribute line: 'twirl 1' for affector Scaler"));
    EXPECT_FLOAT_EQ(6.f, a->getEmitter(0)->getEmissionRate());
}

TEST_F(QuorParticleScriptReaderTest, SingleWordLinesGetAnEmptyValueOrAreLogged)
{
    // A lone "{" in the system body counts as a refused attribute line rather than a nested block.
    // The single-word line "name" is applied with an empty value.
    parse("particle_system A\n{\n{\nemitter Point\n{\nname\nemission_rate 2\n}\n}\n");
    Ogre::ParticleSystem* a = findTemplate("A");
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(logged("Bad particle system attribute line: '{' in A"));
    EXPECT_FALSE(logged("'name'")) << "an empty value is a value";
    EXPECT_EQ("", a->getEmitter(0)->getName());
    EXPECT_FLOAT_EQ(2.f, a->getEmitter(0)->getEmissionRate());
}

TEST_F(QuorParticleScriptReaderTest, UnfinishedSystemsRegisterNothing)
{
    struct Case
    {
        const char* script;
        const char* missing;
    };
    // The first case ends before its closing brace. The second never opens one, so its lines are
    // not taken as a body. Neither case registers a template.
    const Case cases[] = {
        {"particle_system Open\n{\nquota 3\n", "Open"},
        {"particle_system NoBrace\nquota 3\n}\n", "NoBrace"},
    };
    for (const Case& c : cases)
    {
        parse(c.script);
        EXPECT_EQ(nullptr, findTemplate(c.missing)) << c.script;
    }
}

TEST_F(QuorParticleScriptReaderTest, UnknownEmitterTypeRaisesAndKeepsEarlierTemplates)
{
    // The engine's exception for an unknown emitter type escapes parse. "First" was already
    // registered and stays; "Second" is dropped.
    EXPECT_THROW(parse("particle_system First\n{\n}\nparticle_system Second\n{\nemitter Nowhere\n{\n}\n}\n"),
                 Ogre::Exception);
    EXPECT_NE(nullptr, findTemplate("First"));
    EXPECT_EQ(nullptr, findTemplate("Second"));
}

TEST_F(QuorParticleScriptReaderTest, InnerSizesOutsideTheOpenUnitRangeAreHeldBack)
{
    // Inner sizes are applied only when they parse as numbers strictly between 0 and 1. "0.=9", 1
    // and -2 are each logged through heldBackLine with the script and system names, and they are
    // not passed on.
    parse("particle_system Rings\n{\nemitter Ring\n{\ninner_width 0.5\ninner_height 0.=9\n}\n"
          "emitter HollowEllipsoid\n{\ninner_width 1\ninner_height -2\ninner_depth 0.25\n}\n}\n",
          "rings.particle");
    Ogre::ParticleSystem* rings = findTemplate("Rings");
    ASSERT_NE(nullptr, rings);
    EXPECT_EQ("0.5", rings->getEmitter(0)->getParameter("inner_width"));
    EXPECT_EQ("0.25", rings->getEmitter(1)->getParameter("inner_depth"));
    for (const char* line : {"inner_height 0.=9", "inner_width 1", "inner_height -2"})
        EXPECT_TRUE(logged(Quor::QuorParticleValueCheck::heldBackLine("rings.particle", "Rings", line))) << line;
}

TEST_F(QuorParticleScriptReaderTest, NumbersPastTheFloatRangeAndNegativeLifetimesAreHeldBack)
{
    // 1e39 is beyond the largest float, about 3.4e38, and every negative lifetime is held back.
    // The valid maximums 3 and 2 still apply.
    parse("particle_system Fast\n{\nemitter Point\n{\nvelocity 1e39\nvelocity_max 3\ntime_to_live -1\n"
          "time_to_live_min -1\ntime_to_live_max 2\n}\naffector LinearForce\n{\nforce_vector 0 -1e39 0\n}\n}\n",
          "fast.particle");
    Ogre::ParticleSystem* fast = findTemplate("Fast");
    ASSERT_NE(nullptr, fast);
    EXPECT_EQ("3", fast->getEmitter(0)->getParameter("velocity_max"));
    EXPECT_EQ("2", fast->getEmitter(0)->getParameter("time_to_live_max"));
    // Because "time_to_live_min -1" was held back, the Point emitter's existing minimum, read back
    // as "5", is what the template carries.
    EXPECT_EQ("5", fast->getEmitter(0)->getParameter("time_to_live_min")) << "the emitter's own minimum stays";
    for (const char* line : {"velocity 1e39", "time_to_live -1", "time_to_live_min -1", "force_vector 0 -1e39 0"})
        EXPECT_TRUE(logged(Quor::QuorParticleValueCheck::heldBackLine("fast.particle", "Fast", line))) << line;
    // A system made from the template copies the minimum through the engine's one-value setter, which ends the
    // program on a negative one.
    ensureMaterial(fast->getMaterialName());
    Ogre::ParticleSystem* live = mScene->createParticleSystem("fast-live", "Fast");
    // Ten steps of 0.05 seconds make the live system emit, so the test reaches its end only if the
    // copied lifetime minimum is acceptable.
    step(live, 10, 0.05f);
    mScene->destroyParticleSystem(live);
}

TEST_F(QuorParticleScriptReaderTest, NegativeParticleSizesAreHeldBack)
{
    // Both negative sizes are held back, and the later "particle_width 4" then sets the default
    // width.
    parse("particle_system Sizes\n{\nparticle_width -1\nparticle_height -0.5\nparticle_width 4\n}\n", "sizes.particle");
    Ogre::ParticleSystem* sizes = findTemplate("Sizes");
    ASSERT_NE(nullptr, sizes);
    EXPECT_FLOAT_EQ(4.f, sizes->getDefaultWidth());
    for (const char* line : {"particle_width -1", "particle_height -0.5"})
        EXPECT_TRUE(logged(Quor::QuorParticleValueCheck::heldBackLine("sizes.particle", "Sizes", line))) << line;
}

TEST_F(QuorParticleScriptReaderTest, ExistingTemplateIsRebuiltInPlace)
{
    // The first script gives A a quota, a width and two emitters, and also defines B. The second
    // script, from another file, names only A.
    parse("particle_system A\n{\nquota 40\nparticle_width 3\nemitter Point\n{\n}\nemitter Box\n{\n}\n}\n"
          "particle_system B\n{\nquota 5\n}\n",
          "old.particle");
    Ogre::ParticleSystem* before = findTemplate("A");
    parse("particle_system A\n{\nquota 50\naffector Scaler\n{\nrate 2\n}\n}\n", "new.particle");
    Ogre::ParticleSystem* after = findTemplate("A");
    // Rebuilding keeps the template's address, resets A's unmentioned width to the engine default
    // of 100, and drops the old emitters. The origin becomes the new script, while B keeps its
    // values and the old origin.
    EXPECT_EQ(before, after) << "live references to the template stay valid";
    EXPECT_EQ(50u, after->getParticleQuota());
    EXPECT_FLOAT_EQ(100.f, after->getDefaultWidth()) << "unmentioned parameters get a fresh system's values";
    EXPECT_EQ(0, after->getNumEmitters());
    EXPECT_EQ(1, after->getNumAffectors());
    EXPECT_EQ("new.particle", after->getOrigin());
    EXPECT_EQ(5u, findTemplate("B")->getParticleQuota());
    EXPECT_EQ("old.particle", findTemplate("B")->getOrigin());
}

TEST_F(QuorParticleScriptReaderTest, SecondDefinitionInOneScriptWins)
{
    // When one script defines the same name twice, the later block rebuilds the template, so the
    // quota is 2.
    parse("particle_system A\n{\nquota 1\n}\nparticle_system A\n{\nquota 2\n}\n");
    EXPECT_EQ(2u, findTemplate("A")->getParticleQuota());
}

TEST_F(QuorParticleScriptReaderTest, FileStreamOverloadLeavesTheOriginEmpty)
{
    const std::string path = scratchPath("reader-file.particle");
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before it is read.
    std::ofstream(path) << "particle_system F\n{\nquota 9\n}\n";
    Quor::QuorParticleEffectManager manager(mScene);
    // With only a stream and no script name, the origin stays empty.
    manager._parseStream(std::ifstream(path));
    ASSERT_NE(nullptr, findTemplate("F"));
    EXPECT_EQ(9u, findTemplate("F")->getParticleQuota());
    EXPECT_EQ("", findTemplate("F")->getOrigin());
    std::remove(path.c_str());
}

TEST_F(QuorParticleScriptReaderTest, NamedScriptIsReadFromTheDefaultGroupWithItsNameAsOrigin)
{
    const std::string folder = scratchPath("reader-group");
    // The folder is registered as a content location, so _parseScript can find scripts by bare
    // name in the default group.
    mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/one.particle") << "particle_system One\n{\nquota 4\n}\n";
    addContentLocation(folder);
    Quor::QuorParticleEffectManager manager(mScene);
    // A name that is not found returns normally and registers nothing.
    manager._parseScript("missing.particle");
    EXPECT_EQ(nullptr, findTemplate("One"));
    manager._parseScript("one.particle");
    ASSERT_NE(nullptr, findTemplate("One"));
    EXPECT_EQ("one.particle", findTemplate("One")->getOrigin());
    std::filesystem::remove_all(folder);
}

TEST_F(QuorParticleScriptReaderTest, EffectReaderTellsWhetherTheNamedSystemWasBegun)
{
    Quor::QuorParticleEffect effect(mScene);
    // _parseStream returns true once a header for the wanted name is seen, even though the
    // unfinished block registers nothing.
    EXPECT_TRUE(effect._parseStream("Wanted", textStream("particle_system Wanted\n{\nquota 3\n")));
    EXPECT_EQ(nullptr, findTemplate("Wanted")) << "begun but never closed";
    // Other systems in the stream are still registered, but the result is false when the wanted
    // name never appears. A script that cannot be found also yields false.
    EXPECT_FALSE(effect._parseStream("Wanted", textStream("particle_system Other\n{\n}\n")));
    EXPECT_NE(nullptr, findTemplate("Other"));
    EXPECT_FALSE(effect._parseScript("Wanted", "nowhere.particle"));
}
