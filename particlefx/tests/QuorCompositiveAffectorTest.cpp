/*
 * Drives QuorCompositiveAffector by hand on two particles that stand still, one at the origin and
 * one 5 units away along x. SetUp parses a one-off "Foam" template with a zero-size
 * QuorUniversalSpace box, creates the system and updates it until both particles exist. It then
 * places them and restores their life, alpha and direction. Each test sets a touch through update,
 * calls _affectParticles with a chosen time step and checks the results against worked numbers.
 */
#include "particlefx/QuorCompositiveAffector.h"
#include "particlefx/QuorLcgRandom.h"
#include "particlefx/QuorRandomSource.h"
#include "particlefx/tests/ParticleTestRoot.h"

/// A system of particles standing still at known places, for driving the affector by hand.
class QuorCompositiveAffectorTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        Quor::QuorRandomSource::set(&mRandom);
        // A quota of 2, a box of zero size, zero velocity and a 10 s life: both particles are born
        // at the origin and do not move.
        parse("particle_system Foam\n{\nquota 2\nparticle_width 0.4\nparticle_height 0.4\n"
              "emitter QuorUniversalSpace\n{\nwidth 0\nheight 0\ndepth 0\ntime_to_live 10\nvelocity 0\n}\n"
              "affector QuorCompositive\n{\nforce_vector 0 0 0\n}\n}\n");
        mSystem = mScene->createParticleSystem("foam", "Foam");
        mScene->getRootSceneNode()->attachObject(mSystem);
        // The template's only affector, so index 0 is the QuorCompositive one.
        mAffector = static_cast<Quor::QuorCompositiveAffector*>(mSystem->getAffector(0));
        // Two 1 ms updates; the assertion below checks that both particles exist by then.
        mSystem->_update(0.001f);
        mSystem->_update(0.001f);
        ASSERT_EQ(2u, mSystem->getNumParticles());
        near()->mPosition = Ogre::Vector3(0, 0, 0);
        far()->mPosition = Ogre::Vector3(5, 0, 0);
        // Both were born at the untouched touch point (the origin), which cut their lives; start afresh.
        for (Ogre::Particle* p : {near(), far()})
        {
            p->mTimeToLive = 10.f;
            p->mColour.a = 1.f;
            p->mDirection = Ogre::Vector3::ZERO;
        }
    }
    void TearDown() override
    {
        Quor::QuorRandomSource::set(nullptr);
        ParticleTestRoot::TearDown();
    }
    Ogre::Particle* near() const { return mSystem->getParticle(0); }
    Ogre::Particle* far() const { return mSystem->getParticle(1); }

    Quor::QuorLcgRandom mRandom{11};
    Ogre::ParticleSystem* mSystem = nullptr;
    Quor::QuorCompositiveAffector* mAffector = nullptr;
};

TEST_F(QuorCompositiveAffectorTest, ForceApplicationTextAcceptsOnlyItsTwoWords)
{
    EXPECT_EQ("add", mAffector->getParameter("force_application"));
    mAffector->setParameter("force_application", "average");
    EXPECT_EQ("average", mAffector->getParameter("force_application"));
    mAffector->setParameter("force_application", "sideways");
    EXPECT_EQ("average", mAffector->getParameter("force_application"));
    mAffector->setParameter("force_vector", "1 2 3");
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), mAffector->getForceVector());
    mAffector->setParameter("force_vector", "junk");
    EXPECT_EQ(Ogre::Vector3::ZERO, mAffector->getForceVector());
}

