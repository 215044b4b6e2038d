/*
 * Checks a resource stream listener that swaps an opened mesh or skeleton file stream for an
 * in-memory copy of its bytes and leaves every other stream as it was. FileStream builds the
 * file-backed input the listener receives. The tests compare the stream pointer before and after
 * resourceStreamOpened to see whether it was replaced.
 */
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
    // The data stream takes ownership of the heap stream because its last argument asks it to free
    // the stream on close.
    auto* file = new std::ifstream(path, std::ios::binary);
    return std::make_shared<Ogre::FileStreamDataStream>(name, file, true);
}
} // namespace

TEST(CMemoryResourceStreamsTest, OnlyMeshesAndSkeletonsAreReadIntoMemory)
{
    // Matching ignores case and looks only at the last extension; a bare name with no dot matches
    // nothing.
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
    // Built with an explicit length so the NUL byte stays inside; all 5010 bytes must survive the
    // copy.
    const std::string bytes = std::string("mesh\0bytes", 10) + std::string(5000, 'x');
    CMemoryResourceStreams listener;

    Ogre::DataStreamPtr mesh = FileStream(folder.Write("a.mesh", bytes), "a.mesh");
    listener.resourceStreamOpened("a.mesh", "General", nullptr, mesh);
    // The pointer now holds a memory stream that keeps the original name and exactly the file's
    // bytes.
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
