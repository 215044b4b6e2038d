/*
 * Shows the pet's excrement and urination and reports each act to the client through links.
 * CreateExcretionEffect builds the models and particle effects under "DogNode", and Play, Stop and
 * HideExcrement carry out the answers. The per-frame steps UpdateExcretion, AnimateExcrementDrop
 * and AimUrination read the three excretion animations of "DogMesh". All of them share state_: the
 * monitor moves it from idle to urinating and from lying back to idle, and HideExcrement sets it
 * to dropping. dropFrames_ counts the frames of the drop and then of the lying.
 */
#include "care/ExcretionEffects.h"

#include "care/CareProps.h"
#include "particlefx/QuorParticleEffect.h"
#include "platform/Services.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeleton.h>
#include <OGRE/OgreSkeletonManager.h>

#include <cmath>

namespace
{
const char* const kSquat = "tct_Stand_Bigshit";
const char* const kLegLift0 = "tct_Stand_Smallshit0";
const char* const kLegLift1 = "tct_Stand_Smallshit1";
const Ogre::Vector3 kModelScale(2.f, 2.f, 2.1f);
/// The excrement lies this many counted frames before the act is reported as ended.
constexpr int kLyingFrames = 200;
} // namespace

// Every report is this prefix followed by doshit, quitshit, dourine or quiturine.
const char* const ExcretionEffects::kLinkPrefix = "tumblekin://doaction/id=16&action=";

ExcretionEffects::ExcretionEffects(Ogre::SceneManager* scene, CareEffectList& effects)
    : scene_(scene), effects_(effects)
{
}

Ogre::SceneNode* ExcretionEffects::DogNode() const
{
    return scene_->getSceneNode("DogNode");
}

void ExcretionEffects::BuildExcrementModels()
{
    const struct
    {
        const char* node;
        const char* entity;
        Ogre::Vector3 position;
    } models[] = {{"mShitModel1", "mShit1", {-0.1f, 1.f, 0.24f}}, {"mShitModel2", "mShit2", {-0.1f, 0.6f, 0.24f}}};
    Ogre::SceneNode* nodes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        nodes[i] = DogNode()->createChildSceneNode(models[i].node, models[i].position);
        CareProps::AttachMesh(scene_, nodes[i], models[i].entity, "dabian.mesh");
        nodes[i]->setScale(kModelScale);
        nodes[i]->setVisible(false);
    }
    model1_ = nodes[0];
    model2_ = nodes[1];
    // The starting positions, relative to DogNode, are kept: home1_ is where the drop starts and
    // home2_ is where the excrement comes to rest.
    home1_ = model1_->getPosition();
    home2_ = model2_->getPosition();
}

void ExcretionEffects::CreateExcretionEffect(int kind)
{
    // Each kind is built once: a second call for 1 finds model1_ set, and a second call for 0
    // finds the urination node set. The effect is listed only when the particle plug-in exists;
    // without it, Play and Stop find no entry and do nothing for that kind.
    if (kind == 1 && !model1_)
    {
        BuildExcrementModels();
        shitNode_ = model1_->createChildSceneNode("Shit_Node");
        if (Quor::QuorParticleEffect* effect = CareProps::MakePlainEffect("Shit", "Quor/Customize/shit", shitNode_))
            effects_.push_back({"Shit", effect});
    }
    else if (kind == 0 && !urinationNode_)
    {
        urinationNode_ = DogNode()->createChildSceneNode("Urination_Node");
        urinationNode_->setVisible(false);
        if (Quor::QuorParticleEffect* effect =
                CareProps::MakePlainEffect("Urination", "Quor/Customize/Urination", urinationNode_))
            effects_.push_back({"Urination", effect});
    }
}

void ExcretionEffects::PlayExcretionEffect(int kind, bool particles)
{
    if (kind == 1)
    {
        CareEffectEntry* entry = FindCareEffect(effects_, "Shit");
        if (!entry)
            return;
        // With particles true only the effect plays; with false both models show and the act is
        // reset to idle with the counter at zero.
        if (particles)
        {
            entry->effect->Play();
            return;
        }
        model1_->setVisible(true);
        model2_->setVisible(true);
        dropFrames_ = 0;
        state_ = kExcretionIdle;
    }
    else if (kind == 0)
    {
        if (CareEffectEntry* entry = FindCareEffect(effects_, "Urination"))
            entry->effect->Play();
    }
}