TEST_F(QuorCompositiveAffectorTest, TouchPushesNearParticlesAndCutsTheirLife)
{
    // A touch 0.05 from the near particle, with direction (0, 2, 0) and strength 4, for 0.5 s. The
    // direction is normalised to (0, 1, 0), and 1 x 4 x 0.5 = 2 gives (0, 2, 0).
    mAffector->update(Ogre::Vector3(0.05f, 0, 0), Ogre::Vector3(0, 2, 0), 4.f);
    mAffector->_affectParticles(mSystem, 0.5f);
    EXPECT_TRUE(near()->mDirection.positionEquals(Ogre::Vector3(0, 2, 0))) << "direction 1 x strength 4 x 0.5 s";
    EXPECT_FLOAT_EQ(1.f, near()->mTimeToLive);
    EXPECT_EQ(Ogre::Vector3::ZERO, far()->mDirection);
    EXPECT_GT(far()->mTimeToLive, 9.f);
    EXPECT_EQ(Ogre::Vector3(0, 1, 0), mAffector->getTouchDirection()) << "normalised in place";
}

TEST_F(QuorCompositiveAffectorTest, TouchWithoutStrengthStillCutsLife)
{
    // A touch of strength zero adds no push, but still cuts the near particle's life to 1 s.
    mAffector->update(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, 0.f);
    mAffector->_affectParticles(mSystem, 0.1f);
    EXPECT_EQ(Ogre::Vector3::ZERO, near()->mDirection);
    EXPECT_FLOAT_EQ(1.f, near()->mTimeToLive);
}

TEST_F(QuorCompositiveAffectorTest, AverageModeIgnoresTheTouch)
{
    mAffector->setForceApplication(Quor::QuorCompositiveAffector::FA_AVERAGE);
    mAffector->setForceVector(Ogre::Vector3(0, 4, 0));
    mAffector->update(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, 10.f);
    mAffector->_affectParticles(mSystem, 0.1f);
    // The average of (0, 0, 0) and the force (0, 4, 0) is (0, 2, 0), whatever the time step.
    EXPECT_EQ(Ogre::Vector3(0, 2, 0), near()->mDirection);
    EXPECT_GT(near()->mTimeToLive, 9.f);
}

TEST_F(QuorCompositiveAffectorTest, LastSecondFadesSpinsAndShrinks)
{
    // The touch is far from both particles, so only the last-second rules act.
    mAffector->update(Ogre::Vector3(100, 100, 100), Ogre::Vector3::UNIT_X, 1.f);
    far()->mTimeToLive = 0.5f;
    const float before = far()->getRotation().valueRadians();
    mAffector->_affectParticles(mSystem, 0.5f);
    // After 0.5 s, alpha drops from 1 to 0.5, and the width shrinks from 0.4 to 0.385.
    EXPECT_FLOAT_EQ(0.5f, far()->mColour.a);
    EXPECT_NEAR(0.385f, far()->getOwnWidth(), 1e-5);
    const float turned = far()->getRotation().valueRadians() - before;
    EXPECT_GE(turned, 0.f);
    EXPECT_LE(turned, 0.25f);
    // A second half-second brings alpha to 0 and the height down to 0.37.
    mAffector->_affectParticles(mSystem, 0.5f);
    EXPECT_FLOAT_EQ(0.f, far()->mColour.a);
    EXPECT_NEAR(0.37f, far()->getOwnHeight(), 1e-5);
    EXPECT_FLOAT_EQ(1.f, near()->mColour.a) << "particles with more than a second left are not touched";
}

TEST_F(QuorCompositiveAffectorTest, ClampKeepsValuesBetweenZeroAndOne)
{
    // Each case is start, adjustment and expected value: 0.5 + 0.2 = 0.7, 0.5 - 0.8 clamps to 0,
    // and 0.5 + 0.8 clamps to 1.
    const float cases[][3] = {{0.5f, 0.2f, 0.7f}, {0.5f, -0.8f, 0.f}, {0.5f, 0.8f, 1.f}};
    for (const auto& c : cases)
    {
        float value = c[0];
        Quor::QuorCompositiveAffector::applyAdjustWithClamp(&value, c[1]);
        EXPECT_FLOAT_EQ(c[2], value);
    }
}
