#include "app/window/SceneNonFiniteGuard.h"

#include "testsupport/OgreTestRoot.h"

#include <OGRE/OgreControllerManager.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool Says(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Waits(const std::string& system)
{
    return "particle system '" + system + "' stands on a node shrunk to nothing; its bounds wait";
}
} // namespace

// The bounds of particles on a node shrunk to nothing wait until the node has a size again. Which systems wait
// is known by the systems themselves: a new system made where a waiting one was destroyed is not taken for it,
// and its bounds wait too.
TEST(SceneNonFiniteGuardTest, ANewSystemWhereAWaitingOneWasDestroyedIsJudgedAfresh)
{
    // Root::initialise does these with a render system: the particles' clock and their billboard renderer. The
    // clock outlives the root, whose scene takes its particle systems down with it.
    std::unique_ptr<Ogre::ControllerManager> controllers;
    hltest::OgreTestRoot engine("scene-guard-tests.log");
    controllers = std::make_unique<Ogre::ControllerManager>();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    Ogre::SceneManager* scene = engine.Root().createSceneManager();
    Ogre::SceneNode* shrunk = scene->getRootSceneNode()->createChildSceneNode("Shrunk");
    shrunk->setScale(0.f, 0.f, 0.f);
    SceneNonFiniteGuard guard;
    const auto mend = [&] { return guard.Mend(SceneNonFiniteGuard::Walk(scene->getRootSceneNode())); };

    Ogre::ParticleSystem* first = scene->createParticleSystem("First", 4);
    shrunk->attachObject(first);
    EXPECT_TRUE(Says(mend(), Waits("First")));
    EXPECT_TRUE(mend().empty()) << "a waiting system is mended once";

    const void* where = first;
    scene->destroyParticleSystem(first);
    Ogre::ParticleSystem* second = nullptr;
    for (int i = 0; i < 64 && !second; ++i)
    {
        Ogre::ParticleSystem* made = scene->createParticleSystem("Second" + std::to_string(i), 4);
        if (made == where)
            second = made;
    }
    if (!second)
        GTEST_SKIP() << "the allocator never gave the destroyed system's place to a new one";
    shrunk->attachObject(second);
    EXPECT_TRUE(Says(mend(), Waits(second->getName()))) << "the new system was taken for the destroyed one";

    shrunk->setScale(1.f, 1.f, 1.f);
    EXPECT_TRUE(mend().empty());
    shrunk->setScale(0.f, 0.f, 0.f);
    EXPECT_TRUE(Says(mend(), Waits(second->getName()))) << "a system that grew again waits anew";
}
