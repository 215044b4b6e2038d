#pragma once
#include <string>

namespace Ogre
{
class AnimationState;
class Entity;
} // namespace Ogre

/// Cross-fades the skeletal animations of one entity: one state (the source) plays while, on request,
/// a second one (the target) fades in over a given time.
class CAnimationBlender
{
public:
    /// How a cross-fade treats the two states.
    enum Transition
    {
        BlendSwitch = 1,         ///< switch at once
        BlendWhileAnimating = 2, ///< both states advance during the fade
        BlendHoldSource = 4,     ///< the source holds its pose, only the target advances
        // any other code: the source advances, the target waits at its first frame
    };

    CAnimationBlender() = default;
    explicit CAnimationBlender(Ogre::Entity* entity) : entity_(entity) {}
    virtual ~CAnimationBlender() = default;

    /// Stores the entity, then makes the named animation the only one that plays.
    void Init(Ogre::Entity* entity, const std::string& animation);
    /// Makes the named animation the only one that plays, at full weight from its start.
    void Init(const std::string& animation);
    /// Requests an animation. False when it names the current one and the request was ignored
    /// (unless replayEnded is set and the current one-shot animation has ended).
    virtual bool Blend(const std::string& animation, int transition, float duration, bool loop, bool replayEnded);
    /// Advances the cross-fade and the states by one frame.
    void AddTime(float seconds);

    std::string GetAnimationName() const { return animationName_; }

    Ogre::Entity* GetEntity() const { return entity_; }
    Ogre::AnimationState* GetSource() const { return source_; }
    Ogre::AnimationState* GetTarget() const { return target_; }
    int GetTransition() const { return transition_; }
    bool GetLoop() const { return loop_; }
    float GetTimeLeft() const { return timeLeft_; }
    float GetDuration() const { return duration_; }
    bool HasEnded() const { return ended_; }

private:
    void Switch(Ogre::AnimationState* next);
    void RedirectFade(Ogre::AnimationState* next);
    void CompleteFade();

    Ogre::Entity* entity_ = nullptr; // owned by the scene, which outlives the blender's use of it
    Ogre::AnimationState* source_ = nullptr;
    Ogre::AnimationState* target_ = nullptr;
    int transition_ = 0;
    bool loop_ = false;
    std::string animationName_;
    float timeLeft_ = 0.f;
    float duration_ = 1.f;
    bool ended_ = false;
};
