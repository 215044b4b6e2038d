/*
 * Checks how ParticleSoapEffect grows lather from strokes and washes it away with rinses, without
 * a render system. Emitter 0 is the disabled model. The first stroke moves it to the stroke point
 * and adds an enabled copy beside it, and each later accepted stroke adds one more copy. Flying
 * bubbles show from 21 emitters on, up to a cap of 41. Random values come from a seeded LCG set as
 * the global source in SetUp and cleared in TearDown, so copy lifetimes repeat from run to run.
 */
#include "particlefx/ParticleSoapEffect.h"
#include "particlefx/QuorLcgRandom.h"
#include "particlefx/QuorRandomSource.h"
#include "particlefx/tests/ParticleTestRoot.h"

#include <cmath>

class ParticleSoapEffectTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        loadSampleContent();
        // A fixed seed makes the copies' random lifetimes the same on every run.
        Quor::QuorRandomSource::set(&mRandom);
        // Must exist before Create, which hangs the bubble node "SoapPiao" under it.
        mScene->getRootSceneNode()->createChildSceneNode("DogNode");
        mSoap = std::make_unique<Quor::ParticleSoapEffect>(mScene);
        mSoap->Create();
        mSoap->setParentSceneNode(mScene->getRootSceneNode());
    }
    void TearDown() override
    {
        mSoap.reset();
        Quor::QuorRandomSource::set(nullptr);
        ParticleTestRoot::TearDown();
    }
    Ogre::ParticleEmitter* emitter(unsigned short i) const { return mSoap->getParticleSystem()->getEmitter(i); }
    // Flying bubbles are judged by whether the second system is visible.
    bool bubblesFly() const { return mSoap->mFlySoap->getParticleSystem()->getVisible(); }
    /// Adds lather at points that are level with no other: count emitters in all, emitter 0 included.
    void fillTo(int count)
    {
        while (mSoap->GetEmitCount() < count)
        {
            // Using the current count as k puts each point at a height and depth no earlier point
            // has. With one emitter, the first stroke goes to y 0.1 and z 0.05.
            const float k = static_cast<float>(mSoap->GetEmitCount());
            mSoap->AddEmiter(1.f, 0.1f * k, 0.05f * k);
        }
    }

    Quor::QuorLcgRandom mRandom{7};
    std::unique_ptr<Quor::ParticleSoapEffect> mSoap;
};

TEST_F(ParticleSoapEffectTest, CreateHangsTheBubblesUnderThePetAndDisablesTheModel)
{
    Ogre::SceneNode* piao = mScene->getSceneNode("SoapPiao");
    EXPECT_EQ(mScene->getSceneNode("DogNode"), piao->getParentSceneNode());
    EXPECT_EQ(piao, mSoap->mFlySoap->getParentSceneNode());
    EXPECT_EQ(0u, mSoap->getName().find("Soap-"));
    EXPECT_EQ("Quor/Customize/bathpp", mSoap->getTemplateName());
    EXPECT_FALSE(emitter(0)->getEnabled());
    EXPECT_EQ(1, mSoap->GetEmitCount());
}

TEST_F(ParticleSoapEffectTest, FirstStrokeMovesTheModelAndAddsACopyBesideIt)
{
    mSoap->AddEmiter(1.f, 2.f, 3.f);
    ASSERT_EQ(2, mSoap->GetEmitCount());
    EXPECT_EQ(Ogre::Vector3(1.f, 2.f, 3.f), emitter(0)->getPosition());
    // The copy sits 0.22 to the side of the model in x: 1 - 0.22 = 0.78.
    EXPECT_TRUE(emitter(1)->getPosition().positionEquals(Ogre::Vector3(0.78f, 2.f, 3.f)));
    EXPECT_EQ("Point", emitter(1)->getType());
    EXPECT_FALSE(emitter(0)->getEnabled());
    EXPECT_TRUE(emitter(1)->getEnabled());
    EXPECT_FALSE(bubblesFly());
}

TEST_F(ParticleSoapEffectTest, StrokesLevelWithExistingLatherAreRefused)
{
    mSoap->AddEmiter(1.f, 2.f, 3.f);
    // Each case runs in turn on the lather left by the ones before, so the fourth case's stroke at
    // y 2.5 is what the fifth case is level with.
    const struct
    {
        float y, z;
        int count;
    } cases[] = {
        {2.f, 5.f, 2},    // same height
        {4.f, 3.f, 2},    // same depth
        {2.009f, 5.f, 2}, // within a hundredth
        {2.5f, 3.5f, 3},  // clear of every emitter
        {2.505f, 1.f, 3}, // level with the new one
    };
    for (const auto& c : cases)
    {
        mSoap->AddEmiter(0.f, c.y, c.z);
        EXPECT_EQ(c.count, mSoap->GetEmitCount()) << c.y << " " << c.z;
    }
}

