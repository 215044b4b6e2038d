/*
 * Tests for the manager, which hands each request to a new factory, keeps the effects those
 * factories make, finds effects by name, copies one particle template into another and swaps the
 * whole template set for a folder's scripts. Scripts are fed in through parse. Folders are made
 * under scratchPath and removed at the end of each test that makes one. The reload tests check
 * that a failed reload leaves the earlier templates as they were and logs a line.
 */
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/tests/ParticleTestRoot.h"
#include "particlefx/tests/ScratchPath.h"

#include <OgreParticleSystemRenderer.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using QuorParticleEffectManagerTest = ParticleTestRoot;

TEST_F(QuorParticleEffectManagerTest, EveryRequestMakesANewFactoryAndEffect)
{
    loadSampleContent();
    Quor::QuorParticleEffectManager manager(mScene);
    Quor::QuorParticleEffect* first = manager.createEffect(Quor::DrinkingBead, Quor::BuiltIn);
    Quor::QuorParticleEffect* second = manager.createEffect(Quor::DrinkingBead, Quor::BuiltIn);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first, second);
    EXPECT_NE(first->getName(), second->getName()) << "instance names never repeat";
    // The NoEffect request still uses a factory but adds no effect, so three requests give three
    // factories and two effects.
    EXPECT_EQ(nullptr, manager.createEffect(Quor::NoEffect, Quor::BuiltIn));
    EXPECT_EQ(3u, manager.getFactoryCount());
    EXPECT_EQ(2u, manager.getEffects().size());
}

TEST_F(QuorParticleEffectManagerTest, PlayAndStopByNameReachTheFirstEffectOfThatName)
{
    parse("particle_system T\n{\nemitter Point\n{\n}\n}\n");
    Quor::QuorParticleEffectManager manager(mScene);
    // The first effect keeps the name "same" after unload, and the name lookup finds it first, so
    // playing reaches it and not the loaded second effect.
    Quor::QuorParticleEffect* first = manager.createEffect(Quor::DrinkingBead, Quor::Plain);
    first->load("same", "T");
    first->unload();
    Quor::QuorParticleEffect* second = manager.createEffect(Quor::DrinkingBead, Quor::Plain);
    second->load("same", "T");
    second->Create();

    EXPECT_TRUE(manager._playParticleEffect("same"));
    EXPECT_FALSE(second->getParticleSystem()->getVisible()) << "the second effect of the name is untouched";
    // Names are matched case-sensitively, so "Same" finds nothing.
    EXPECT_FALSE(manager._playParticleEffect("Same"));
    EXPECT_FALSE(manager._stopParticleEffect("other"));
    // Runs over both effects, including the unloaded one, and must complete without throwing.
    manager.updateAllEffectParameters();
}

TEST_F(QuorParticleEffectManagerTest, CloneWithoutParametersKeepsQuotaButCopiesTheRest)
{
    parse("particle_system Src\n{\nquota 33\nmaterial Src/Mat\nparticle_width 2\nparticle_height 3\ncull_each true\n"
          "billboard_type oriented_self\nemitter Box\n{\nwidth 4\n}\nemitter Point\n{\n}\naffector Scaler\n{\n}\n}\n"
          "particle_system Dst\n{\nquota 11\nemitter Ring\n{\n}\n}\n",
          "src.particle");
    auto& systems = Ogre::ParticleSystemManager::getSingleton();
    Ogre::ParticleSystem* dst = systems.getTemplate("Dst");
    dst->_notifyOrigin("dst.particle");
    Quor::QuorParticleEffectManager manager(mScene);
    // Without parameters, Dst keeps its quota of 11. It takes Src's emitters, affectors, renderer
    // settings, material, size and culling, while its own name and origin stay.
    manager.cloneParticleSystem(dst, systems.getTemplate("Src"), false);

    EXPECT_EQ(11u, dst->getParticleQuota());
    // Dst's own Ring emitter is not kept: both emitters come from Src.
    ASSERT_EQ(2, dst->getNumEmitters());
    EXPECT_EQ("Box", dst->getEmitter(0)->getType());
    EXPECT_EQ("4", dst->getEmitter(0)->getParameter("width"));
    EXPECT_EQ("Point", dst->getEmitter(1)->getType());
    ASSERT_EQ(1, dst->getNumAffectors());
    EXPECT_EQ("oriented_self", dst->getRenderer()->getParameter("billboard_type"));
    EXPECT_EQ("Src/Mat", dst->getMaterialName());
    EXPECT_FLOAT_EQ(3.f, dst->getDefaultHeight());
    EXPECT_TRUE(dst->getCullIndividually());
    EXPECT_EQ("Dst", dst->getName());
    EXPECT_EQ("dst.particle", dst->getOrigin());

    // With parameters, the quota of 33 comes across too. The emitter count stays 2, so a second
    // clone replaces the emitters rather than appending to them.
    manager._cloneParticleSystem(dst, systems.getTemplate("Src"), true);
    EXPECT_EQ(33u, dst->getParticleQuota());
    EXPECT_EQ(2, dst->getNumEmitters());
}

