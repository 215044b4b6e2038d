/*
 * Carries the behaviour shared by the pet's animation states: entering starts the animation and
 * the bowl handling, and exiting undoes the bowl and activity changes. In free mode a state runs
 * for its odds' duration, lets the animation finish, calls tick_random_end and moves to a state
 * the odds pick. In sequence mode the pet's sequence list is consumed entry by entry. NextSequence
 * takes the front entry and rewrites its durations to whole cycles, UpdateSequence plays its
 * actions, and CheckSequenceEnd moves on once the time is up.
 */
#include "behaviour/DogStateCore.h"

#include "behaviour/BlendAnimation.h"
#include "behaviour/CDogActionState.h"
#include "behaviour/DogStateNames.h"
#include "behaviour/DogTransit.h"
#include "behaviour/GraphAction.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/SequenceActions.h"
#include "behaviour/SequenceEntry.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <boost/format.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Used when an entry gives neither duration nor times: the entry then plays for min(length, 0.1)
// seconds.
constexpr float kShortestPlay = 0.1f;
const char* const kBowlNode = "BowlNode";

/// The states that set out and take away the food bowl.
struct BowlState
{
    int caseNumber;
    Msg::MessageId messageBeforeStart; ///< posted before the animation starts (None: none)
    Msg::MessageId messageAfterStart;  ///< posted after it started (None: none)
    int effectKind;                    ///< care effect stopped on exit
    bool endsActivity;                 ///< the activity code returns to idle on exit
};
// The case numbers are looked up by name when the table is initialised. Eating and drinking end
// the activity on exit, while smelling posts the eat message before it starts.
const BowlState kBowlStates[] = {
    {FindDogStateCase("c_Stand_Eat"), Msg::None, Msg::Eat, 1, true},
    {FindDogStateCase("c_Stand_Drink"), Msg::None, Msg::Drink, 0, true},
    {FindDogStateCase("c_Stand_Smell"), Msg::Eat, Msg::None, 1, false},
};

const BowlState* FindBowlState(int caseNumber)
{
    for (const BowlState& bowl : kBowlStates)
    {
        if (bowl.caseNumber == caseNumber)
            return &bowl;
    }
    return nullptr;
}

void PostBowlMessage(Msg::MessageId id)
{
    // Every bowl message carries the two arguments 1 and 1.
    if (id != Msg::None)
        CMessageSystem::Instance().Post(id, "%d%d", 1, 1);
}
} // namespace

DogStateCore::DogStateCore(PrettyDog& dog, int caseNumber) : dog_(dog), case_(caseNumber) {}

DogStateCore::~DogStateCore() = default;

// The bowl messages bracket Start, so the before-message goes out ahead of the blend and the
// after-message once it has begun.
void DogStateCore::Enter()
{
    const std::string name = DogStateName(case_);
    const BowlState* bowl = FindBowlState(case_);
    if (bowl != nullptr)
        PostBowlMessage(bowl->messageBeforeStart);
    Start(name, true, name);
    if (bowl != nullptr)
    {
        PostBowlMessage(bowl->messageAfterStart);
        SetNodeVisible(dog_, kBowlNode, true, false);
    }
    dog_.NotifyState(name, true);
}

void DogStateCore::Exit()
{
    // Stops the matching care effect (1 for eating and smelling, 0 for drinking) and hides the
    // bowl.
    if (const BowlState* bowl = FindBowlState(case_))
    {
        dog_.StopCareEffect(bowl->effectKind);
        SetNodeVisible(dog_, kBowlNode, false, false);
        CDogActionState& activity = dog_.Activity();
        // Smelling keeps the eating code for the meal that follows it; when no meal follows, the code
        // must not stay set, or care actions and toys would be refused for good.
        const bool mealFollows = dog_.GetRouteTarget() == "c_Stand_Eat";
        // Leaving c_Stand_Smell toward any state other than c_Stand_Eat with the eating code set
        // resets it to idle.
        if (bowl->endsActivity || (!mealFollows && activity.GetState() == CDogActionState::Eating))
            activity.SetState(CDogActionState::Idle);
    }
    dog_.NotifyState(name_, false);
}