void ExcretionEffects::StopExcretionEffect(int kind, bool keepModels)
{
    if (kind == 1)
    {
        CareEffectEntry* entry = FindCareEffect(effects_, "Shit");
        if (!entry)
            return;
        entry->effect->Stop();
        // keepModels stops the particles but leaves the models and the act's state as they are.
        if (keepModels)
            return;
        dropFrames_ = 0;
        state_ = kExcretionIdle;
        model1_->setVisible(false);
        model2_->setVisible(false);
    }
    else if (kind == 0)
    {
        if (CareEffectEntry* entry = FindCareEffect(effects_, "Urination"))
            entry->effect->Stop();
    }
}

void ExcretionEffects::HideExcrement(bool hide)
{
    // Called only after CreateExcretionEffect(1); a call before it has no models to hide.
    if (!hide || !model1_)
        return;
    // With hide false nothing changes. With true the drop starts again from dropping, and
    // dropFrames_ keeps whatever value it had.
    model1_->setVisible(false);
    model2_->setVisible(false);
    state_ = kExcretionDropping;
}

Ogre::AnimationState* ExcretionEffects::Animation(const std::string& name) const
{
    // The entity is looked up on every call, so a pet loaded later is found; a missing entity or
    // animation state gives null, which Enabled treats as off.
    if (!scene_->hasEntity("DogMesh"))
        return nullptr;
    Ogre::Entity* dog = scene_->getEntity("DogMesh");
    return dog->hasAnimationState(name) ? dog->getAnimationState(name) : nullptr;
}

bool ExcretionEffects::Enabled(const Ogre::AnimationState* state)
{
    return state && state->getEnabled();
}

void ExcretionEffects::OpenLink(const std::string& action)
{
    // The result is not used: without a handler for the scheme nothing comes back and the act stays open.
    if (hl::IUrlOpener* urls = hl::Services::current().urls)
        urls->open(kLinkPrefix + action);
}

void ExcretionEffects::UpdateExcretion()
{
    // At most one branch acts per step: the squat first, then the first leg lift, then the second.
    if (MonitorSquat())
        return;
    if (MonitorLegLift(kLegLift0, kExcretionUrinating0))
        return;
    MonitorLegLift(kLegLift1, kExcretionUrinating1);
}

bool ExcretionEffects::MonitorSquat()
{
    const bool squatting = Enabled(Animation(kSquat));
    // Once the squat animation is off, a dropping act turns to lying. The counter goes on from
    // where the drop left it, and the post-increment compares the old value: from 100, the
    // excrement lies for 101 steps and the 102nd sends quitshit.
    if (!squatting && (state_ == kExcretionDropping || state_ == kExcretionLying))
    {
        if (dropFrames_++ > kLyingFrames)
        {
            OpenLink("quitshit");
            state_ = kExcretionIdle;
        }
        else
        {
            state_ = kExcretionLying;
            // Lying puts the first model on the second's resting spot and hides the second, so a
            // single piece stays on the ground.
            model1_->setPosition(home2_);
            model1_->setVisible(true);
            model2_->setVisible(false);
        }
        return true;
    }
    if (squatting && state_ == kExcretionIdle)
    {
        // The state stays idle here, so doshit goes out on every frame of the squat until an
        // answer moves the state.
        OpenLink("doshit");
        return true;
    }
    return false;
}

bool ExcretionEffects::MonitorLegLift(const std::string& animation, int urinatingState)
{
    Ogre::AnimationState* lift = Animation(animation);
    const bool enabled = Enabled(lift);
    // The act ends here only when the animation's time equals its length exactly; otherwise it
    // ends only when the animation is switched off.
    if (enabled && state_ == urinatingState && lift->getTimePosition() == lift->getLength())
    {
        // Switching the animation off first keeps the next step from reading it as a fresh leg
        // lift once the state is idle again.
        lift->setEnabled(false);
        EndUrination();
        return true;
    }
    if (enabled && state_ == kExcretionIdle)
    {
        OpenLink("dourine");
        // The state records which leg lift started the act, so only that animation can end it.
        state_ = urinatingState;
        return true;
    }
    if (!enabled && state_ == urinatingState)
    {
        EndUrination();
        return true;
    }
    return false;
}

