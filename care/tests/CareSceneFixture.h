#pragma once
#include "behaviour/CDogActionState.h"
#include "bus/CMessageSystem.h"
#include "care/ParticleEffectManager.h"
#include "platform/Services.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace caretest
{
/// Keeps every URL instead of opening it.
struct RecordedUrls : hl::IUrlOpener
{
    bool open(const std::string& url) override
    {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;
};

/// The engine with its GL render system in a hidden window, the particle plug-in and the sample particle
/// templates; "DogNode" with "DogMesh", a one-bone pet whose animations carry the names the care widget
/// watches; "BowlNode" below it; a care widget over a bus, an activity and a widget manager of the test's.
class CareScene : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the widget's frame update n times with frames of dt seconds.
    void Frames(int n, float dt = 1.f / 60.f);
    /// Whether the effect plays: its primary system shows.
    static bool Emitting(const Quor::QuorParticleEffect* effect);
    Quor::QuorParticleEffect* Effect(const std::string& name) const;
    Ogre::SceneNode* Node(const std::string& name) const { return scene->getSceneNode(name); }
    bool Shown(const std::string& entity) const { return scene->getEntity(entity)->getVisible(); }
    Ogre::AnimationState* Animation(const std::string& name) const { return pet->getAnimationState(name); }
    /// The links opened so far with the prefix of the excretion reports removed, then forgotten.
    std::vector<std::string> TakeLinks();

    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* pet = nullptr;
    CMessageSystem bus;
    CDogActionState activity;
    CPetWidgetManager widgets;
    RecordedUrls opened;
    std::unique_ptr<hl::ScopedServices> services;
    bool menuVisible = false;
    std::vector<bool> bathDialog;
    ScriptStrings2D fileTable;
    /// The cursor as fractions of the pet window; unset: it cannot be read.
    std::function<bool(HWND, float&, float&)> cursorReading;
    ParticleEffectManager* care = nullptr; // owned by widgets
};
} // namespace caretest
