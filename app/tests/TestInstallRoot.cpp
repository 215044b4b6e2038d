/*
 * Builds a throwaway install tree on disk: config files under Binaries and engine-serialized
 * meshes under Content. WriteTestInstallRoot creates both folders, writes the config files, writes
 * plugins.cfg through WriteTestPlugins, and fills Content last from a short-lived engine root of
 * its own.
 */
#include "app/tests/TestInstallRoot.h"

#include "presentation/tests/TestSkeletalMesh.h"
#include "testsupport/OgreTestRoot.h"

#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSkeletonSerializer.h>

#include <fstream>
#include <memory>

namespace hltest
{
namespace
{
void WriteContent(const std::filesystem::path& content)
{
    // The mesh builders and serializers below need a live engine; this root lasts until the
    // function returns.
    const OgreTestRoot engine("content.log");
    Ogre::MeshPtr dog = MakeSkeletalBox("dog_hsq.mesh", "dog_hsq.skeleton", {{"c_Stand", 1.f}}, 1.2f);
    Ogre::MeshSerializer meshes;
    meshes.exportMesh(dog.get(), (content / "dog_hsq.mesh").string());
    Ogre::SkeletonSerializer().exportSkeleton(dog->getSkeleton().get(), (content / "dog_hsq.skeleton").string());
    meshes.exportMesh(MakeBox("Shadow.mesh", 1.f).get(), (content / "Shadow.mesh").string());
    meshes.exportMesh(MakeBox("goupen.mesh", 10.f).get(), (content / "goupen.mesh").string());
    // Drops the last handle to the dog mesh while the engine root is still alive.
    dog.reset();
}
} // namespace

void WriteTestPlugins(const std::filesystem::path& root, const std::vector<std::string>& plugins)
{
    std::ofstream out(root / "Binaries" / "plugins.cfg");
    out << "PluginFolder=" << HL_OGRE_PLUGIN_DIR << "\n";
    for (const std::string& plugin : plugins)
        out << "Plugin=" << plugin << "\n";
}

void WriteTestInstallRoot(const std::filesystem::path& root, const std::vector<std::string>& plugins)
{
    std::filesystem::create_directories(root / "Binaries");
    std::filesystem::create_directories(root / "Content");
    // Constructing the stream creates the file, so ogre.cfg exists and is empty.
    std::ofstream(root / "Binaries" / "ogre.cfg");
    // FileSystem is resolved from Binaries, so ../Content reaches the sibling folder.
    std::ofstream(root / "Binaries" / "resources.cfg") << "[General]\nFileSystem=../Content\n";
    WriteTestPlugins(root, plugins);
    WriteContent(root / "Content");
}
} // namespace hltest