void DogStateCore::SetNodeVisible(PrettyDog& dog, const std::string& node, bool visible, bool cascade)
{
    // Does nothing without a camera, a scene manager or a node of that name.
    Ogre::Camera* camera = dog.GetCamera();
    if (camera == nullptr || camera->getSceneManager() == nullptr || !camera->getSceneManager()->hasSceneNode(node))
        return;
    camera->getSceneManager()->getSceneNode(node)->setVisible(visible, cascade);
}

void DogStateCore::Start(const std::string& animation, bool, const std::string& stateName)
{
    // The new animation starts at the pet's stored remainder, which UpdateFree sets when the
    // previous state leaves.
    data_.Animation = dog_.GetAnimationState(animation);
    if (data_.Animation != nullptr)
        data_.Animation->setTimePosition(dog_.GetTimeRemainder());
    data_.Odds = dog_.GetStateOdds(stateName);
    name_ = stateName;
    // Taking the entry here computes loopEnd_ before BlendAnimation receives it as the sound
    // duration.
    if (dog_.GetMode() == PrettyDog::SequenceMode)
    {
        dog_.SetTargetAction(PrettyDog::kNoTarget);
        NextSequence();
    }
    BlendAnimation(dog_, animation, true, loopEnd_);
}

float DogStateCore::AnimationLength() const
{
    return data_.Animation != nullptr ? data_.Animation->getLength() : 0.0f;
}

bool DogStateCore::AnimationEnded() const
{
    // A state without an animation counts as ended, so time alone decides when it leaves.
    return data_.Animation == nullptr || data_.Animation->hasEnded();
}

void DogStateCore::StopLooping()
{
    if (data_.Animation != nullptr)
        data_.Animation->setLoop(false);
}

bool DogStateCore::NextSequence()
{
    if (dog_.GetMode() != PrettyDog::SequenceMode)
        return false;
    SequenceList& sequence = dog_.GetSequence();
    if (sequence.Events.empty())
    {
        dog_.EndSequence();
        return false;
    }
    entry_ = sequence.Events.front();
    sequence.Events.pop_front();
    const SequenceEntry entry(entry_);
    const luabind::object state = entry.Table("state");
    if (!SequenceEntry::IsTable(state))
        return false;
    std::string name;
    // An entry for another state still becomes current; UpdateSequence then sees the mismatch and
    // heads for that state.
    if (!SequenceEntry::GetText(state, "name", name) || name != name_)
        return true;

    const float length = AnimationLength();
    float duration = 0.0f;
    float times = 0.0f;
    loopEnd_ = 0.0f;
    if (length <= 0.0f)
    {
        // No animation to measure by: the entry keeps its own duration.
        SequenceEntry::GetNumber(state, "duration", duration);
        loopEnd_ = -1.0f;
        return true;
    }
    if (SequenceEntry::GetNumber(state, "duration", duration))
    {
        // Rounded up to whole cycles: duration 2.5 with length 1 gives loopEnd_ 3.
        loopEnd_ = std::ceil(duration / length) * length;
        SequenceEntry::SetNumber(state, "duration", loopEnd_);
    }
    else if (SequenceEntry::GetNumber(state, "times", times))
    {
        // Times 3 with length 2 gives duration 4.1 and loopEnd_ 6.
        duration = (times - 1.0f) * length + std::min(length, kShortestPlay);
        loopEnd_ = times * length;
        SequenceEntry::SetNumber(state, "duration", duration);
    }
    else
    {
        duration = std::min(length, kShortestPlay);
        SequenceEntry::SetNumber(state, "duration", duration);
    }
    // A loop end within one cycle becomes -1: times 1 with length 2 gives 2, then -1.
    if (length >= loopEnd_)
        loopEnd_ = -1.0f;
    // Turning and moving the window last one cycle longer than the state, so they are not cut short.
    const float actionDuration = (std::ceil(duration / length) + 1.0f) * length;
    for (const char* key : {"dogRotate", "screen"})
        SequenceEntry::SetNumber(entry.Table(key), "duration", actionDuration);
    return true;
}

void DogStateCore::React(float seconds)
{
    // A target set in sequence mode steers the pet there before the state's own clock runs.
    if (dog_.GetMode() != PrettyDog::SequenceMode || dog_.GetTargetAction() == PrettyDog::kNoTarget)
        UpdateState(seconds);
    else
        TransitToTarget(dog_.GetTargetAction());
}

bool DogStateCore::TransitTo(const std::string& target)
{
    return DogTransit::TransitTo(dog_, name_, target);
}

