#pragma once
#include "behaviour/StateOdds.h"

#include <luabind/object.hpp>

#include <string>

namespace Ogre
{
class AnimationState;
}

struct PrettyDog;

/// What a state and the transit state keep of their animation: the animation, the seconds since
/// entry, and the state's copy of its odds.
struct DogStateData
{
    Ogre::AnimationState* Animation = nullptr;
    float Elapsed = 0.0f;
    StateOdds Odds;
};

/// The behaviour every animation state shares, whatever its type: entering with its animation,
/// playing freely by its odds or playing the script sequence entry by entry, and asking for the next
/// state. The state types (DogStateBase) only add the state machine's plumbing.
class DogStateCore
{
public:
    /// The dog outlives its states: the machine ends its states before the dog's fields go.
    DogStateCore(PrettyDog& dog, int caseNumber);
    virtual ~DogStateCore();
    DogStateCore(const DogStateCore&) = delete;
    DogStateCore& operator=(const DogStateCore&) = delete;

    /// Looks up the animation, starts it at the dog's time remainder, copies the odds and, in sequence
    /// mode, takes the next sequence entry; then blends to the animation.
    void Start(const std::string& animation, bool unused, const std::string& stateName);
    /// Takes the front entry of the dog's sequence and fits its durations to the animation's length.
    bool NextSequence();
    /// One tick in free or sequence mode.
    void UpdateState(float seconds);
    /// The reaction to EvTick: plays on, or heads for the action a new sequence starts with.
    void React(float seconds);
    bool TransitTo(const std::string& target);
    bool TransitToTarget(int action);

    /// Shows or hides a scene node of the camera's scene; nothing when the node is not there.
    static void SetNodeVisible(PrettyDog& dog, const std::string& node, bool visible, bool cascade);

    const std::string& GetStateName() const { return name_; }
    int GetCaseNumber() const { return case_; }
    const DogStateData& GetData() const { return data_; }
    const luabind::object& GetCurrentEntry() const { return entry_; }
    float GetLoopEnd() const { return loopEnd_; }

protected:
    /// The state's entry: the bowl actions around Start, then the observer.
    void Enter();
    /// The state's exit actions.
    void Exit();

private:
    void UpdateFree();
    void UpdateSequence(float seconds);
    /// Ends the state when its time is up: on to the next entry's state, or the sequence ends. True when
    /// the tick is used up.
    bool CheckSequenceEnd(float stateDuration);
    /// Drops, with a console line each, the front entries that name no state of the pet.
    void DropUnknownFrontEntries();
    bool IsKnownState(const std::string& name) const;
    void DropEntry(const std::string& reason);
    float AnimationLength() const;
    bool AnimationEnded() const;
    void StopLooping();

    PrettyDog& dog_;
    int case_;
    DogStateData data_;
    luabind::object entry_;
    std::string name_;
    float loopEnd_ = 0.0f;
};
