/*
 * Tests the pet's excretion effects through the care widget of the shared scene. Effects and
 * models are built at most once per kind, and calls made before they exist leave the state idle.
 * Frames run the widget's update, which watches the pet's "tct_Stand_Bigshit" and
 * "tct_Stand_Smallshit" animation states, moves through the excretion states and reports starts
 * and ends as links that TakeLinks collects. The drop test traces the models' fall frame by frame,
 * and the aim test checks where the stream node sits and which way its emitter points for each leg
 * lift and turn of "DogNode".
 */
#include "care/tests/CareSceneFixture.h"
#include "particlefx/QuorParticleEffect.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreStringConverter.h>

namespace caretest
{
using ExcretionEffectsTest = CareScene;
using Links = std::vector<std::string>;

TEST_F(ExcretionEffectsTest, ModelsAndEffectsAreBuiltOnce)
{
    // Each kind is created twice; two entries in all show the repeats add nothing.
    ExcretionEffects& ex = care->Excretion();
    ex.CreateExcretionEffect(1);
    ex.CreateExcretionEffect(1);
    ex.CreateExcretionEffect(0);
    ex.CreateExcretionEffect(0);
    EXPECT_EQ(2u, care->GetEffects().size());
    ASSERT_NE(nullptr, Effect("Shit"));
    ASSERT_NE(nullptr, Effect("Urination"));
    EXPECT_EQ(Node("Shit_Node"), Effect("Shit")->getParentSceneNode());
    // The models' starting placement, checked again later as the upper home.
    EXPECT_EQ(Ogre::Vector3(-0.1f, 1.f, 0.24f), Node("mShitModel1")->getPosition());
    EXPECT_EQ(Ogre::Vector3(2.f, 2.f, 2.1f), Node("mShitModel2")->getScale());
    EXPECT_FALSE(Shown("mShit1"));
    // Play and stop reach their effects; the models go with a stop that does not keep them.
    ex.PlayExcretionEffect(0, false);
    EXPECT_TRUE(Emitting(Effect("Urination")));
    ex.StopExcretionEffect(0, false);
    EXPECT_FALSE(Emitting(Effect("Urination")));
    ex.PlayExcretionEffect(1, false);
    EXPECT_TRUE(Shown("mShit1") && Shown("mShit2"));
    // A stop with true keeps the models shown; the stop with false below hides both.
    ex.StopExcretionEffect(1, true);
    EXPECT_TRUE(Shown("mShit1"));
    ex.StopExcretionEffect(1, false);
    EXPECT_FALSE(Shown("mShit1") || Shown("mShit2"));
}

TEST_F(ExcretionEffectsTest, CallsBeforeTheEffectsExistDoNothing)
{
    ExcretionEffects& ex = care->Excretion();
    // With nothing created, play, stop and hide change neither the state nor the effect list.
    ex.PlayExcretionEffect(1, false);
    ex.StopExcretionEffect(0, false);
    ex.HideExcrement(true);
    EXPECT_EQ(kExcretionIdle, ex.GetState());
    EXPECT_TRUE(care->GetEffects().empty());
}

TEST_F(ExcretionEffectsTest, SquatRoundTripDropsTheModelsAndReportsTheEnd)
{
    ExcretionEffects& ex = care->Excretion();
    Ogre::AnimationState* squat = Animation("tct_Stand_Bigshit");
    // An enabled squat makes every frame report "doshit" until the widget is answered, so three
    // frames give three links.
    squat->setEnabled(true);
    Frames(3);
    EXPECT_EQ((Links{"doshit", "doshit", "doshit"}), TakeLinks()) << "again every frame until the answer";

    // The answer to "doshit": models built and shown, then hidden for the drop.
    ex.CreateExcretionEffect(0);
    ex.CreateExcretionEffect(1);
    ex.PlayExcretionEffect(1, false);
    // Hiding after play is what moves the state to dropping.
    ex.HideExcrement(true);
    EXPECT_EQ(kExcretionDropping, ex.GetState());

    squat->setTimePosition(0.0001f); // not begun: nothing moves
    Frames(5);
    // The drop count stays at zero while the squat is at its very start.
    EXPECT_EQ(0, ex.GetDropFrames());
    EXPECT_EQ(Ogre::Vector3(-0.1f, 1.f, 0.24f), Node("mShitModel1")->getPosition());

    squat->setTimePosition(1.f); // past a quarter of 2 s: both fall
    // Each step is 0.4 / 50 = 0.008: after 51 frames the first model has fallen its full 0.4 to
    // 0.6, and the second is 20 steps down at 0.84.
    Frames(51);
    EXPECT_NEAR(0.6f, Node("mShitModel1")->getPosition().y, 1e-5f);
    EXPECT_NEAR(1.f - 0.4f * 20 / 50, Node("mShitModel2")->getPosition().y, 1e-5f);
    // 29 more frames take the second model to 49 steps, 1 - 0.392 = 0.608, while the count reaches
    // 80 and no link is reported.
    Frames(29);
    EXPECT_EQ(80, ex.GetDropFrames());
    EXPECT_NEAR(1.f - 0.4f * 49 / 50, Node("mShitModel2")->getPosition().y, 1e-5f) << "one step before the end";
    EXPECT_TRUE(TakeLinks().empty());

    // The squat ends: the first model lies at the lower home until the count passes 200.
    squat->setEnabled(false);
    // After 80 + 121 frames the first model still lies at the lower home and the second is hidden.
    Frames(121);
    EXPECT_EQ(kExcretionLying, ex.GetState());
    EXPECT_TRUE(Shown("mShit1"));
    EXPECT_FALSE(Shown("mShit2"));
    EXPECT_EQ(Ogre::Vector3(-0.1f, 0.6f, 0.24f), Node("mShitModel1")->getPosition());
    EXPECT_TRUE(TakeLinks().empty());
    // One more frame reports "quitshit" once and returns to idle, and the frames after report
    // nothing.
    Frames(1);
    EXPECT_EQ(Links{"quitshit"}, TakeLinks());
    EXPECT_EQ(kExcretionIdle, ex.GetState());
    Frames(3);
    EXPECT_TRUE(TakeLinks().empty());
}

TEST_F(ExcretionEffectsTest, LegLiftReportsStartAndEndAndStopsTheStream)
{
    ExcretionEffects& ex = care->Excretion();
    ex.CreateExcretionEffect(0);
    Ogre::AnimationState* lift = Animation("tct_Stand_Smallshit0");
    Animation("tct_Stand_Smallshit1")->setEnabled(true); // both at once: the first leg lift wins
    lift->setEnabled(true);
    Frames(1);
    // The first frame of a leg lift reports "dourine" once, and the state names which lift it is.
    EXPECT_EQ(Links{"dourine"}, TakeLinks());
    EXPECT_EQ(kExcretionUrinating0, ex.GetState());
    // Playing the stream while the lift runs adds no links over the next frames.
    ex.PlayExcretionEffect(0, true);
    Frames(2);
    EXPECT_TRUE(TakeLinks().empty());
    EXPECT_TRUE(Emitting(Effect("Urination")));

    // A non-looping lift at its end: one frame switches the animation off, reports the end and
    // hides the stream.
    lift->setLoop(false);
    lift->setTimePosition(lift->getLength());
    Frames(1);
    EXPECT_FALSE(lift->getEnabled());
    EXPECT_EQ(Links{"quiturine"}, TakeLinks());
    EXPECT_FALSE(Emitting(Effect("Urination")));
    EXPECT_EQ(kExcretionIdle, ex.GetState());
}

TEST_F(ExcretionEffectsTest, LegLiftLeftEarlyStillEndsTheAct)
{
    ExcretionEffects& ex = care->Excretion();
    Ogre::AnimationState* lift = Animation("tct_Stand_Smallshit1");
    lift->setEnabled(true);
    Frames(1);
    EXPECT_EQ(kExcretionUrinating1, ex.GetState());
    // Disabling the lift before it ends still yields the end link and returns to idle.
    lift->setEnabled(false);
    Frames(2);
    EXPECT_EQ((Links{"dourine", "quiturine"}), TakeLinks());
    EXPECT_EQ(kExcretionIdle, ex.GetState());
}
TEST_F(ExcretionEffectsTest, TheStreamIsAimedFromBelowTheSpineAlongThePetsTurn)
{
    // The husky's skeleton as the aim looks it up: only its spine bone matters.
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(
        "dog_hsq.skeleton", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true);
    // "Bip02 Spine" sits under "Bip01", so its position relative to the skeleton's root is (0.1,
    // 0.8, 0.5).
    skeleton->createBone("Bip01")->setPosition(0.f, 0.2f, 0.f);
    Ogre::Bone* spine = skeleton->createBone("Bip02 Spine");
    skeleton->getBone("Bip01")->addChild(spine);
    spine->setPosition(0.1f, 0.6f, 0.5f);
    skeleton->setBindingPose();
    skeleton->load();
    ExcretionEffects& ex = care->Excretion();
    ex.CreateExcretionEffect(0);
    Ogre::ParticleEmitter* emitter = Effect("Urination")->getEmitter(0);
    ASSERT_NE(nullptr, emitter);
    // Before every case the emitter is reset to this direction, so a case that leaves it alone can
    // be told apart.
    const Ogre::Vector3 untouched = Ogre::Vector3(0.f, 0.f, 1.f);

    struct AimCase
    {
        const char* lift;
        Ogre::Quaternion turn;
        Ogre::Vector3 direction; // zero: emitter left as it was
    };
    // The expected directions are compared after normalising, e.g. (1, 0, -1) becomes about
    // (0.707, 0, -0.707).
    const AimCase cases[] = {
        {"tct_Stand_Smallshit0", Ogre::Quaternion::IDENTITY, Ogre::Vector3(1.f, 0.f, -1.f)},
        {"tct_Stand_Smallshit0", Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3(0.6f, 0.8f, 0.f)),
         Ogre::Vector3(0.6f, -0.8f, -1.f)},
        {"tct_Stand_Smallshit0", Ogre::Quaternion(Ogre::Degree(60), Ogre::Vector3(0.f, -1.f, 0.f)),
         Ogre::Vector3(0.f, -1.f, -1.f)},
        {"tct_Stand_Smallshit1", Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3(0.6f, 0.8f, 0.f)),
         Ogre::Vector3::ZERO},
    };
    for (const AimCase& c : cases)
    {
        SCOPED_TRACE(c.lift + std::string(" ") + Ogre::StringConverter::toString(c.direction));
        // Each case resets the emitter and the stream node, then sets the pet's turn before
        // enabling the lift.
        emitter->setDirection(untouched);
        Node("Urination_Node")->setPosition(Ogre::Vector3::ZERO);
        Node("DogNode")->setOrientation(c.turn);
        Animation(c.lift)->setEnabled(true);
        Frames(2);
        // The same node position holds in all four cases: the spine's (0.1, 0.8, 0.5) moved by (0,
        // -0.33, -0.39), giving (0.1, 0.47, 0.11).
        EXPECT_TRUE(Node("Urination_Node")
                        ->getPosition()
                        .positionEquals(Ogre::Vector3(0.1f, 0.2f + 0.6f - 0.33f, 0.5f - 0.39f), 1e-5f))
            << Node("Urination_Node")->getPosition();
        const Ogre::Vector3 expected = c.direction == Ogre::Vector3::ZERO ? untouched : c.direction.normalisedCopy();
        EXPECT_TRUE(emitter->getDirection().positionEquals(expected, 1e-4f)) << emitter->getDirection();
        // Ending the lift returns the state to idle so the next case starts fresh, and TakeLinks
        // discards that case's start and end links.
        Animation(c.lift)->setEnabled(false);
        Frames(1);
        ASSERT_EQ(kExcretionIdle, ex.GetState());
        TakeLinks();
    }
}

} // namespace caretest
