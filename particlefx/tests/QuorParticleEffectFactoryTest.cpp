/*
 * Tests for the factory that turns an effect template and an effect type into one effect object
 * that the factory owns. The fixture loads sample content. frame() fires frameStarted on the root,
 * which advances effects that run on a timer (the halo burst and the flash stars) by the given
 * seconds; step drives one system's particles. Built-in template effects are checked through a
 * table of cases. The halo and the stars are read through emitter 0's emission rate, where 0 means
 * switched off.
 */
#include "particlefx/QuorParticleEffectFactory.h"
#include "particlefx/QuorParticleEffectAureola.h"
#include "particlefx/QuorParticleEffectBath.h"
#include "particlefx/QuorParticleEffectDrinkingBead.h"
#include "particlefx/QuorParticleEffectEattingGranule.h"
#include "particlefx/QuorParticleEffectFlashStar.h"
#include "particlefx/QuorParticleEffectShakeHair.h"
#include "particlefx/tests/ParticleTestRoot.h"

class QuorParticleEffectFactoryTest : public ParticleTestRoot
{
protected:
    void SetUp() override
    {
        ParticleTestRoot::SetUp();
        loadSampleContent();
        mFactory = std::make_unique<Quor::QuorParticleEffectFactory>(mScene);
    }
    void TearDown() override
    {
        // The factory is deleted first, so its effect and the systems it destroys go away before
        // the base fixture tears the engine down.
        mFactory.reset();
        ParticleTestRoot::TearDown();
    }
    /// Lets the engine's frame listeners see one frame of dt seconds.
    void frame(float dt)
    {
        Ogre::FrameEvent evt;
        // Both fields carry dt, so a listener advances the same whichever one it reads.
        evt.timeSinceLastFrame = dt;
        evt.timeSinceLastEvent = dt;
        mRoot->_fireFrameStarted(evt);
    }
    // The halo and star tests read emitter 0's rate as an on/off switch, with 0 meaning off.
    static float rate(Ogre::ParticleSystem* sys) { return sys->getEmitter(0)->getEmissionRate(); }

    std::unique_ptr<Quor::QuorParticleEffectFactory> mFactory;
};

TEST_F(QuorParticleEffectFactoryTest, RequestsWithoutAnEffectMakeNothing)
{
    EXPECT_EQ(nullptr, mFactory->createEffect(Quor::NoEffect, Quor::BuiltIn));
    // These casts reach values the factory has no case for; each request must give null and leave
    // no current effect and no name.
    EXPECT_EQ(nullptr, mFactory->createEffect(static_cast<Quor::EffectTemplate>(-1), Quor::BuiltIn));
    EXPECT_EQ(nullptr, mFactory->createEffect(static_cast<Quor::EffectTemplate>(7), Quor::BuiltIn));
    EXPECT_EQ(nullptr, mFactory->createEffect(Quor::Bath, static_cast<Quor::EffectType>(2)));
    EXPECT_EQ(nullptr, mFactory->getEffect());
    EXPECT_EQ("", mFactory->getName());
}

TEST_F(QuorParticleEffectFactoryTest, PlainEffectIsNotCreated)
{
    // A Plain request gives a base effect with no system loaded yet, so its system is null and its
    // name is empty.
    Quor::QuorParticleEffect* effect = mFactory->createEffect(Quor::Aureola, Quor::Plain);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(nullptr, dynamic_cast<Quor::QuorParticleEffectAureola*>(effect));
    EXPECT_EQ(nullptr, effect->getParticleSystem());
    EXPECT_EQ("", effect->getName());
}

// One row of the parameterised test: the template to request, the prefix the instance name must
// start with, and the particle template the effect loads.
struct TemplateEffectCase
{
    Quor::EffectTemplate effectTemplate;
    const char* prefix;
    const char* templateName;
};

class QuorParticleEffectFactoryTemplateEffectTest : public QuorParticleEffectFactoryTest,
                                                    public ::testing::WithParamInterface<TemplateEffectCase>
{
};

