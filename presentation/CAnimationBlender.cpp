/*
 * Cross-fades one entity's animation states. Init resets every state and starts one. Blend either
 * switches at once, redirects a running fade or starts a new one. AddTime, once per frame, shifts
 * the weights and completes the fade when timeLeft_ runs out. While a fade runs, the source weighs
 * timeLeft_/duration_ and the target the rest. Init must run first, because Blend dereferences
 * entity_.
 */
#include "presentation/CAnimationBlender.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreEntity.h>

namespace
{

void Enable(Ogre::AnimationState* state, float weight)
{
    state->setEnabled(true);
    state->setWeight(weight);
}

void Disable(Ogre::AnimationState* state)
{
    state->setEnabled(false);
    state->setWeight(0.f);
}
} // namespace

void CAnimationBlender::Init(Ogre::Entity* entity, const std::string& animation)
{
    entity_ = entity;
    Init(animation);
}

void CAnimationBlender::Init(const std::string& animation)
{
    // Every state is disabled and rewound, so nothing from an earlier animation keeps
    // contributing.
    if (Ogre::AnimationStateSet* states = entity_->getAllAnimationStates())
    {
        for (const auto& entry : states->getAnimationStates())
        {
            Disable(entry.second);
            entry.second->setTimePosition(0.f);
        }
    }
    source_ = entity_->getAnimationState(animation);
    Enable(source_, 1.f);
    timeLeft_ = 0.f;
    duration_ = 1.f;
    target_ = nullptr;
    transition_ = 0;
    ended_ = false;
    animationName_ = animation;
}

bool CAnimationBlender::Blend(const std::string& animation, int transition, float duration, bool loop, bool replayEnded)
{
    loop_ = loop;
    // A repeat request only restores the current state's full weight, though loop_ above is still
    // updated. With replayEnded set, an ended one-shot falls through to the paths below.
    if (animation == animationName_ && !(replayEnded && ended_))
    {
        Enable(source_, 1.f);
        return false;
    }
    Ogre::AnimationState* next = entity_->getAnimationState(animation);
    if (transition == BlendSwitch)
        Switch(next);
    else if (timeLeft_ > 0.f)
        RedirectFade(next);
    else
    {
        // A duration of 0 or less leaves timeLeft_ not positive, so the next AddTime completes the
        // fade at once.
        transition_ = transition;
        duration_ = duration;
        timeLeft_ = duration;
        target_ = next;
        Enable(target_, 0.f);
        target_->setTimePosition(0.f);
    }
    animationName_ = animation;
    return true;
}

void CAnimationBlender::Switch(Ogre::AnimationState* next)
{
    // A switch also ends a running fade: its target would otherwise stay enabled at a stale weight.
    if (target_ && target_ != next)
        Disable(target_);
    target_ = nullptr;
    transition_ = 0;
    if (source_ && source_ != next)
        Disable(source_);
    source_ = next;
    Enable(source_, 1.f);
    source_->setTimePosition(0.f);
    timeLeft_ = 0.f;
}

void CAnimationBlender::RedirectFade(Ogre::AnimationState* next)
{
    if (next == target_)
        return;
    if (next == source_)
    {
        // Run the fade back from where it stands.
        std::swap(source_, target_);
        // The weights stay continuous. With duration_ 1 and 0.3 left, the new source (the old
        // target, at 0.7) gets timeLeft_ 0.7 and so weighs 0.7.
        timeLeft_ = duration_ - timeLeft_;
        return;
    }
    if (timeLeft_ < duration_ / 2.f)
        Disable(target_);
    else
    {
        source_->setWeight(0.f);
        source_ = target_;
        CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", source_->getAnimationName().c_str(), "light yellow");
    }
    target_ = next;
    // The new target enters at the weight the fade has reached, and timeLeft_ carries on:
    // duration_ 1 with 0.25 left gives 0.75.
    Enable(target_, 1.f - timeLeft_ / duration_);
    target_->setTimePosition(0.f);
}

void CAnimationBlender::CompleteFade()
{
    Disable(source_);
    source_ = target_;
    Enable(source_, 1.f);
    target_ = nullptr;
    transition_ = 0;
    timeLeft_ = 0.f;
}

void CAnimationBlender::AddTime(float seconds)
{
    if (!source_)
        return;
    if (timeLeft_ > 0.f)
    {
        timeLeft_ -= seconds;
        if (timeLeft_ <= 0.f)
            CompleteFade();
        else
        {
            // With duration_ 0.5 and 0.2 left, the source weighs 0.4 and the target 0.6. Other
            // transition codes leave the target at its first frame.
            source_->setWeight(timeLeft_ / duration_);
            target_->setWeight(1.f - timeLeft_ / duration_);
            if (transition_ == BlendWhileAnimating || transition_ == BlendHoldSource)
                target_->addTime(seconds);
        }
    }
    else if (target_)
    {
        // A fade of no length completes at the next step, whatever its code.
        CompleteFade();
    }
    // ended_ is read before this step's advance, so it reflects where the previous step left the
    // source.
    ended_ = source_->getTimePosition() >= source_->getLength();
    if (transition_ != BlendHoldSource)
        source_->addTime(seconds);
    // This is applied every step, so the latest Blend's loop flag also reaches a source promoted
    // by CompleteFade.
    source_->setLoop(loop_);
}