bool DogStateCore::TransitToTarget(int action)
{
    return DogTransit::TransitToTarget(dog_, name_, action);
}

void DogStateCore::UpdateState(float seconds)
{
    data_.Elapsed += seconds;
    if (dog_.GetMode() == PrettyDog::SequenceMode)
        UpdateSequence(seconds);
    else
        UpdateFree();
}

void DogStateCore::UpdateFree()
{
    // Looping stops only after the odds' duration, and the state then waits for the running cycle
    // to end.
    if (!(data_.Elapsed > data_.Odds.Duration))
        return;
    StopLooping();
    if (!AnimationEnded())
        return;
    dog_.SetTimeRemainder(data_.Elapsed, AnimationLength());
    const std::string animation = data_.Animation != nullptr ? data_.Animation->getAnimationName() : name_;
    // The hook receives two arguments: the pet record (or nil) and the animation that just ended.
    dog_.CallDogFunction("tick_random_end",
                         [this, &animation](lua_State* L)
                         {
                             dog_.PushPetRecord(L);
                             lua_pushlstring(L, animation.data(), animation.size());
                             return 2;
                         });
    TransitTo(data_.Odds.PickNextState());
}

bool DogStateCore::IsKnownState(const std::string& name) const
{
    // Without a graph no name is known, so every named entry would be dropped.
    return dog_.Graph() != nullptr && dog_.Graph()->FindAction(name) >= 0 && FindDogStateCase(name) > 0;
}

void DogStateCore::DropEntry(const std::string& reason)
{
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", ("Sequence entry dropped: " + reason).c_str(),
                                    "light red");
}

void DogStateCore::DropUnknownFrontEntries()
{
    std::deque<luabind::object>& events = dog_.GetSequence().Events;
    std::string name;
    // An entry naming no state stops the loop and is left for UpdateSequence to drop.
    while (!events.empty() && SequenceEntry(events.front()).StateName(name) && !IsKnownState(name))
    {
        DropEntry("no state named " + name);
        events.pop_front();
    }
}

void DogStateCore::UpdateSequence(float seconds)
{
    // False means there is nothing to play this tick.
    if (!entry_.is_valid() && !NextSequence())
        return;
    const SequenceEntry entry(entry_);
    std::string name;
    if (!entry.StateName(name))
    {
        DropEntry("it names no state");
        entry_ = luabind::object();
        return;
    }
    if (name != name_)
    {
        if (!IsKnownState(name))
        {
            // Putting it back would repeat the same failed change on every tick.
            DropEntry("no state named " + name);
            entry_ = luabind::object();
            return;
        }
        CMessageSystem::Instance().Post(
            Msg::ConsoleLine, "%s",
            (boost::format("Lost A Event of Sequence: %1%! , try to repare it.") % name).str().c_str());
        // Putting the entry back lets the new state's Start take it up through NextSequence.
        dog_.GetSequence().Events.push_front(entry_);
        TransitTo(name);
        return;
    }
    float stateDuration = 0.0f;
    SequenceEntry::GetNumber(entry.Table("state"), "duration", stateDuration);
    if (CheckSequenceEnd(stateDuration))
        return;
    // The actions run on the state's own clock: the part of a tick past the state's length is not theirs.
    // The state ends at the first tick that finds its last cycle played, which falls wherever the frames
    // fall; how far a move or a turn got by then depends on the length alone.
    const float before = data_.Elapsed - seconds;
    // Duration 2, with elapsed time reaching 2.05 after a 0.1 s tick, gives before 1.95 and 0.05 s
    // for the actions; a tick wholly past the duration gives 0.
    const float actionSeconds = std::clamp(stateDuration - before, 0.0f, seconds);
    SequenceActions(dog_, entry).Play(actionSeconds, stateDuration);
}

bool DogStateCore::CheckSequenceEnd(float stateDuration)
{
    // Switching off the loop lets the running cycle end, which the state must wait for.
    if (data_.Elapsed < stateDuration)
        return false;
    StopLooping();
    if (!AnimationEnded())
        return false;
    // Dropping unknown states first keeps the pet from transiting toward one.
    DropUnknownFrontEntries();
    SequenceList& sequence = dog_.GetSequence();
    std::string next;
    if (!sequence.Events.empty() && SequenceEntry(sequence.Events.front()).StateName(next))
        TransitTo(next);
    else
        dog_.EndSequence();
    return true;
}
