/*
 * Checks QuorEffluxFoamParticleSystem: three foam systems, big, middle and small, built from the
 * sample content under one scene node and steered by touch updates. The effect must be visible and
 * touched for an update to set emission rate, direction and speed from the strength. An update
 * while visible but not touched clears and hides the systems. An update while hidden leaves them
 * as they are. run steps the three systems directly in 0.05 s frames, without a render system.
 */
#include "particlefx/QuorEffluxFoamParticleSystem.h"
#include "particlefx/tests/ParticleTestRoot.h"

using Size = Quor::QuorEffluxFoamParticleSystem::Size;

class QuorEffluxFoamParticleSystemTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        loadSampleContent();
        mFoam = std::make_unique<Quor::QuorEffluxFoamParticleSystem>(mScene);
        mFoam->createFoamParticleSystem();
    }
    void TearDown() override
    {
        mFoam.reset();
        ParticleTestRoot::TearDown();
    }
    // Every touch is at the origin and points along +x; only the strength varies.
    void touch(float strength)
    {
        mFoam->update(Ogre::FrameEvent(), Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, strength);
    }
    // seconds / 0.05 is truncated to a whole number of frames, and each system is stepped by
    // itself.
    void run(float seconds)
    {
        for (Size s : {Size::Big, Size::Middle, Size::Small})
            step(mFoam->getSystem(s), static_cast<int>(seconds / 0.05f), 0.05f);
    }

    std::unique_ptr<Quor::QuorEffluxFoamParticleSystem> mFoam;
};

TEST_F(QuorEffluxFoamParticleSystemTest, BuildsThreeHiddenSystemsUnderOneNode)
{
    const char* names[3] = {"BigFoamParticleSystem", "MiddleFoamParticleSystem", "SmallFoamParticleSystem"};
    const char* materials[3] = {"PE/Customize/Foam1", "PE/Customize/Foam2", "PE/Customize/Foam3"};
    for (int i = 0; i < 3; ++i)
    {
        // The index is cast to Size, so Big, Middle and Small must be 0, 1 and 2 to match the name
        // arrays.
        Ogre::ParticleSystem* sys = mFoam->getSystem(static_cast<Size>(i));
        EXPECT_EQ(names[i], sys->getName());
        EXPECT_EQ(materials[i], sys->getMaterialName());
        EXPECT_EQ(20u, sys->getParticleQuota());
        EXPECT_FALSE(sys->getVisible());
        EXPECT_EQ(mFoam->getParticleSystemSceneNode(), sys->getParentSceneNode());
        EXPECT_EQ(4, sys->getNumAffectors());
        EXPECT_EQ("Scaler", sys->getAffector(3)->getType());
        EXPECT_FLOAT_EQ(1.f, mFoam->getEmitter(static_cast<Size>(i))->getEmissionRate());
    }
    EXPECT_EQ(Quor::QuorEffluxFoamParticleSystem::kNodeName, mFoam->getParticleSystemSceneNode()->getName());
}

TEST_F(QuorEffluxFoamParticleSystemTest, TouchStrengthSetsRateAndSpeed)
{
    struct Case
    {
        float strength, rate;
    };
    // Each case is a strength and the rate expected for it: the rate is 0 up to 1.3 and 10 at
    // 1.31. Strength 2 also gives 10, and strength 3 gives 15.
    const Case cases[] = {{3.f, 15.f}, {2.f, 10.f}, {1.31f, 10.f}, {1.3f, 0.f}, {0.f, 0.f}};
    mFoam->setVisible(true);
    mFoam->setIsTouched(true);
    for (const Case& c : cases)
    {
        touch(c.strength);
        for (Size s : {Size::Big, Size::Middle, Size::Small})
        {
            EXPECT_FLOAT_EQ(c.rate, mFoam->getEmitter(s)->getEmissionRate()) << c.strength;
            EXPECT_EQ(Ogre::Vector3::UNIT_X, mFoam->getEmitter(s)->getDirection());
            EXPECT_TRUE(mFoam->getSystem(s)->getVisible());
        }
    }
    touch(3.f);
    // The speed grows as the flakes get smaller: 0.06, 0.1 and 0.15.
    EXPECT_FLOAT_EQ(0.06f, mFoam->getEmitter(Size::Big)->getParticleVelocity());
    EXPECT_FLOAT_EQ(0.1f, mFoam->getEmitter(Size::Middle)->getParticleVelocity());
    EXPECT_FLOAT_EQ(0.15f, mFoam->getEmitter(Size::Small)->getParticleVelocity());
}

