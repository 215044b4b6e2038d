/*
 * Tests for a single effect that loads a named system from a particle template, hangs it on its
 * own scene node and exposes the system's emitters and affectors. The fixture parses T (Point and
 * Box emitters, a ColourFader and two Scalers) and Bare (one Point emitter), then loads T as "fx"
 * and calls Create. Play and Stop switch visibility and emitter enabling together, and the setters
 * act on the primary system. The lifecycle calls are also checked on an effect that has no system.
 */
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/tests/ParticleTestRoot.h"

class QuorParticleEffectTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        parse("particle_system T\n{\nquota 50\nemitter Point\n{\nemission_rate 100\n}\nemitter Box\n{\n}\n"
              "affector ColourFader\n{\n}\naffector Scaler\n{\nrate 1\n}\naffector Scaler\n{\nrate 2\n}\n}\n"
              "particle_system Bare\n{\nemitter Point\n{\n}\n}\n");
        mEffect = std::make_unique<Quor::QuorParticleEffect>(mScene);
        mEffect->load("fx", "T");
        mEffect->Create();
    }
    void TearDown() override
    {
        mEffect.reset();
        ParticleTestRoot::TearDown();
    }
    std::unique_ptr<Quor::QuorParticleEffect> mEffect;
};

TEST_F(QuorParticleEffectTest, ParametersReadThePrimarySystem)
{
    EXPECT_EQ(50u, mEffect->getParticleQuota());
    EXPECT_EQ(2, mEffect->getNumEmitters());
    EXPECT_EQ(3, mEffect->getNumAffectors());
    EXPECT_EQ("Box", mEffect->getEmitter(1)->getType());
    EXPECT_EQ(nullptr, mEffect->getEmitter(2)) << "an index equal to the count";
    // T sets no material, so the engine's default BaseWhite shows.
    EXPECT_EQ("BaseWhite", mEffect->getMaterialName());
    EXPECT_EQ("fx", mEffect->getName());
}

TEST_F(QuorParticleEffectTest, AffectorSettersChangeOnlyTheFirstOfTheirType)
{
    // With affectors ColourFader, Scaler at rate 1 and Scaler at rate 2, the scaler setter changes
    // index 1 only; index 2 keeps 2.
    EXPECT_TRUE(mEffect->setScalerAffector(0.25f));
    Ogre::ParticleSystem* sys = mEffect->getParticleSystem();
    EXPECT_EQ("0.25", sys->getAffector(1)->getParameter("rate"));
    EXPECT_EQ("2", sys->getAffector(2)->getParameter("rate"));
    // The fader takes the colour's components as its per-channel changes, so alpha -0.4 lands in
    // its "alpha" parameter.
    EXPECT_TRUE(mEffect->setColourFaderAffector(Ogre::ColourValue(0.1f, 0.2f, 0.3f, -0.4f)));
    EXPECT_EQ("-0.4", sys->getAffector(0)->getParameter("alpha"));

    Quor::QuorParticleEffect bare(mScene);
    bare.load("bare", "Bare");
    // Bare has no scaler and no fader, so both setters report false; here they run on an effect
    // that was loaded but not given Create.
    EXPECT_FALSE(bare.setScalerAffector(1.f));
    EXPECT_FALSE(bare.setColourFaderAffector(Ogre::ColourValue::White));
}

TEST_F(QuorParticleEffectTest, ShapeSettersReachOnlyEmittersWithAShape)
{
    // Emitter 0 is a Point emitter with no width parameter, so the width setter leaves it empty;
    // rate and angle apply to any emitter.
    mEffect->setPrimaryEmitterWidth(3.f);
    EXPECT_EQ("", mEffect->getEmitter(0)->getParameter("width")) << "a point emitter has no width";
    mEffect->setPrimaryEmitterEmissionRate(7.f);
    mEffect->setPrimaryEmitterAngle(Ogre::Degree(30));
    EXPECT_FLOAT_EQ(7.f, mEffect->getEmitter(0)->getEmissionRate());
    EXPECT_NEAR(30.f, mEffect->getEmitter(0)->getAngle().valueDegrees(), 1e-4);
}

TEST_F(QuorParticleEffectTest, CreateHidesAndPlayStopSwitchVisibilityAndEmission)
{
    Ogre::ParticleSystem* sys = mEffect->getParticleSystem();
    EXPECT_EQ(mEffect->getSceneNode(), sys->getParentSceneNode());
    EXPECT_FALSE(sys->getVisible());
    mEffect->Play();
    EXPECT_TRUE(sys->getVisible());
    EXPECT_TRUE(sys->getEmitter(0)->getEnabled());
    EXPECT_TRUE(sys->getEmitter(1)->getEnabled());
    mEffect->Stop();
    EXPECT_FALSE(sys->getVisible());
    EXPECT_FALSE(sys->getEmitter(0)->getEnabled());
    EXPECT_FALSE(sys->getEmitter(1)->getEnabled());
}