void ExcretionEffects::EndUrination()
{
    OpenLink("quiturine");
    state_ = kExcretionIdle;
    // Stopping kind 0 only stops the Urination effect; the keepModels argument has no effect for
    // it.
    StopExcretionEffect(0, false);
}

void ExcretionEffects::AnimateExcrementDrop()
{
    // The drop runs only in the dropping state, which the squat branch turns to lying as soon as
    // the squat stops, so the models move only while the squat plays.
    if (state_ != kExcretionDropping || !model1_)
        return;
    Ogre::AnimationState* squat = Animation(kSquat);
    const float length = squat ? squat->getLength() : 0.f;
    const float t = squat ? squat->getTimePosition() : 0.f;
    // Until the squat has moved past its very start, nothing moves and the counter stays where it
    // is.
    if (t < 0.0005f)
        return;
    // fall is negative (0.6 - 1.0 = -0.4 with the built positions), so the models move down.
    const float fall = home2_.y - home1_.y;
    // In the first quarter of the squat only the first model shows; after that both show until six
    // sevenths of the squat, and then the first alone.
    if (t < length / 4)
    {
        model2_->setPosition(home1_);
        model2_->setVisible(false);
        model1_->setVisible(true);
    }
    else
    {
        model1_->setVisible(true);
        model2_->setVisible(t < length * 6 / 7);
    }
    // Example: the first model falls over 50 frames, standing at y = 1 + (-0.4) * 25 / 50 = 0.8 at
    // frame 25; the second starts at frame 31 and lands at frame 80.
    if (dropFrames_ <= 50)
        model1_->setPosition(home1_.x, home1_.y + fall * dropFrames_ / 50.f, home1_.z);
    const int k = dropFrames_ - 30;
    if (k >= 1 && k <= 50)
        model2_->setPosition(home1_.x, home1_.y + fall * k / 50.f, home1_.z);
    // After frame 120 the counter goes back to 60, so the second model replays its fall from k =
    // 30 while the first stays on the ground.
    if (++dropFrames_ > 120)
        dropFrames_ = 60;
}

void ExcretionEffects::AimUrination()
{
    if (state_ != kExcretionUrinating0 && state_ != kExcretionUrinating1)
        return;
    CareEffectEntry* entry = FindCareEffect(effects_, "Urination");
    if (!entry)
        return;
    // The skeleton is loaded from the default group when the manager does not hold it yet but a
    // resource of that name exists.
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().getByName("dog_hsq.skeleton");
    if (!skeleton && Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup("dog_hsq.skeleton"))
        skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(Ogre::SkeletonManager::getSingleton().load(
            "dog_hsq.skeleton", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
    if (skeleton)
        skeleton->load();
    if (skeleton && skeleton->hasBone("Bip02 Spine"))
    {
        // The spine's position is read in the binding pose, not the animated one, and set on the
        // urination node, which is a child of DogNode.
        skeleton->setBindingPose();
        urinationNode_->setPosition(skeleton->getBone("Bip02 Spine")->_getDerivedPosition() -
                                    Ogre::Vector3(0.f, 0.33f, 0.39f));
    }
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    // Only the axis of the pet's world orientation is used; the angle is not.
    DogNode()->_getDerivedOrientation().ToAngleAxis(angle, axis);
    // During the second leg lift the emitter keeps the direction its template gave it.
    if (state_ != kExcretionUrinating0)
        return;
    // Example: a pet turned about the y axis gives the axis (0, 1, 0) and the direction (0, -1,
    // -1), pointing down and towards -z.
    if (Ogre::ParticleEmitter* emitter = entry->effect->getEmitter(0))
        emitter->setDirection(Ogre::Vector3(axis.x, -std::fabs(axis.y), -1.f));
}