TEST_F(QuorParticleEffectManagerTest, ClearingTemplatesLeavesLiveSystemsRunning)
{
    parse("particle_system T\n{\nemitter Point\n{\nemission_rate 50\n}\n}\n");
    Ogre::ParticleSystem* live = mScene->createParticleSystem("live", "T");
    mScene->getRootSceneNode()->attachObject(live);
    Quor::QuorParticleEffectManager manager(mScene);
    // Only the templates are dropped. A system made from T earlier keeps emitting at 50 a second,
    // so four 0.1 s steps give it particles.
    manager.clearAllTemplates();
    EXPECT_EQ(nullptr, Ogre::ParticleSystemManager::getSingleton().getTemplate("T"));
    step(live, 4, 0.1f);
    EXPECT_GT(live->getNumParticles(), 0u);
}

TEST_F(QuorParticleEffectManagerTest, ReloadReplacesTemplatesFromTheFolder)
{
    const std::string folder = scratchPath("reload-ok");
    mkdir(folder.c_str(), 0755);
    // The script sits in a subfolder, so the reload must read below the folder's top level.
    mkdir((folder + "/sub").c_str(), 0755);
    std::ofstream(folder + "/sub/new.particle") << "particle_system New\n{\nquota 8\n}\n";
    parse("particle_system Old\n{\n}\n");
    Quor::QuorParticleEffectManager manager(mScene);
    EXPECT_TRUE(manager.reloadTemplates(folder));
    auto& systems = Ogre::ParticleSystemManager::getSingleton();
    // After a good reload the old template is gone: the set is replaced, not added to.
    EXPECT_EQ(nullptr, systems.getTemplate("Old"));
    ASSERT_NE(nullptr, systems.getTemplate("New"));
    EXPECT_EQ(8u, systems.getTemplate("New")->getParticleQuota());
    std::filesystem::remove_all(folder);
}

TEST_F(QuorParticleEffectManagerTest, ReloadKeepsTheTemplatesWhenTheFolderIsMissing)
{
    parse("particle_system Old\n{\n}\n");
    Quor::QuorParticleEffectManager manager(mScene);
    EXPECT_FALSE(manager.reloadTemplates(scratchPath("no-such-folder")));
    // A call with no folder also reports failure here.
    EXPECT_FALSE(manager.reloadTemplates());
    EXPECT_NE(nullptr, Ogre::ParticleSystemManager::getSingleton().getTemplate("Old"));
    EXPECT_TRUE(logged("Particle templates not reloaded"));
}

TEST_F(QuorParticleEffectManagerTest, ReloadKeepsTheTemplatesWhenAScriptFails)
{
    const std::string folder = scratchPath("reload-bad");
    mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/a.particle") << "particle_system Fine\n{\n}\n";
    // b.particle names an emitter type the engine lacks, so its script fails.
    std::ofstream(folder + "/b.particle") << "particle_system Broken\n{\nemitter Nowhere\n{\n}\n}\n";
    parse("particle_system Old\n{\nquota 3\n}\n");
    Ogre::ParticleSystem* old = Ogre::ParticleSystemManager::getSingleton().getTemplate("Old");
    Quor::QuorParticleEffectManager manager(mScene);
    EXPECT_FALSE(manager.reloadTemplates(folder));
    auto& systems = Ogre::ParticleSystemManager::getSingleton();
    // The same template object survives with its quota, and Fine, from the good file, is removed
    // again, so the set ends up as it was before the reload.
    EXPECT_EQ(old, systems.getTemplate("Old"));
    EXPECT_EQ(3u, old->getParticleQuota());
    EXPECT_EQ(nullptr, systems.getTemplate("Fine")) << "a partial reload is undone";
    EXPECT_EQ(nullptr, systems.getTemplate("Broken"));
    std::filesystem::remove_all(folder);
}
