#pragma once

#include "particlefx/QuorParticlePrerequisites.h"
#include "testsupport/OgreTestRoot.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// An engine root without a render system, with the engine's standard particle types and our foam types,
/// one scene, and the log lines kept for the test to look at.
class ParticleTestRoot : public ::testing::Test, public Ogre::LogListener
{
protected:
    void SetUp() override;
    void TearDown() override;

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        mLogLines.push_back(message);
    }
    bool logged(const std::string& text) const;

    /// Registers the folder as a resource location and loads its scripts, as the client's start-up does.
    void addContentLocation(const std::string& folder);
    /// Loads the sample particle templates and their materials.
    void loadSampleContent();
    /// The sample particle templates of the source tree.
    static std::string sampleFolder();
    /// A stream holding a copy of the text.
    static Ogre::DataStreamPtr textStream(const std::string& text, const std::string& name = "");
    /// Reads text through the library's reader.
    void parse(const std::string& script, const std::string& origin = "test.particle");
    /// A material of that name without textures, so that live systems can use it without a render system.
    static void ensureMaterial(const std::string& name);
    /// Advances a live system by frames of dt seconds.
    static void step(Ogre::ParticleSystem* sys, int frames, float dt);

    std::unique_ptr<hltest::OgreTestRoot> mEngine;
    Ogre::Root* mRoot = nullptr;
    std::unique_ptr<Ogre::DefaultTextureManager> mTextures;
    std::unique_ptr<Ogre::ControllerManager> mControllers;
    Ogre::SceneManager* mScene = nullptr;
    std::vector<std::string> mLogLines;
};
