#pragma once
// The engine the particle fuzz targets read their scripts with: a root without a render system, the engine's own
// particle types and the plug-in's foam types as its install registers them, and one scene.
#include "particlefx/QuorParticlePlugin.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <memory>
#include <string>

struct ParticleFuzzEngine
{
    explicit ParticleFuzzEngine(const std::string& logName)
    {
        logs = std::make_unique<Ogre::LogManager>();
        logs->createLog(logName, true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        textures = std::make_unique<Ogre::DefaultTextureManager>();
        root->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
        Ogre::MaterialManager::getSingleton().initialise();
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        if (!Ogre::ControllerManager::getSingletonPtr())
            controllers = std::make_unique<Ogre::ControllerManager>();
        // What the plug-in's entry point does when the engine loads it from plugins.cfg.
        root->installPlugin(&foam);
        scene = root->createSceneManager();
    }
    std::unique_ptr<Ogre::LogManager> logs;
    Quor::QuorParticlePlugin foam; // outlives the root, which uninstalls it
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    std::unique_ptr<Ogre::DefaultTextureManager> textures;
    std::unique_ptr<Ogre::ControllerManager> controllers;
    Ogre::SceneManager* scene = nullptr;
};
