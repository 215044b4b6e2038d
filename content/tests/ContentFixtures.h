#pragma once
#include "testsupport/OgreTestRoot.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreMeshSerializer.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>

#include <lua.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Where the build laid out the install root.
std::string DistDir();
// The repository.
std::string SourceDir();

// The 82 state names every behaviour needs an animation for.
const std::vector<std::string>& StateNames();

// The generated husky, loaded on a root without a render system.
class LoadedContent
{
public:
    LoadedContent();
    ~LoadedContent();

    Ogre::MeshPtr Load(const std::string& mesh);
    Ogre::SkeletonPtr Skeleton();
    // The material names the mesh files name for their submeshes, in order.
    const std::vector<std::string>& MaterialsOf(const std::string& mesh) { return mMaterials.names[mesh]; }

private:
    struct MaterialRecorder : Ogre::MeshSerializerListener
    {
        void processMaterialName(Ogre::Mesh* mesh, Ogre::String* name) override;
        void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
        void processMeshCompleted(Ogre::Mesh*) override {}
        std::map<std::string, std::vector<std::string>> names;
    };

    MaterialRecorder mMaterials;
    std::unique_ptr<hltest::OgreTestRoot> mEngine;
};

// The behaviour scripts run in a plain Lua state, with small stand-ins for the classes the
// client registers: SequenceList records what it is given, the dog records what it plays.
class ScriptSandbox
{
public:
    ScriptSandbox();
    ~ScriptSandbox();

    lua_State* L() { return mL; }
    // Runs a piece of Lua; returns the error text, empty on success.
    std::string Run(const std::string& chunk);

    // The action names of the global "actionName", in order.
    std::vector<std::string> ActionNames();
    // The pairs of the global "edge".
    std::vector<std::pair<std::string, std::string>> Edges();

    // One sequence the stand-in dog was asked to play.
    struct Entry
    {
        std::string state;
        bool hasLength = false; // a "duration" or "times"
    };
    struct Sequence
    {
        int priority = 0;
        std::vector<Entry> entries;
    };
    std::vector<Sequence> Played();

private:
    lua_State* mL;
};
