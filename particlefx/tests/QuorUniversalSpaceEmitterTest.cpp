/*
 * Tests QuorUniversalSpaceEmitter through a template named Foam. Its box is 2 by 4 by 6 around (1,
 * 1, 1), with a quota of 20 and a lifetime of 100, so no particle dies during a test. SetUp
 * installs a seeded LCG as the random source before the system is created, so every draw is
 * repeatable, and TearDown removes it again. The tests cover the script parameters, emission
 * counts per frame, start time and duration, particle placement and spin, and how the direction
 * turns the box.
 */
#include "particlefx/QuorUniversalSpaceEmitter.h"
#include "particlefx/QuorLcgRandom.h"
#include "particlefx/QuorRandomSource.h"
#include "particlefx/tests/ParticleTestRoot.h"

class QuorUniversalSpaceEmitterTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        // Installed before createParticleSystem, so the emitter draws from mRandom from its first
        // particle on.
        Quor::QuorRandomSource::set(&mRandom);
        parse("particle_system Foam\n{\nquota 20\nemitter QuorUniversalSpace\n{\nemission_rate 0.5\n"
              "time_to_live 100\nwidth 2\nheight 4\ndepth 6\nposition 1 1 1\n}\n}\n");
        mSystem = mScene->createParticleSystem("foam", "Foam");
        mScene->getRootSceneNode()->attachObject(mSystem);
        mEmitter = static_cast<Quor::QuorUniversalSpaceEmitter*>(mSystem->getEmitter(0));
    }
    void TearDown() override
    {
        // Cleared so that no later code draws from this fixture's mRandom once it is destroyed.
        Quor::QuorRandomSource::set(nullptr);
        ParticleTestRoot::TearDown();
    }
    Quor::QuorLcgRandom mRandom{3};
    Ogre::ParticleSystem* mSystem = nullptr;
    Quor::QuorUniversalSpaceEmitter* mEmitter = nullptr;
};

TEST_F(QuorUniversalSpaceEmitterTest, ReadsItsBoxFromTheScriptAndKeepsTheBaseParameters)
{
    EXPECT_EQ("QuorUniversalSpace", mEmitter->getType());
    EXPECT_FLOAT_EQ(2.f, mEmitter->getWidth());
    EXPECT_FLOAT_EQ(4.f, mEmitter->getHeight());
    // depth is read back as text because it is the one parameter the emitter adds, as the checks
    // below show.
    EXPECT_EQ("6", mEmitter->getParameter("depth"));
    EXPECT_EQ("0.5", mEmitter->getParameter("emission_rate"));
    const Ogre::ParameterList& params = mEmitter->getParameters();
    ASSERT_GE(params.size(), 3u);
    // depth comes last in the list, after the inherited parameters, and is declared as a real.
    EXPECT_EQ("depth", params.back().name);
    EXPECT_EQ(Ogre::PT_REAL, params.back().paramType);
}

// With a rate of 0.5 and steps of 0.1 s, the expected count still grows by one each frame rather
// than by rate times time, until the quota stops it at 20.
TEST_F(QuorUniversalSpaceEmitterTest, AddsOneParticlePerFrameUpToTheQuota)
{
    for (unsigned int frame = 1; frame <= 25; ++frame)
    {
        mSystem->_update(0.1f);
        EXPECT_EQ(std::min(frame, 20u), mSystem->getNumParticles()) << "frame " << frame;
    }
}

TEST_F(QuorUniversalSpaceEmitterTest, StartTimeDelaysTheFirstParticle)
{
    mEmitter->setStartTime(2.f);
    // The steps of 0.5 s reach 2.0 s on the fourth update with still nothing emitted. The first
    // particle comes at 2.5 s and the second at 3.0 s.
    const unsigned int expected[] = {0, 0, 0, 0, 1, 2};
    for (unsigned int count : expected)
    {
        mSystem->_update(0.5f);
        EXPECT_EQ(count, mSystem->getNumParticles());
    }
}

TEST_F(QuorUniversalSpaceEmitterTest, DurationDisablesTheEmitter)
{
    // A duration of 0.25 with steps of 0.1 s yields three particles, and the emitter has switched
    // itself off by the sixth step.
    mEmitter->setDuration(0.25f);
    mEmitter->setEnabled(true);
    for (int i = 0; i < 6; ++i)
        mSystem->_update(0.1f);
    EXPECT_EQ(3u, mSystem->getNumParticles());
    EXPECT_FALSE(mEmitter->getEnabled());
}

TEST_F(QuorUniversalSpaceEmitterTest, ParticlesLieInTheBoxWithASpinBelowTwoPi)
{
    for (int i = 0; i < 20; ++i)
        mSystem->_update(0.01f);
    for (size_t i = 0; i < mSystem->getNumParticles(); ++i)
    {
        Ogre::Particle* p = mSystem->getParticle(i);
        // Default axes: width along x, height along y, depth along z, around the position (1, 1, 1).
        EXPECT_LE(std::fabs(p->mPosition.x - 1.f), 1.f + 1e-4f);
        EXPECT_LE(std::fabs(p->mPosition.y - 1.f), 2.f + 1e-4f);
        EXPECT_LE(std::fabs(p->mPosition.z - 1.f), 3.f + 1e-4f);
        EXPECT_GE(p->getRotation().valueRadians(), 0.f);
        EXPECT_LT(p->getRotation().valueRadians(), 6.28f);
    }
}

TEST_F(QuorUniversalSpaceEmitterTest, DirectionTurnsTheBox)
{
    mEmitter->setDirection(Ogre::Vector3::UNIT_Y);
    // Pointing the direction along y moves the depth's half range of 3 onto the y axis.
    EXPECT_TRUE(mEmitter->getZRange().positionEquals(Ogre::Vector3(0, 3, 0))) << "the depth now runs along y";
    mEmitter->setParameter("width", "8");
    // A width of 8 gives an X range of length 4, half the width.
    EXPECT_FLOAT_EQ(4.f, mEmitter->getXRange().length());
    mEmitter->setInstantEmittedNumber(5);
    EXPECT_EQ(5, mEmitter->getInstantEmittedNumber());
}