TEST_P(QuorParticleEffectFactoryTemplateEffectTest, CreatedHiddenThenPlayedAndStopped)
{
    const TemplateEffectCase& c = GetParam();
    Quor::QuorParticleEffect* effect = mFactory->createEffect(c.effectTemplate, Quor::BuiltIn);
    ASSERT_NE(nullptr, effect);
    Ogre::ParticleSystem* sys = effect->getParticleSystem();
    // find returning 0 means the name begins with the prefix; the rest of the name is whatever the
    // factory appends.
    EXPECT_EQ(0u, effect->getName().find(c.prefix));
    EXPECT_EQ(c.templateName, effect->getTemplateName());
    EXPECT_EQ(effect->getSceneNode(), sys->getParentSceneNode());
    EXPECT_FALSE(sys->getVisible());

    mScene->getRootSceneNode()->addChild(effect->getSceneNode());
    effect->Play();
    EXPECT_TRUE(sys->getVisible());
    // 30 steps of 1/30 s give one second of emission before Stop.
    step(sys, 30, 1.f / 30);
    EXPECT_GT(effect->getNumParticles(), 0u);
    effect->Stop();
    const unsigned int left = effect->getNumParticles();
    // Three more seconds after Stop: the count must fall below what was left, so nothing new is
    // emitted while the old particles die.
    step(sys, 90, 1.f / 30);
    EXPECT_LT(effect->getNumParticles(), left) << "no new particles once stopped";

    const std::string name = effect->getName();
    // Deleting the factory deletes its effect, and the effect takes its named system out of the
    // scene.
    mFactory.reset();
    EXPECT_FALSE(mScene->hasParticleSystem(name)) << "the factory deletes its effect, which destroys its system";
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, QuorParticleEffectFactoryTemplateEffectTest,
    ::testing::Values(TemplateEffectCase{Quor::DrinkingBead, "DrinkingBead-", "Quor/Customize/shuili"},
                      TemplateEffectCase{Quor::EattingGranule, "EattingGranule-", "Quor/Customize/fanli"},
                      TemplateEffectCase{Quor::ShakeHair, "Bath-", "Quor/Customize/diaomao"},
                      TemplateEffectCase{Quor::Bath, "Bath-", "Quor/Customize/linyu2"}));

TEST_F(QuorParticleEffectFactoryTest, HaloBurstsForHalfASecondInTheChosenStyle)
{
    auto* halo = dynamic_cast<Quor::QuorParticleEffectAureola*>(mFactory->createEffect(Quor::Aureola, Quor::BuiltIn));
    ASSERT_NE(nullptr, halo);
    Ogre::ParticleSystem* yellow = halo->getSecondParticleSystem();
    Ogre::ParticleSystem* silver = halo->getThirdParticleSystem();
    // The halo works only through its second and third systems and has no primary one.
    EXPECT_EQ(nullptr, halo->getParticleSystem());
    EXPECT_EQ(0.f, rate(yellow));

    halo->setCurrentStyle(Quor::QuorParticleEffectAureola::Silver);
    halo->Play();
    // Silver style turns only the silver emitter up to kBurstRate; the yellow one stays at 0.
    EXPECT_EQ(Quor::QuorParticleEffectAureola::kBurstRate, rate(silver));
    EXPECT_EQ(0.f, rate(yellow));
    frame(0.2f);
    halo->setCurrentStyle(Quor::QuorParticleEffectAureola::Yellow);
    halo->Play();
    EXPECT_EQ(0.f, rate(yellow)) << "Play and style changes are ignored while playing";
    EXPECT_EQ(Quor::QuorParticleEffectAureola::Silver, halo->getCurrentStyle());
    // Timeline: 0.2 + 0.29 = 0.49 s, so the burst is still playing; the next 0.01 s reaches 0.5 s,
    // which ends it and sets the silver rate back to 0.
    frame(0.29f);
    EXPECT_TRUE(halo->isPlaying());
    frame(0.01f);
    EXPECT_FALSE(halo->isPlaying());
    EXPECT_EQ(0.f, rate(silver));
    // Once the halo is idle, a style change is accepted.
    halo->setCurrentStyle(Quor::QuorParticleEffectAureola::Yellow);
    EXPECT_EQ(Quor::QuorParticleEffectAureola::Yellow, halo->getCurrentStyle());
}

