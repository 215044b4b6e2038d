#pragma once
// The engine the particle fuzz targets read their scripts with: a root without a render system, the engine's own
// particle types and the plug-in's foam types as its install registers them, and one scene.
#include "particlefx/QuorParticlePlugin.h"
#include "testsupport/OgreTestRoot.h"

#include <Ogre.h>

#include <memory>
#include <string>

struct ParticleFuzzEngine
{
    explicit ParticleFuzzEngine(const std::string& logName) : engine(logName)
    {
        textures = std::make_unique<Ogre::DefaultTextureManager>();
        engine.Root().loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        if (!Ogre::ControllerManager::getSingletonPtr())
            controllers = std::make_unique<Ogre::ControllerManager>();
        // What the plug-in's entry point does when the engine loads it from plugins.cfg.
        engine.Root().installPlugin(&foam);
        scene = engine.Root().createSceneManager();
    }
    Quor::QuorParticlePlugin foam; // outlives the root, which uninstalls it
    hltest::OgreTestRoot engine;
    std::unique_ptr<Ogre::DefaultTextureManager> textures;
    std::unique_ptr<Ogre::ControllerManager> controllers;
    Ogre::SceneManager* scene = nullptr;
};
