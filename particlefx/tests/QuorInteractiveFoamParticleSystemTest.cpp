/*
 * Tests for the interactive foam system built on a pet's scene node. The fixture loads sample
 * content, makes a node named DogNode and calls create before each test. The tests then read the
 * built system, feed touches through update (frame event, touch position, direction, strength) and
 * step the system by hand with _update. The last test shows that a compositive affector placed
 * behind another affector gets none of the touch.
 */
#include "particlefx/QuorInteractiveFoamParticleSystem.h"
#include "particlefx/QuorCompositiveAffector.h"
#include "particlefx/QuorUniversalSpaceEmitter.h"
#include "particlefx/tests/ParticleTestRoot.h"

class QuorInteractiveFoamParticleSystemTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        loadSampleContent();
        // The foam's node is expected to hang under this node; the first test checks that parent
        // after create.
        mScene->getRootSceneNode()->createChildSceneNode("DogNode");
        mFoam = std::make_unique<Quor::QuorInteractiveFoamParticleSystem>(mScene);
        mFoam->create();
    }
    std::unique_ptr<Quor::QuorInteractiveFoamParticleSystem> mFoam;
};

TEST_F(QuorInteractiveFoamParticleSystemTest, BuildsTheBubbleSystemOnThePet)
{
    Ogre::ParticleSystem* sys = mFoam->getParticleSystem();
    EXPECT_EQ("IAFoamParticleSystem", sys->getName());
    EXPECT_EQ(20u, sys->getParticleQuota());
    EXPECT_EQ("PE/Customize/Foam2", sys->getMaterialName());
    Ogre::SceneNode* node = sys->getParentSceneNode();
    EXPECT_EQ("IAFoamParticleSystemSceneNode", node->getName());
    EXPECT_EQ(mScene->getSceneNode("DogNode"), node->getParentSceneNode());
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(0.48f, 0.6f, 0.1f)));
    auto* emitter = dynamic_cast<Quor::QuorUniversalSpaceEmitter*>(mFoam->getEmitter());
    ASSERT_NE(nullptr, emitter);
    EXPECT_FLOAT_EQ(0.8f, emitter->getHeight());
    EXPECT_FLOAT_EQ(0.5f, emitter->getDepth());
    EXPECT_EQ("add", mFoam->getAffector()->getParameter("force_application"));
}

TEST_F(QuorInteractiveFoamParticleSystemTest, FillsUpAndATouchPushesBubblesAway)
{
    Ogre::ParticleSystem* sys = mFoam->getParticleSystem();
    // 25 steps of 0.02 s with the touch 1000 units away on x and zero strength. At one bubble a
    // frame, the 20-bubble quota is full after 20 steps and the last 5 steps add nothing.
    for (int i = 0; i < 25; ++i)
    {
        mFoam->update(Ogre::FrameEvent(), Ogre::Vector3(1000, 0, 0), Ogre::Vector3::UNIT_Y, 0.f);
        sys->_update(0.02f);
    }
    ASSERT_EQ(20u, sys->getNumParticles()) << "one bubble a frame up to the quota, none lost untouched";
    const Ogre::Vector3 target = sys->getParticle(0)->mPosition;
    // Touching exactly where bubble 0 sits, with direction +x and strength 2, should push that
    // bubble along +x after the next 0.1 s step.
    mFoam->update(Ogre::FrameEvent(), target, Ogre::Vector3::UNIT_X, 2.f);
    auto* affector = static_cast<Quor::QuorCompositiveAffector*>(mFoam->getAffector());
    EXPECT_EQ(target, affector->getTouchPosition());
    sys->_update(0.1f);
    EXPECT_GT(sys->getParticle(0)->mDirection.x, 0.f);
    // 60 steps of 0.02 s give 1.2 s more, in which the pushed bubble should fade out and the
    // emitter should fill its slot back up to the quota.
    for (int i = 0; i < 60; ++i)
        sys->_update(0.02f);
    EXPECT_EQ(20u, sys->getNumParticles()) << "a pushed bubble fades out and the emitter replaces it";
}

TEST_F(QuorInteractiveFoamParticleSystemTest, UpdateIgnoresASystemWhoseFirstAffectorIsAnother)
{
    Ogre::ParticleSystem* sys = mFoam->getParticleSystem();
    // Rebuilding the list puts a Scaler first and a fresh compositive affector second, so the
    // compositive one is not the first affector.
    sys->removeAllAffectors();
    sys->addAffector("Scaler");
    Ogre::ParticleAffector* compositive = sys->addAffector("QuorCompositive");
    mFoam->update(Ogre::FrameEvent(), Ogre::Vector3(1, 2, 3), Ogre::Vector3::UNIT_X, 5.f);
    // Strength stays 0 although 5 was passed, so update reached no affector but the first.
    EXPECT_EQ(0.f, static_cast<Quor::QuorCompositiveAffector*>(compositive)->getTouchStrength());
}
