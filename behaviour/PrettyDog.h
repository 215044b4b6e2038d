#pragma once
#include "behaviour/DogLinks.h"
#include "behaviour/SequenceList.h"
#include "behaviour/StateTransitOdds.h"

#include <OgreVector.h>
#include <boost/statechart/state_machine.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Ogre
{
class AnimationState;
class Camera;
class Entity;
class SceneNode;
} // namespace Ogre

class IDogWindow;
struct lua_State;
struct DogStateHost;

/// The pet's behaviour: a state machine over the 82 animation states and the transit state. Everything
/// that animates, moves or turns the pet goes through it. Scripts see it as the class "PrettyDog".
/// Runs on the render thread; only QueueCallScript may be used from other threads.
struct PrettyDog : boost::statechart::state_machine<PrettyDog, DogStateHost>
{
    enum Mode
    {
        FreeMode = 1,
        SequenceMode = 2,
    };
    static constexpr int kNoTarget = -2;

    explicit PrettyDog(DogLinks links = DogLinks());
    virtual ~PrettyDog();
    PrettyDog(const PrettyDog&) = delete;
    PrettyDog& operator=(const PrettyDog&) = delete;

    /// Stores the scene links, runs the scripts and lets them fill the odds table. A failing
    /// LoadStateTransitOdds is reported by the script host and its error passes on.
    bool Init(Ogre::Entity* entity, Ogre::SceneNode* node, IDogWindow* window, Ogre::Camera* camera);
    /// Calls the script DogBegin; a script error is logged, shown and asks the client to close.
    int Begin();
    /// Calls a script function with the dog; script errors are dropped.
    int CallScript(const std::string& function);
    /// Queues a script event from any thread; delivered as EvCallScript by the next Tick.
    void QueueCallScript(const std::string& function);
    /// One frame on the render thread: delivers the queued script events, then EvTick.
    void Tick(float seconds);
    /// Reports an event no state took; an EvCallScript calls its function (errors dropped).
    void unconsumed_event(const boost::statechart::event_base& event);

    // Script methods.
    void PlaySequence(const SequenceList& list);
    void MoveToScreen(const Ogre::Vector2& position);
    Ogre::Vector2 GetScreenPos() const;
    /// Moves the window by `move` pixels. Windows move by whole pixels: the fraction left over is kept and
    /// added to the next move, unless something else moved the window in between. Moves add up from where
    /// the last one put the window, also while the window system still reports an earlier place.
    void MoveScreenBy(const Ogre::Vector2& move);
    void SetStateOdds(StateTransitOdds odds);
    void ClearStateOdds();
    Ogre::Vector2 GetWindowPosition() const { return GetScreenPos(); }
    Ogre::Vector2 GetWindowSize() const;
    Ogre::Vector3 GetDogPosition() const;
    Ogre::Vector3 GetDogDirection() const;
    std::string GetAnimationName() const { return animationName_; }
    float GetDistanceWithCamera() const;
    void SendMessage(const std::string& text);

    /// The entity's animation of that name (which becomes the current animation name); null without entity.
    Ogre::AnimationState* GetAnimationState(const std::string& name);
    /// A copy of the state's odds; empty odds when the table has none.
    StateOdds GetStateOdds(const std::string& name) const;
    StateTransitOdds& GetOddsTable() { return odds_; }
    /// The remainder becomes elapsed modulo length (0 when the length is not smaller than elapsed).
    void SetTimeRemainder(float elapsed, float length);
    float GetTimeRemainder() const { return timeRemainder_; }
    int GetMode() const { return mode_; }
    void SetMode(int mode) { mode_ = mode; }
    int GetTargetAction() const { return targetAction_; }
    void SetTargetAction(int action) { targetAction_ = action; }
    const std::string& GetNextAnimation() const { return nextAnimation_; }
    void SetNextAnimation(const std::string& name) { nextAnimation_ = name; }
    Ogre::SceneNode* GetDogNode() const { return node_; }
    Ogre::Camera* GetCamera() const { return camera_; }
    Ogre::Vector3 GetCameraPosition() const;
    Ogre::Vector3 GetCameraDirection() const;
    /// Places the camera (through its scene node when it has one).
    void SetCameraPosition(const Ogre::Vector3& position);
    SequenceList& GetSequence() { return sequence_; }
    /// Free mode, priority 0, the window flag raised, sequence finished. The queue stays as it is.
    void EndSequence();
    void SetRenderWindowFlag(bool flag);
    bool IsSequenceFinished() const { return sequenceFinished_; }

    /// Asks the machine to enter the state of that case number (kTransitCase: the transit state) once
    /// the current reaction ends; `routeTarget` is the state the change finally leads to.
    void RequestState(int caseNumber, const std::string& routeTarget);
    /// The state the last requested change leads to.
    const std::string& GetRouteTarget() const { return routeTarget_; }

    /// Calls a global script function with the dog and the values `pushExtra` pushes (it returns their
    /// count), dropping script errors; false when it failed, with the message in `error` when given.
    bool CallDogFunction(const std::string& function, const std::function<int(lua_State*)>& pushExtra,
                         std::string* error = nullptr);

    CAnimationBlenderWithEffects& Blender() const { return *blender_; }
    scriptLoader& Scripts() const { return *scripts_; }
    /// The action graph; null before Init when none was given.
    GraphAction* Graph() const { return graph_; }
    CTransitPath& Path() const { return *path_; }
    CActionCacheMap& Cache() const { return *cache_; }
    CDogActionState& Activity() const { return *activity_; }
    IDogWindow* Window() const { return window_; }
    void StopCareEffect(int kind) const;
    /// Pushes the pet's status record (nil without a network client) for the scripts.
    void PushPetRecord(lua_State* L) const;

    /// Told of every state entered (true) and left (false), the transit state included; for tests
    /// and diagnostics.
    using StateObserver = std::function<void(const std::string& name, bool entered)>;
    void SetStateObserver(StateObserver observer) { observer_ = std::move(observer); }
    void NotifyState(const std::string& name, bool entered) const;

private:
    Ogre::Entity* entity_ = nullptr;
    Ogre::SceneNode* node_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    IDogWindow* window_ = nullptr;
    StateTransitOdds odds_;
    std::string nextAnimation_;
    float timeRemainder_ = 0.0f;
    int mode_ = FreeMode;
    int targetAction_ = kNoTarget;
    SequenceList sequence_;
    bool sequenceFinished_ = false;
    std::string animationName_;
    Ogre::Vector2 screenFraction_ = Ogre::Vector2::ZERO;
    /// The window positions the screen moves set, newest first; the window reports a move a frame or two late.
    std::deque<std::pair<int, int>> screenMoves_;

    DogLinks links_;
    CAnimationBlenderWithEffects* blender_;
    scriptLoader* scripts_;
    GraphAction* graph_;
    std::unique_ptr<GraphAction> ownedGraph_;
    CTransitPath* path_;
    CActionCacheMap* cache_;
    CDogActionState* activity_;
    std::string routeTarget_;
    StateObserver observer_;

    std::mutex queueLock_;
    std::deque<std::string> queuedScripts_;
};
