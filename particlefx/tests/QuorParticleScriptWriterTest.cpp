/*
 * Tests the particle script writer and the effect manager's save paths by writing templates to
 * text or to files under a scratch folder and checking the exact text. Each test gets its own
 * folder tree: SetUp creates it and changes into its Binaries folder, and TearDown changes back
 * and deletes it. Templates are first made with the fixture's parse, which can record the file a
 * template came from. They are then written through writeSystem, through _save or _saveTemplate,
 * or through save or saveTemplate. The round-trip suite snapshots every parameter of a sample
 * template, writes it, reads it back through both readers and compares the snapshots.
 */
#include "particlefx/QuorParticleScriptWriter.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "particlefx/tests/ScratchPath.h"

#include <OgreParticleSystemRenderer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Returns the whole file as one string. A file that cannot be opened gives an empty string, so a
// check that expects text at position 0 fails instead of throwing.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes one template into memory under the given name, which can differ from the template's own
// name: BlockLayout writes "Src" as "Given".
std::string written(const Ogre::ParticleSystem* sys, const std::string& name)
{
    std::ostringstream out;
    Quor::QuorParticleScriptWriter::writeSystem(out, sys, name);
    return out.str();
}

/// Every parameter of a template as text, for comparing templates.
std::vector<std::string> snapshot(const Ogre::ParticleSystem* sys)
{
    // Each line has the form "owner name=value" and keeps the engine's parameter order, so the
    // vector comparison also catches reordered emitters, affectors or parameters.
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& owner, const Ogre::StringInterface* object)
    {
        for (const Ogre::ParameterDef& def : object->getParameters())
            lines.push_back(owner + " " + def.name + "=" + object->getParameter(def.name));
    };
    // The owner label includes the emitter or affector type, so a block read back as another type
    // shows up as a mismatch.
    add("system", sys);
    add("renderer", sys->getRenderer());
    for (unsigned short i = 0; i < sys->getNumEmitters(); ++i)
        add("emitter " + sys->getEmitter(i)->getType(), sys->getEmitter(i));
    for (unsigned short i = 0; i < sys->getNumAffectors(); ++i)
        add("affector " + sys->getAffector(i)->getType(), sys->getAffector(i));
    return lines;
}
} // namespace

/// Runs in <root>/Binaries, so that the writer's "../Content/particle/" is <root>/Content/particle/.
class QuorParticleScriptWriterTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        // A working directory longer than this buffer makes getcwd return null, and the assertion
        // then stops the test before any chdir.
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        mOldCwd = cwd;
        // The test name keeps each test's folder apart. Because only the chdir below is asserted,
        // a folder left over from an earlier run is reused without error.
        mRootDir = scratchPath("writer-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(mRootDir.c_str(), 0755);
        mkdir((mRootDir + "/Binaries").c_str(), 0755);
        mkdir((mRootDir + "/Content").c_str(), 0755);
        mkdir((mRootDir + "/Content/particle").c_str(), 0755);
        ASSERT_EQ(0, chdir((mRootDir + "/Binaries").c_str()));
    }
    void TearDown() override
    {
        // Changes back before remove_all so that the tree being deleted is not the current
        // directory.
        EXPECT_EQ(0, chdir(mOldCwd.c_str()));
        std::filesystem::remove_all(mRootDir);
        ParticleTestRoot::TearDown();
    }
    std::string contentPath(const std::string& name) const { return mRootDir + "/Content/particle/" + name; }

    std::string mOldCwd;
    std::string mRootDir;
};

TEST_F(QuorParticleScriptWriterTest, BlockLayout)
{
    // No file name is given here, so this template is written only to the string and never to a
    // file.
    parse("particle_system Src\n{\nquota 7\nemitter Point\n{\nemission_rate 5\n}\naffector Scaler\n{\nrate 2\n}\n}\n");
    const std::string text = written(Ogre::ParticleSystemManager::getSingleton().getTemplate("Src"), "Given");
    // Position 0 means the output starts with a blank line. A tab indents each parameter and a tab
    // separates its name from its value.
    EXPECT_EQ(0u, text.find("\nparticle_system Given\n{\n\tquota\t7\n")) << text;
    // A blank line comes before each emitter block, and angle is the first parameter written
    // inside it.
    EXPECT_NE(std::string::npos, text.find("\n\n\temitter Point\n\t{\n\t\tangle\t"));
    EXPECT_NE(std::string::npos, text.find("\t\temission_rate\t5\n"));
    EXPECT_EQ(std::string::npos, text.find("\t\tname\t")) << "a parameter without a value is left out";
    EXPECT_NE(std::string::npos, text.find("\n\n\taffector Scaler\n\t{\n\t\trate\t2\n\t}\n}\n"));
}