TEST_F(QuorParticleEffectTest, StopKeepsParticlesAlreadyEmitted)
{
    mScene->getRootSceneNode()->addChild(mEffect->getSceneNode());
    mEffect->Play();
    step(mEffect->getParticleSystem(), 5, 0.05f);
    const unsigned int alive = mEffect->getNumParticles();
    EXPECT_GT(alive, 0u);
    mEffect->Stop();
    // Stop hides the system and disables its emitters but removes no particle that is already
    // alive.
    EXPECT_EQ(alive, mEffect->getNumParticles());
}

TEST_F(QuorParticleEffectTest, SetParentSceneNodeMovesAndDetaches)
{
    Ogre::SceneNode* a = mScene->getRootSceneNode()->createChildSceneNode("a");
    Ogre::SceneNode* b = mScene->getRootSceneNode()->createChildSceneNode("b");
    mEffect->setParentSceneNode(a);
    EXPECT_EQ(a, mEffect->getParentSceneNode());
    // Setting the same parent twice leaves one child. Moving to b detaches the node from a, and
    // null detaches it from b too.
    mEffect->setParentSceneNode(a);
    EXPECT_EQ(1u, a->numChildren()) << "re-adding to the current parent keeps one child";
    mEffect->setParentSceneNode(b);
    EXPECT_EQ(0u, a->numChildren());
    EXPECT_EQ(b, mEffect->getParentSceneNode());
    mEffect->setParentSceneNode(nullptr);
    EXPECT_EQ(nullptr, mEffect->getParentSceneNode());
    EXPECT_EQ(0u, b->numChildren());
}

TEST_F(QuorParticleEffectTest, LoadTwiceUnderOneNameAndReloadAfterATemplateEdit)
{
    // Loading again under the same name must not fail on the scene's unique names; afterwards a
    // system named fx exists.
    mEffect->load("fx", "T");
    EXPECT_TRUE(mScene->hasParticleSystem("fx"));
    // The quota edit reaches the effect only through reload, which rebuilds the system from T and
    // keeps it on the effect's node.
    Ogre::ParticleSystemManager::getSingleton().getTemplate("T")->setParticleQuota(77);
    mEffect->Create();
    mEffect->reload();
    EXPECT_EQ(77u, mEffect->getParticleQuota());
    EXPECT_EQ(mEffect->getSceneNode(), mEffect->getParticleSystem()->getParentSceneNode());
    EXPECT_EQ("T", mEffect->getTemplateName());
}

TEST_F(QuorParticleEffectTest, EffectWithoutSystemsAcceptsLifecycleCalls)
{
    // With no system, Play, Stop, a second unload and updateParameters must all run; a later load
    // brings a system back, here one from Bare with one emitter.
    mEffect->unload();
    EXPECT_EQ(nullptr, mEffect->getParticleSystem());
    EXPECT_FALSE(mScene->hasParticleSystem("fx"));
    mEffect->Play();
    mEffect->Stop();
    mEffect->unload();
    mEffect->updateParameters();
    mEffect->load("fx", "Bare");
    EXPECT_EQ(1, mEffect->getNumEmitters());
}

TEST_F(QuorParticleEffectTest, UpdateParametersLeavesTheSystemAsItIs)
{
    mEffect->getParticleSystem()->setParticleQuota(5);
    // updateParameters pushes nothing onto the system, so a quota set directly stays at 5.
    mEffect->updateParameters();
    EXPECT_EQ(5u, mEffect->getParticleQuota());
}

TEST_F(QuorParticleEffectTest, DestructorRemovesTheNodeButLeavesTheSystem)
{
    Ogre::SceneNode* parent = mScene->getRootSceneNode()->createChildSceneNode("parent");
    mEffect->setParentSceneNode(parent);
    const std::string nodeName = mEffect->getSceneNode()->getName();
    // Deleting the effect detaches and destroys its node but leaves the system in the scene under
    // "fx".
    mEffect.reset();
    EXPECT_EQ(0u, parent->numChildren());
    EXPECT_FALSE(mScene->hasSceneNode(nodeName));
    EXPECT_TRUE(mScene->hasParticleSystem("fx"));
}
