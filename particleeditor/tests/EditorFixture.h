#pragma once

#include "testsupport/OgreTestRoot.h"
#include "testsupport/TempFolder.h"

#include <OGRE/OgreControllerManager.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreTextureManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quor
{
class QuorParticleSystem;
}

namespace editortest
{
/// The sample particle scripts of the source tree: (script file, template name) of every template.
std::vector<std::pair<std::string, std::string>> SampleTemplates();
/// Every parameter of a template (system, renderer, emitters, affectors) as "owner name=value" lines.
std::vector<std::string> Snapshot(const Ogre::ParticleSystem* system);

/// An install root in a temporary folder with a copy of the sample particle scripts in Content/particle,
/// the working directory in its Binaries (where the plug-in's writer expects to be), an engine root without
/// render system with the standard particle types, the plug-in's own types and singleton, the samples
/// loaded, and a widget toolkit (offscreen unless a display is set).
class EditorFixture : public testing::Test
{
protected:
    EditorFixture();
    ~EditorFixture() override;
    void SetUp() override;
    void TearDown() override;

    /// The script file in the temporary install root.
    std::string ScriptPath(const std::string& file) const;
    static std::string ReadFile(const std::string& path);
    /// Parses a script text with the engine's compiler after removing every template.
    void ParseWithEngine(const std::string& text, const std::string& name);
    /// The same with the plug-in's reader.
    void ParseWithPlugin(const std::string& text, const std::string& name);

    std::string rootDir;
    std::string oldCwd;
    std::unique_ptr<hltest::TempFolder> temp;
    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    std::unique_ptr<Ogre::DefaultTextureManager> textures;
    std::unique_ptr<Ogre::ControllerManager> controllers;
    std::unique_ptr<Quor::QuorParticleSystem> plugin;
    Ogre::SceneManager* scene = nullptr;
};
} // namespace editortest