// common_direction is written only for oriented_common of these three billboard types.
// common_up_vector is written for all three.
TEST_F(QuorParticleScriptWriterTest, CommonDirectionOnlyForOrientedCommonBillboards)
{
    const std::pair<const char*, bool> cases[] = {
        {"point", false}, {"oriented_common", true}, {"oriented_self", false}};
    for (const auto& c : cases)
    {
        parse(std::string("particle_system B\n{\nbillboard_type ") + c.first + "\n}\n");
        const std::string text = written(Ogre::ParticleSystemManager::getSingleton().getTemplate("B"), "B");
        EXPECT_EQ(c.second, text.find("\tcommon_direction\t") != std::string::npos) << c.first;
        EXPECT_NE(std::string::npos, text.find("\tcommon_up_vector\t"));
    }
}

TEST_F(QuorParticleScriptWriterTest, RewriteWritesTheFileTemplatesInNameOrderAndNothingElse)
{
    // The file already holds text so the test can show that the rewrite replaces it rather than
    // appending.
    std::ofstream(contentPath("f.particle")) << "old content that must go\n";
    parse("particle_system c\n{\n}\nparticle_system a\n{\n}\nparticle_system b\n{\n}\n", "f.particle");
    // "aa" would sort between "a" and "b", so leaving it out of the file shows that only templates
    // from f.particle are written.
    parse("particle_system aa\n{\n}\n", "other.particle");
    Quor::QuorParticleEffectManager manager(mScene);
    EXPECT_TRUE(manager._saveTemplate("c", "f.particle"));
    const std::string text = readFile(contentPath("f.particle"));
    EXPECT_EQ(std::string::npos, text.find("old content"));
    EXPECT_EQ(std::string::npos, text.find("particle_system aa"));
    // The trailing line feed in each pattern stops "particle_system a" from matching
    // "particle_system aa".
    const auto a = text.find("particle_system a\n"), b = text.find("particle_system b\n"),
               c = text.find("particle_system c\n");
    ASSERT_NE(std::string::npos, c);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ('\n', text[0]);
    // The write goes through a .tmp file, which must be gone once the save succeeds.
    EXPECT_FALSE(std::ifstream(contentPath("f.particle.tmp")).good());
}