TEST_F(QuorParticleEffectFactoryTest, HaloWithAnUnknownStyleStaysIdle)
{
    auto* halo = dynamic_cast<Quor::QuorParticleEffectAureola*>(mFactory->createEffect(Quor::Aureola, Quor::BuiltIn));
    // Style 2 is neither Yellow nor Silver, so Play starts nothing and both rates stay 0.
    halo->setCurrentStyle(static_cast<Quor::QuorParticleEffectAureola::ColourStyle>(2));
    halo->Play();
    EXPECT_FALSE(halo->isPlaying());
    EXPECT_EQ(0.f, rate(halo->getSecondParticleSystem()));
    EXPECT_EQ(0.f, rate(halo->getThirdParticleSystem()));
}

TEST_F(QuorParticleEffectFactoryTest, HaloBurstIsBoundedByTheQuota)
{
    auto* halo = dynamic_cast<Quor::QuorParticleEffectAureola*>(mFactory->createEffect(Quor::Aureola, Quor::BuiltIn));
    mScene->getRootSceneNode()->addChild(halo->getSceneNode());
    halo->Play();
    Ogre::ParticleSystem* yellow = halo->getSecondParticleSystem();
    // Three 0.05 s steps at the burst rate already reach yellow's quota, and the count stops
    // there.
    step(yellow, 3, 0.05f);
    EXPECT_EQ(yellow->getParticleQuota(), yellow->getNumParticles());
    // 0.5 s of frames ends the burst; 60 steps of 0.05 s (3 s) then let every particle die.
    frame(0.5f);
    step(yellow, 60, 0.05f);
    EXPECT_EQ(0u, yellow->getNumParticles()) << "after the burst the particles live out their time";
}

TEST_F(QuorParticleEffectFactoryTest, FlashStarsSwitchOnOneSystemASecond)
{
    auto* stars =
        dynamic_cast<Quor::QuorParticleEffectFlashStar*>(mFactory->createEffect(Quor::FlashStar, Quor::BuiltIn));
    ASSERT_NE(nullptr, stars);
    Ogre::ParticleSystem* systems[3] = {stars->getParticleSystem(), stars->getSecondParticleSystem(),
                                        stars->getThirdParticleSystem()};
    // The three systems carry fixed names, which the last test relies on.
    const char* names[3] = {"FlashStar2", "FlashStar3", "FlashStar4"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(names[i], systems[i]->getName());

    // Rates expected after each frame of 0.5 s: timer 0.5, 1.0, 1.5, 2.0, 2.5.
    const int expectedOn[5] = {1, 1, 2, 2, 3};
    // Two rounds check that Stop resets the timer, so a second Play repeats the same schedule. In
    // each round, a frame before Play must switch nothing on.
    for (int round = 0; round < 2; ++round)
    {
        frame(0.5f);
        EXPECT_EQ(0.f, rate(systems[0])) << "nothing before Play";
        stars->Play();
        EXPECT_TRUE(stars->isStart());
        // The number of systems on follows the timer rounded up: at 1.5 s two systems run at rate
        // 2 and the third stays at 0.
        for (int f = 0; f < 5; ++f)
        {
            frame(0.5f);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(i < expectedOn[f] ? 2.f : 0.f, rate(systems[i])) << "frame " << f << " system " << i;
        }
        stars->Stop();
        EXPECT_FALSE(stars->isStart());
        EXPECT_EQ(0.f, stars->getTimer());
        for (Ogre::ParticleSystem* sys : systems)
            EXPECT_EQ(0.f, rate(sys));
        // Stop also hides the first system.
        EXPECT_FALSE(systems[0]->getVisible());
    }
}

TEST_F(QuorParticleEffectFactoryTest, TimedEffectsLeaveTheFrameListenersWhenDeleted)
{
    mFactory->createEffect(Quor::FlashStar, Quor::BuiltIn);
    // After the factory is gone, a frame must reach no listener of the deleted effect, and the
    // fixed-name system must be out of the scene.
    mFactory.reset();
    frame(0.5f);
    EXPECT_FALSE(mScene->hasParticleSystem("FlashStar2"));
    // A second factory can make the same fixed-name systems, which the scene would refuse if the
    // old ones still existed.
    Quor::QuorParticleEffectFactory again(mScene);
    EXPECT_NE(nullptr, again.createEffect(Quor::FlashStar, Quor::BuiltIn)) << "the fixed names are free again";
}
