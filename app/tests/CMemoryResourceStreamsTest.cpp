#include "app/window/CMemoryResourceStreams.h"

#include "testsupport/OgreTestRoot.h"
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

    Ogre::DataStreamPtr script = FileStream(folder.Write("a.material", "material a {}\n"), "a.material");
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

// The script compiler's parser reads past the end of a script that ends in an unfinished import: each file the
// compiler reads, by its own patterns, reaches it ending with a line break; a mesh is read into memory as before.
TEST(CMemoryResourceStreamsTest, EachScriptTheCompilerReadsEndsWithALineBreak)
{
    hltest::OgreTestRoot engine("hl-resource-streams.log");
    hltest::TempFolder folder;
    CMemoryResourceStreams listener;
    const std::pair<const char*, bool> cases[] = {
        {"a.material", true}, {"b.particle", true}, {"c.program", true}, {"d.compositor", true},
        {"e.mesh", false},    {"f.png", false},     {"g.lua", false},
    };
    for (const auto& [name, script] : cases)
    {
        EXPECT_EQ(CMemoryResourceStreams::IsScript(name), script) << name;
        Ogre::DataStreamPtr stream = FileStream(folder.Write(name, "import * "), name);
        listener.resourceStreamOpened(name, "General", nullptr, stream);
        EXPECT_EQ(stream->getName(), name);
        EXPECT_EQ(stream->getAsString(), script ? "import * \n" : "import * ") << name;
    }
}