TEST_F(QuorEffluxFoamParticleSystemTest, FoamGrowsWhileTouchedAndVanishesWhenTheTouchEnds)
{
    mFoam->setVisible(true);
    mFoam->setIsTouched(true);
    touch(3.f);
    run(1.f);
    const size_t grown = mFoam->getSystem(Size::Big)->getNumParticles();
    // About a second at 15 per second, capped by the quota of 20.
    EXPECT_GE(grown, 14u);
    EXPECT_LE(grown, 20u) << "bounded by the quota";

    // The next update is untouched while the foam is visible, so it clears, hides and zeroes the
    // force of every system at once.
    mFoam->setIsTouched(false);
    touch(3.f);
    for (Size s : {Size::Big, Size::Middle, Size::Small})
    {
        EXPECT_EQ(0u, mFoam->getSystem(s)->getNumParticles());
        EXPECT_FALSE(mFoam->getSystem(s)->getVisible());
        EXPECT_EQ("0 0 0", mFoam->getLinearForce(s)->getParameter("force_vector"));
    }
}

TEST_F(QuorEffluxFoamParticleSystemTest, HiddenFoamKeepsItsParticlesAndIgnoresTheTouch)
{
    mFoam->setVisible(true);
    mFoam->setIsTouched(true);
    touch(3.f);
    run(0.5f);
    const size_t alive = mFoam->getSystem(Size::Small)->getNumParticles();
    ASSERT_GT(alive, 0u);
    // While hidden, the untouched update changes nothing: particles stay and the rate stays at 15.
    mFoam->setVisible(false);
    mFoam->setIsTouched(false);
    touch(0.f);
    EXPECT_FALSE(mFoam->getSystem(Size::Small)->getVisible());
    EXPECT_EQ(alive, mFoam->getSystem(Size::Small)->getNumParticles());
    EXPECT_FLOAT_EQ(15.f, mFoam->getEmitter(Size::Small)->getEmissionRate());
}

TEST_F(QuorEffluxFoamParticleSystemTest, DisabledFoamDecaysAndOnlyATouchedUpdateRestoresTheRate)
{
    mFoam->setVisible(true);
    mFoam->setIsTouched(true);
    touch(3.f);
    run(1.f);
    mFoam->setEnable(false);
    // Disabling and enabling again leaves the rate at 0 until a touched update sets it.
    mFoam->setEnable(true);
    EXPECT_FLOAT_EQ(0.f, mFoam->getEmitter(Size::Middle)->getEmissionRate());
    run(3.f);
    EXPECT_EQ(0u, mFoam->getSystem(Size::Middle)->getNumParticles()) << "two-second flakes all expired";
    // A strength of 2 restores the middle rate to 10.
    touch(2.f);
    EXPECT_FLOAT_EQ(10.f, mFoam->getEmitter(Size::Middle)->getEmissionRate());
}

TEST_F(QuorEffluxFoamParticleSystemTest, DestructorRemovesNodeAndSystems)
{
    mFoam.reset();
    EXPECT_FALSE(mScene->hasSceneNode(Quor::QuorEffluxFoamParticleSystem::kNodeName));
    EXPECT_FALSE(mScene->hasParticleSystem("BigFoamParticleSystem"));
    // Goes out of scope without createFoamParticleSystem ever having been called.
    Quor::QuorEffluxFoamParticleSystem unbuilt(mScene);
}
