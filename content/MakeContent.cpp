// make-content: writes the sample content (husky mesh and skeleton, props, pick meshes, coat
// materials) through the engine's own serializers, on a root without a render system.
#include "content/AnimatedToyMeshes.h"
#include "content/CoatMaterials.h"
#include "content/HuskyBody.h"
#include "content/HuskyMotions.h"
#include "content/HuskyRig.h"
#include "content/PropMeshes.h"
#include "content/RopeBubbleContent.h"
#include "content/ToyMeshes.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreRoot.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

namespace
{
// Every manual mesh and skeleton is created in this one resource group, which main creates before
// any content is written.
const char* kGroup = "MakeContent";

// Creates a manual mesh named after its output file, lets the callback fill it, and then writes it
// to folder/name.
void SaveMesh(const std::string& folder, const std::string& name, const std::function<void(Ogre::Mesh&)>& build)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, kGroup);
    build(*mesh);
    Ogre::MeshSerializer().exportMesh(mesh.get(), folder + "/" + name);
    // The engine frees a mesh's parts only when it unloads a loaded mesh: a built one that was never marked
    // loaded would keep them past the root's end.
    mesh->load();
}

// Writes meshes and skeletons to content/model, materials to content/material, and the bubble
// files to content/pupfold, creating each folder first.
void WriteContent(const std::filesystem::path& content)
{
    const std::string models = (content / "model").string();
    const std::string materials = (content / "material").string();
    std::filesystem::create_directories(models);
    std::filesystem::create_directories(materials);

    Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
        Ogre::SkeletonManager::getSingleton().create("dog_hsq.skeleton", kGroup, true));
    // The bones come first, because HuskyMotions::Build looks each one up by name to bind its
    // track.
    HuskyRig::BuildBones(*skeleton);
    HuskyMotions::Build(*skeleton);
    // The husky skeleton is exported before its mesh is built. The mesh refers to it by this same
    // name.
    Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), models + "/dog_hsq.skeleton");

    SaveMesh(models, "dog_hsq.mesh", [](Ogre::Mesh& m) { HuskyBody::Build(m, "dog_hsq.skeleton"); });
    SaveMesh(models, "Shadow.mesh", PropMeshes::BuildShadow);
    SaveMesh(models, "goupen.mesh", PropMeshes::BuildBowl);
    for (const auto& prop : PropMeshes::CareProps())
        SaveMesh(models, prop.mesh, [&prop](Ogre::Mesh& m) { PropMeshes::BuildCareProp(m, prop); });
    // Worn on the head bone, whose origin lies behind the crown's middle: the hat is set forward onto it.
    for (const auto& item : PropMeshes::WornItems())
        SaveMesh(models, item.mesh,
                 [&item](Ogre::Mesh& m) { PropMeshes::BuildCareProp(m, item, Ogre::Vector3(0, 0, -0.02f)); });
    // Each pick part is written as a mesh of its own.
    for (const auto& part : PropMeshes::PickParts())
        SaveMesh(models, part.mesh, [&part](Ogre::Mesh& m) { PropMeshes::BuildPickPart(m, part); });

    CoatMaterials::Write(materials);

    SaveMesh(models, "ball.mesh", ToyMeshes::BuildBall);
    SaveMesh(models, "flydisk.mesh", ToyMeshes::BuildDisk);
    SaveMesh(models, "cube.mesh", ToyMeshes::BuildCube);
    SaveMesh(models, "car.mesh", ToyMeshes::BuildCar);
    ToyMeshes::WriteMaterials(materials);
    // Each animated toy follows the husky's order: build its skeleton, export it, and then build a
    // mesh that names that skeleton.
    for (const auto& toy : AnimatedToyMeshes::Toys())
    {
        Ogre::SkeletonPtr bones = Ogre::static_pointer_cast<Ogre::Skeleton>(
            Ogre::SkeletonManager::getSingleton().create(toy.skeleton, kGroup, true));
        toy.buildSkeleton(*bones);
        Ogre::SkeletonSerializer().exportSkeleton(bones.get(), models + "/" + toy.skeleton);
        SaveMesh(models, toy.mesh, [&toy](Ogre::Mesh& m) { toy.buildMesh(m, toy.skeleton); });
    }

    const std::string pupfold = (content / "pupfold").string();
    std::filesystem::create_directories(pupfold);
    SaveMesh(models, "sphere.2m.mesh", RopeBubbleContent::BuildRopeNode);
    SaveMesh(models, "football.mesh", RopeBubbleContent::BuildFootball);
    SaveMesh(models, "baseball.mesh", RopeBubbleContent::BuildBaseball);
    RopeBubbleContent::WriteMaterials(materials);
    RopeBubbleContent::WriteBubbleSheen(materials);
    RopeBubbleContent::WriteBubbleObj(pupfold);
    RopeBubbleContent::WriteBubbleBmp(pupfold);
}
} // namespace

// Takes two arguments: the content folder and the folder holding the engine plug-ins. A wrong
// argument count exits with 2, and any exception while writing exits with 1.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make-content <Content folder> <OGRE plug-in folder>\n";
        return 2;
    }
    try
    {
        // Created before the Root, which uses an existing log manager. The log is made the
        // default, with no debugger output and no file.
        auto logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("make-content.log", true, false, true);
        // Empty plug-in, config and log file names, so the Root reads no configuration and starts
        // no render system.
        auto root = std::make_unique<Ogre::Root>("", "", "");
        // Loads the image codec plug-in from the folder given on the command line.
        root->loadPlugin(std::string(argv[2]) + "/Codec_STBI");
        // Without a render system, this manager supplies software buffers for the meshes being
        // built.
        auto buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(kGroup, false);
        WriteContent(argv[1]);
        // The Root is released before the buffer manager, so resources the Root frees can still
        // release their buffers.
        root.reset();
        buffers.reset();
    }
    catch (const std::exception& e)
    {
        std::cerr << "make-content: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