TEST_F(QuorParticleScriptWriterTest, EveryLineOfARewrittenFileEndsInOneLineFeed)
{
    // Read with carriage returns, written with the platform's text line break alone.
    parse("particle_system r\r\n{\r\nquota 4\r\nemitter Point\r\n{\r\n}\r\naffector Scaler\r\n{\r\n}\r\n}\r\n",
          "lines.particle");
    Quor::QuorParticleEffectManager manager(mScene);
    ASSERT_TRUE(manager._saveTemplate("r", "lines.particle"));
    // Binary mode keeps any carriage return in the bytes instead of letting the stream translate
    // it.
    std::ifstream in(contentPath("lines.particle"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, bytes.find('\r'));
    EXPECT_EQ(0u, bytes.find("\nparticle_system r\n{\n\tquota\t4\n")) << bytes;
    // The size check comes first so that substr(size - 2) cannot be handed a position past the
    // end.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ("}\n", bytes.substr(bytes.size() - 2));
    // Every line holds text: no line feed doubles up except the blank line before a block.
    EXPECT_EQ(std::string::npos, bytes.find("\n\n\n"));
}

TEST_F(QuorParticleScriptWriterTest, TheMediaWritersAndTheDefaultReloadUseTheMediaFolderTwoLevelsUp)
{
    // From <root>/Work/Binaries, "../../Media/particle" is <root>/Media/particle.
    const std::string media = mRootDir + "/Media/particle/";
    std::filesystem::create_directories(media);
    std::filesystem::create_directories(mRootDir + "/Work/Binaries");
    // The chdir moves one level deeper than the fixture's Binaries folder. TearDown still returns
    // to mOldCwd.
    ASSERT_EQ(0, chdir((mRootDir + "/Work/Binaries").c_str()));
    parse("particle_system m\n{\nquota 6\n}\n", "m.particle");
    Quor::QuorParticleEffectManager manager(mScene);
    const Ogre::ParticleSystem* m = Ogre::ParticleSystemManager::getSingleton().getTemplate("m");

    // Writes template m under the name "one". The true argument starts a new file, as
    // AppendAddsBlocksAfterTheFirst shows against false.
    ASSERT_TRUE(manager.save(m, "one", "one.particle", true));
    EXPECT_EQ(0u, readFile(media + "one.particle").find("\nparticle_system one\n{\n\tquota\t6\n"));
    ASSERT_TRUE(manager.saveTemplate("m", "m.particle"));
    EXPECT_NE(std::string::npos, readFile(media + "m.particle").find("particle_system m\n"));
    EXPECT_FALSE(std::filesystem::exists(contentPath("m.particle"))) << "not the content folder";

    // The reload without a folder reads what the writers left there.
    EXPECT_TRUE(manager.reloadTemplates());
    // The quota of 6 read back shows that the reload parsed the file save wrote, not just some
    // template named "one".
    ASSERT_NE(nullptr, Ogre::ParticleSystemManager::getSingleton().getTemplate("one"));
    EXPECT_EQ(6u, Ogre::ParticleSystemManager::getSingleton().getTemplate("one")->getParticleQuota());
}

TEST_F(QuorParticleScriptWriterTest, RewriteOfAFileNoTemplateCameFromWritesNothing)
{
    std::ofstream(contentPath("keep.particle")) << "kept\n";
    // The empty file name records no source file, so no template belongs to keep.particle. The
    // rewrite still reports success but leaves the file as it was.
    parse("particle_system x\n{\n}\n", "");
    Quor::QuorParticleEffectManager manager(mScene);
    EXPECT_TRUE(manager._saveTemplate("x", "keep.particle"));
    EXPECT_EQ("kept\n", readFile(contentPath("keep.particle")));
}

TEST_F(QuorParticleScriptWriterTest, FailedSaveReportsFailureAndKeepsTheOldFile)
{
    std::ofstream(contentPath("f.particle")) << "previous\n";
    parse("particle_system a\n{\n}\n", "f.particle");
    // A folder in the way of the temporary file makes the write fail before the old file is touched.
    mkdir(contentPath("f.particle.tmp").c_str(), 0755);
    Quor::QuorParticleEffectManager manager(mScene);
    EXPECT_FALSE(manager._saveTemplate("a", "f.particle"));
    EXPECT_FALSE(manager._save(Ogre::ParticleSystemManager::getSingleton().getTemplate("a"), "a", "f.particle", true));
    EXPECT_EQ("previous\n", readFile(contentPath("f.particle")));
}

TEST_F(QuorParticleScriptWriterTest, FileNamesLeavingTheContentFolderAreRefused)
{
    parse("particle_system a\n{\n}\n");
    const Ogre::ParticleSystem* a = Ogre::ParticleSystemManager::getSingleton().getTemplate("a");
    Quor::QuorParticleEffectManager manager(mScene);
    // Refused are a parent step, a parent step hidden after a subfolder, an absolute path and a
    // backslash.
    for (const char* name : {"../escape.particle", "sub/../../escape.particle", "/tmp/abs.particle", "a\\b.particle"})
        EXPECT_FALSE(manager._save(a, "a", name, true)) << name;
    EXPECT_FALSE(std::ifstream(mRootDir + "/Content/escape.particle").good());
    // The plain name succeeding afterwards shows that the earlier refusals came from the names,
    // not from a broken manager.
    EXPECT_TRUE(manager._save(a, "a", "ok.particle", true));
}

TEST_F(QuorParticleScriptWriterTest, AppendAddsBlocksAfterTheFirst)
{
    parse("particle_system a\n{\n}\nparticle_system b\n{\n}\n");
    auto& systems = Ogre::ParticleSystemManager::getSingleton();
    Quor::QuorParticleEffectManager manager(mScene);
    ASSERT_TRUE(manager._save(systems.getTemplate("a"), "a", "two.particle", true));
    // false appends to the file that the first call created, and template b is written under the
    // name "renamed".
    ASSERT_TRUE(manager._save(systems.getTemplate("b"), "renamed", "two.particle", false));
    const std::string text = readFile(contentPath("two.particle"));
    EXPECT_LT(text.find("particle_system a\n"), text.find("particle_system renamed\n"));
}

/// Every sample template, written by the library, reads back into an equal template through both the
/// library's reader and the engine's own parser.
class QuorParticleScriptWriterRoundTripTest : public ParticleTestRoot, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(QuorParticleScriptWriterRoundTripTest, WrittenTemplateReadsBackEqual)
{
    // Initialising the resource groups parses the sample scripts, which puts the parameterised
    // templates in place.
    addContentLocation(sampleFolder());
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    auto& systems = Ogre::ParticleSystemManager::getSingleton();
    const Ogre::ParticleSystem* original = systems.getTemplate(GetParam());
    ASSERT_NE(nullptr, original);
    const std::vector<std::string> expected = snapshot(original);
    const std::string text = written(original, GetParam());

    // Clearing the templates before each read makes sure the template found afterwards came from
    // the written text, not from the sample.
    systems.removeAllTemplates(true);
    parse(text, "roundtrip.particle");
    ASSERT_NE(nullptr, systems.getTemplate(GetParam()));
    EXPECT_EQ(expected, snapshot(systems.getTemplate(GetParam()))) << "our reader";

    systems.removeAllTemplates(true);
    Ogre::DataStreamPtr stream = textStream(text, "roundtrip.particle");
    systems.parseScript(stream, Ogre::RGN_DEFAULT);
    ASSERT_NE(nullptr, systems.getTemplate(GetParam()));
    EXPECT_EQ(expected, snapshot(systems.getTemplate(GetParam()))) << "the engine's parser";
}

INSTANTIATE_TEST_SUITE_P(SampleTemplates, QuorParticleScriptWriterRoundTripTest,
                         ::testing::Values("Quor/Customize/shuili", "Quor/Customize/fanli", "Quor/Customize/diaomao",
                                           "Quor/Customize/linyu2", "Quor/Customize/YellowAureola",
                                           "Quor/Customize/SilverAureola", "Quor/Customize/FlashStar2",
                                           "Quor/Customize/FlashStar3", "Quor/Customize/FlashStar4",
                                           "Quor/Customize/bathpp", "Quor/Customize/piaopopo",
                                           "Quor/Customize/FoamBubbles", "Quor/Customize/shit",
                                           "Quor/Customize/Urination"));

// A template may hold a value the engine's own setters took but the next start would end on: a negative minimum
// time to live asserts when the engine's parse or a new system copies it through the one-value setter.
TEST_F(QuorParticleScriptWriterTest, AValueTheNextStartWouldEndOnIsNotWritten)
{
    parse("particle_system Quor/Halo\n{\nquota 40\nemitter Ring\n{\ntime_to_live 1.2\ninner_width 0.9\n}\n}\n",
          "halo.particle");
    Ogre::ParticleSystem* halo = Ogre::ParticleSystemManager::getSingleton().getTemplate("Quor/Halo");
    ASSERT_NE(nullptr, halo);
    // Setting the value directly on the emitter skips the script reader, so the template holds a
    // value that no script could have given it.
    halo->getEmitter(0)->setMinTimeToLive(-1);
    halo->getEmitter(0)->setMaxTimeToLive(2);
    Quor::QuorParticleEffectManager manager(mScene);
    ASSERT_TRUE(manager._saveTemplate("Quor/Halo", "halo.particle"));
    const std::string text = readFile(contentPath("halo.particle"));
    // The writer leaves out both lifetime forms, time_to_live and time_to_live_min, that would
    // carry -1, and keeps the maximum and the other values.
    EXPECT_EQ(std::string::npos, text.find("-1")) << text;
    EXPECT_NE(std::string::npos, text.find("\t\ttime_to_live_max\t2\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\t\tinner_width\t0.9\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\tquota\t40\n")) << text;
    using Quor::QuorParticleValueCheck;
    // Both held-back forms are logged with the file and template name, in the line format of
    // QuorParticleValueCheck.
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("halo.particle", "Quor/Halo", "time_to_live -1")));
    EXPECT_TRUE(logged(QuorParticleValueCheck::heldBackLine("halo.particle", "Quor/Halo", "time_to_live_min -1")));

    // The next start: the engine parses the file and a system is made from the template.
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    Ogre::DataStreamPtr stream = textStream(text, "halo.particle");
    Ogre::ParticleSystemManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    // The material must exist before createParticleSystem. The test passes if the ten steps of
    // 0.05 s, half a second in all, run without ending the process.
    ensureMaterial("BaseWhite");
    Ogre::ParticleSystem* live = mScene->createParticleSystem("halo-live", "Quor/Halo");
    step(live, 10, 0.05f);
    mScene->destroyParticleSystem(live);
}