TEST_F(ParticleSoapEffectTest, LatherHoldsFortyCopiesAndBubblesFlyFromTwentyOne)
{
    fillTo(20);
    EXPECT_FALSE(bubblesFly());
    fillTo(21);
    EXPECT_TRUE(bubblesFly());
    // 41 is the model plus 40 copies; the far-away stroke after it is refused.
    fillTo(41);
    EXPECT_EQ(41, mSoap->GetEmitCount());
    mSoap->AddEmiter(1.f, 100.f, 100.f);
    EXPECT_EQ(41, mSoap->GetEmitCount());
}

TEST_F(ParticleSoapEffectTest, CopiesStartSoonAndLiveLongerOrShorterByASmallFraction)
{
    fillTo(30);
    const float model = emitter(0)->getTimeToLive();
    for (unsigned short i = 1; i < 30; ++i)
    {
        const float ratio = emitter(i)->getTimeToLive() / model;
        bool allowed = false;
        for (int k = 1; k <= 10; ++k)
            allowed = allowed || std::fabs(ratio - (1.f + 1.f / (k % 2 ? k : -k))) < 1e-4f;
        EXPECT_TRUE(allowed) << "emitter " << i << " ratio " << ratio;
    }
}

TEST_F(ParticleSoapEffectTest, ShowerRinsesTheBandBelowItButNeverTheModel)
{
    mSoap->AddEmiter(0.f, 1.0f, 0.f); // emitter 0 at y 1.0, emitter 1 beside it
    mSoap->AddEmiter(0.f, 0.9f, 0.05f);
    mSoap->AddEmiter(0.f, 0.5f, 0.5f); // outside the band
    ASSERT_EQ(4, mSoap->GetEmitCount());
    // The model is moved into the band after the strokes, to show that being in the band does not
    // remove it.
    emitter(0)->setPosition(Ogre::Vector3(0.f, 0.95f, 0.f));
    mSoap->RemoveEmiter(0.f, 1.1f, 0.f);
    ASSERT_EQ(2, mSoap->GetEmitCount()) << "both neighbours in the band go in one call";
    // Removal shifts the indices down, so the y 0.5 copy is now emitter 1.
    EXPECT_FLOAT_EQ(0.5f, emitter(1)->getPosition().y);
    EXPECT_FALSE(emitter(0)->getEnabled());
}

TEST_F(ParticleSoapEffectTest, RinsingTheLastLatherStopsEverythingAndClearsTheParticles)
{
    fillTo(25);
    mSoap->Play();
    step(mSoap->getParticleSystem(), 10, 0.1f);
    EXPECT_GT(mSoap->getNumParticles(), 0u);
    EXPECT_TRUE(bubblesFly());
    mSoap->RemoveEmiter(0.f, 100.f, 0.f); // a band wider than every y, but z must match too
    EXPECT_EQ(25, mSoap->GetEmitCount());
    for (int i = 0; i < 25; ++i)
        mSoap->RemoveEmiter(0.f, 0.1f * i + 0.2f, 0.05f * i);
    EXPECT_EQ(1, mSoap->GetEmitCount());
    EXPECT_EQ(0u, mSoap->getNumParticles());
    EXPECT_FALSE(mSoap->getParticleSystem()->getVisible());
    EXPECT_FALSE(bubblesFly());
}

TEST_F(ParticleSoapEffectTest, BubblesFlyUntilFewerThanFiveAreLeft)
{
    fillTo(22);
    ASSERT_TRUE(bubblesFly());
    // Rinses from the top down and checks the bubbles after every removal: they show only while 5
    // or more emitters are left.
    for (int i = 21; i >= 0 && mSoap->GetEmitCount() > 1; --i)
    {
        mSoap->RemoveEmiter(0.f, 0.1f * i + 0.2f, 0.05f * i);
        EXPECT_EQ(mSoap->GetEmitCount() >= 5, bubblesFly()) << mSoap->GetEmitCount() << " left";
    }
}

TEST_F(ParticleSoapEffectTest, InitKeepsOnlyTheModelAndPlayEnablesIt)
{
    fillTo(6);
    // Drops the five copies that fillTo(6) added.
    mSoap->Init();
    EXPECT_EQ(1, mSoap->GetEmitCount());
    mSoap->AddEmiter(0.f, 1.f, 1.f);
    mSoap->Play();
    EXPECT_TRUE(emitter(0)->getEnabled());
    EXPECT_TRUE(emitter(1)->getEnabled());
    mSoap->Stop();
    EXPECT_FALSE(emitter(1)->getEnabled());
    EXPECT_FALSE(mSoap->getParticleSystem()->getVisible());
}
