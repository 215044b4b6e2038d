#include "app/window/CMemoryResourceStreams.h"

#include "testsupport/TempFolder.h"

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreLogManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
Ogre::DataStreamPtr FileStream(const std::string& path, const std::string& name)
{
    auto* file = new std::ifstream(path, std::ios::binary);
    return std::make_shared<Ogre::FileStreamDataStream>(name, file, true);
}
} // namespace

TEST(CMemoryResourceStreamsTest, OnlyMeshesAndSkeletonsAreReadIntoMemory)
{
    const std::pair<const char*, bool> cases[] = {
        {"dog_hsq.skeleton", true}, {"dog_hsq.mesh", true},        {"Ball.MESH", true},     {"dog_hsq.material", false},
        {"quor_smoke.dds", false},  {"quor_bath.particle", false}, {"old.mesh.bak", false}, {"mesh", false},
    };
    for (const auto& [name, wanted] : cases)
        EXPECT_EQ(CMemoryResourceStreams::WantsMemory(name), wanted) << name;
}

TEST(CMemoryResourceStreamsTest, AMeshStreamIsReplacedByItsBytesInMemoryAndOthersAreKept)
{
    hltest::TempFolder folder;
    const std::string bytes = std::string("mesh\0bytes", 10) + std::string(5000, 'x');
    CMemoryResourceStreams listener;

    Ogre::DataStreamPtr mesh = FileStream(folder.Write("a.mesh", bytes), "a.mesh");
    listener.resourceStreamOpened("a.mesh", "General", nullptr, mesh);
    ASSERT_NE(std::dynamic_pointer_cast<Ogre::MemoryDataStream>(mesh), nullptr);
    EXPECT_EQ(mesh->getName(), "a.mesh");
    EXPECT_EQ(mesh->size(), bytes.size());
    EXPECT_EQ(mesh->getAsString(), bytes);

    Ogre::DataStreamPtr script = FileStream(folder.Write("a.material", "material a {}"), "a.material");
    const Ogre::DataStreamPtr before = script;
    listener.resourceStreamOpened("a.material", "General", nullptr, script);
    EXPECT_EQ(script, before);

    // An empty file and no stream at all are left as they are: the reader reports them itself.
    Ogre::DataStreamPtr empty = FileStream(folder.Write("b.skeleton", ""), "b.skeleton");
    const Ogre::DataStreamPtr emptyBefore = empty;
    listener.resourceStreamOpened("b.skeleton", "General", nullptr, empty);
    EXPECT_EQ(empty, emptyBefore);
    Ogre::DataStreamPtr none;
    listener.resourceStreamOpened("c.mesh", "General", nullptr, none);
    EXPECT_EQ(none, nullptr);
}

// The content's particle scripts as the engine's start-up parse gets them: a value the engine would end the client
// on is held back with a log line, the rest stands as it was.
TEST(CMemoryResourceStreamsTest, AParticleScriptReachesTheEngineWithoutValuesItWouldEndOn)
{
    Ogre::LogManager logs;
    std::vector<std::string> lines;
    struct Keep : Ogre::LogListener
    {
        std::vector<std::string>& lines;
        explicit Keep(std::vector<std::string>& kept) : lines(kept) {}
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                           bool&) override
        {
            lines.push_back(message);
        }
    } keep(lines);
    logs.createLog("particle-guard.log", true, false, true)->addListener(&keep);
    hltest::TempFolder folder;
    CMemoryResourceStreams listener;
    const std::string text = "particle_system Halo\n{\n\tquota\t160\n\temitter Ring\n\t{\n\t\ttime_to_live\t-1\n"
                             "\t\tinner_width\t0.9\n\t}\n}\n";
    Ogre::DataStreamPtr script = FileStream(folder.Write("quor_glow.particle", text), "quor_glow.particle");
    listener.resourceStreamOpened("quor_glow.particle", "General", nullptr, script);
    EXPECT_EQ(script->getName(), "quor_glow.particle");
    const std::string guarded = script->getAsString();
    EXPECT_EQ(guarded.find("time_to_live"), std::string::npos) << guarded;
    EXPECT_NE(guarded.find("\tquota\t160\n"), std::string::npos) << guarded;
    EXPECT_NE(guarded.find("\t\tinner_width\t0.9\n"), std::string::npos) << guarded;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            {
                                return line.find("time_to_live\t-1") != std::string::npos &&
                                       line.find("Halo") != std::string::npos &&
                                       line.find("quor_glow.particle") != std::string::npos;
                            }),
              1);
}
