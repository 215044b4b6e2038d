/*
 * Implements the pet's behaviour state machine together with the methods its scripts and states
 * call. The constructor takes collaborators from DogLinks and falls back to program-wide instances
 * for the blender, scripts, path, cache and activity when they are null. Init then runs the
 * scripts, loads the transit odds and settles the action graph. Script functions are called
 * through CallDogFunction, which passes the dog as the first argument, runs under LuaErrorHandler
 * and a ScriptBudget scope, and restores the Lua stack. Other threads queue script names under
 * queueLock_, and Tick drains that queue on the render thread before delivering the frame's
 * EvTick.
 */
#include "behaviour/PrettyDog.h"

#include "behaviour/CActionCacheMap.h"
#include "behaviour/CDogActionState.h"
#include "behaviour/CTransitPath.h"
#include "behaviour/DogStates.h"
#include "behaviour/EvCallScript.h"
#include "behaviour/EvTick.h"
#include "behaviour/GraphAction.h"
#include "behaviour/IDogWindow.h"
#include "behaviour/LuaErrorHandler.h"
#include "behaviour/ScriptBudget.h"
#include "behaviour/SequenceEntry.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "presentation/CAnimationBlenderWithEffects.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMatrix3.h>
#include <OgreSceneNode.h>
#include <boost/core/demangle.hpp>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <typeinfo>

namespace
{
// Caption of the message box that Begin shows when DogBegin fails.
const char* const kCallFailedCaption = "Luabind call_function failed";

// Without a log manager the line is dropped.
void LogToEngine(const std::string& line)
{
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(line, Ogre::LML_NORMAL);
}
} // namespace

// The pointer members read links_ after it has been moved in; this relies on links_ being declared
// before them. graph_ may stay null here, and Init fills it in.
PrettyDog::PrettyDog(DogLinks links)
    : links_(std::move(links)),
      blender_(links_.blender != nullptr ? links_.blender : &CAnimationBlenderWithEffects::Instance()),
      scripts_(links_.scripts != nullptr ? links_.scripts : &scriptLoader::Instance()), graph_(links_.graph),
      path_(links_.path != nullptr ? links_.path : &CTransitPath::Instance()),
      cache_(links_.cache != nullptr ? links_.cache : &CActionCacheMap::Instance()),
      activity_(links_.activity != nullptr ? links_.activity : &CDogActionState::Instance())
{
}

PrettyDog::~PrettyDog()
{
    // The states' exit actions use the dog's fields: end the machine while they still exist.
    terminate();
    sequence_.Clear();
}

bool PrettyDog::Init(Ogre::Entity* entity, Ogre::SceneNode* node, IDogWindow* window, Ogre::Camera* camera)
{
    entity_ = entity;
    node_ = node;
    window_ = window;
    camera_ = camera;
    timeRemainder_ = 0.0f;
    scripts_->Init();
    scripts_->RunAllScripts();
    scripts_->LoadStateTransitOdds(odds_);
    // With a script loader of the caller's own, the dog builds and owns a GraphAction on that
    // loader; otherwise it uses the shared instance.
    if (graph_ == nullptr)
    {
        if (links_.scripts == nullptr)
            graph_ = &GraphAction::Instance();
        else
            graph_ = (ownedGraph_ = std::make_unique<GraphAction>(*scripts_)).get();
    }
    // The lookup captures the graph pointer by value rather than the dog.
    GraphAction* graph = graph_;
    blender_->SetPropertyLookup([graph](const std::string& action, std::vector<std::vector<std::string>>& out)
                                { return graph->GetActionProperties(action, out); });
    return true;
}

bool PrettyDog::CallDogFunction(const std::string& function, const std::function<int(lua_State*)>& pushExtra,
                                std::string* error)
{
    lua_State* L = scripts_->GetLuaState();
    if (L == nullptr)
        return false;
    // The saved height is used both to restore the stack and to place the handler, which sits at
    // top + 1 below the function.
    const int top = lua_gettop(L);
    lua_pushcfunction(L, LuaErrorHandler);
    lua_getglobal(L, function.c_str());
    // The dog itself is the first argument; pushExtra adds its own count.
    int arguments = 1;
    try
    {
        // luabind can throw while converting values; the catch restores the stack, so a failed
        // push never leaves half-built arguments behind.
        luabind::object(L, this).push(L);
        if (pushExtra)
            arguments += pushExtra(L);
    }
    catch (const std::exception& e)
    {
        lua_settop(L, top);
        if (error != nullptr)
            *error = e.what();
        return false;
    }
    // The outermost scope refills the instruction budget and names this function in a stop
    // message; nested calls share that budget.
    const ScriptBudget::Scope scope(L, function);
    const bool ok = lua_pcall(L, arguments, 0, top + 1) == LUA_OK;
    if (!ok)
    {
        // The text is null when the error object is neither a string nor a number, which is
        // possible when the handler finds no frame and passes the object on.
        const char* text = lua_tostring(L, -1);
        const std::string message = text != nullptr ? text : "";
        // Errors of most pet calls are dropped by design; a call stopped for running too long is always told.
        if (ScriptBudget::IsStopped(message))
        {
            LogToEngine(function + ": " + message);
            CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", (function + ": " + message).c_str(), "light red");
        }
        if (error != nullptr)
            *error = message;
    }
    // This removes the handler along with the error object, in both outcomes.
    lua_settop(L, top);
    return ok;
}

int PrettyDog::Begin()
{
    std::string error;
    // Begin returns 0 whether or not DogBegin succeeded; the outcome shows only in the log, the
    // message box and the exit request.
    if (CallDogFunction("DogBegin", nullptr, &error))
        return 0;
    // The pet goes on playing freely with the odds that loaded; the user is told and the client asked to
    // close (the request waits for the pet window when it comes before the window exists).
    const std::string text = "HsqState::Begin luabind call_function failed:" + error;
    LogToEngine(text);
    hl::Services::current().messageBox->show(text, kCallFailedCaption, hl::MB_OK);
    if (scripts_)
        scripts_->PostExitRequest();
    return 0;
}

int PrettyDog::CallScript(const std::string& function)
{
    CallDogFunction(function, nullptr);
    return 0;
}

void PrettyDog::QueueCallScript(const std::string& function)
{
    std::lock_guard<std::mutex> lock(queueLock_);
    queuedScripts_.push_back(function);
}

void PrettyDog::Tick(float seconds)
{
    // The queue is swapped out under the lock so the script calls run with the lock released;
    // names queued during these calls wait for the next Tick.
    std::deque<std::string> queued;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        queued.swap(queuedScripts_);
    }
    for (const std::string& function : queued)
        process_event(EvCallScript(function));
    process_event(EvTick(seconds));
}

void PrettyDog::unconsumed_event(const boost::statechart::event_base& event)
{
    // Every script event arrives here (no state consumes one), and says so on the standard output.
    std::cout << "Event was not consumed! [" << boost::core::demangle(typeid(event).name()) << "]" << std::endl;
    // The function named by the event is called here, with its errors dropped.
    if (const auto* call = dynamic_cast<const EvCallScript*>(&event))
        CallDogFunction(call->Function, nullptr);
}

void PrettyDog::PlaySequence(const SequenceList& list)
{
    if (list.Events.empty())
    {
        LogToEngine("Player empty sequence, do nothing...");
        return;
    }
    // An ignored list leaves the finished flag alone: clearing it while nothing plays would keep the
    // client's close sequence waiting for an end that never comes.
    if (sequence_.Priority > list.Priority)
        return;
    // The whole list is copied, so later changes to the script's list do not reach the playing
    // sequence.
    sequence_ = list;
    std::string name;
    // The first event names the state the sequence starts in.
    if (!SequenceEntry(sequence_.Events.front()).StateName(name))
    {
        // A list that cannot start must not hold its priority over the sequences that follow.
        sequence_.Priority = 0;
        return;
    }
    // An unknown name or a missing graph falls back to action 0; for example, when FindAction
    // returns -1, the target becomes 0.
    const int action = graph_ != nullptr ? graph_->FindAction(name) : -1;
    targetAction_ = action < 0 ? 0 : action;
    mode_ = SequenceMode;
    SetRenderWindowFlag(true);
    sequenceFinished_ = false;
}

void PrettyDog::EndSequence()
{
    mode_ = FreeMode;
    sequence_.Priority = 0;
    SetRenderWindowFlag(true);
    sequenceFinished_ = true;
}

void PrettyDog::SetRenderWindowFlag(bool flag)
{
    if (window_ != nullptr)
        window_->SetSequenceFlag(flag);
}

void PrettyDog::MoveToScreen(const Ogre::Vector2& position)
{
    if (window_ != nullptr)
        window_->MoveTo(static_cast<int>(position.x), static_cast<int>(position.y));
}

void PrettyDog::PushPetRecord(lua_State* L) const
{
    if (links_.pushPetRecord)
        links_.pushPetRecord(L);
    else
        lua_pushnil(L);
}

void PrettyDog::MoveScreenBy(const Ogre::Vector2& move)
{
    if (window_ == nullptr)
        return;
    // Keeps the last four places, enough to cover a window system that reports a move a frame or
    // two late.
    constexpr std::size_t kRemembered = 4;
    int x = 0, y = 0, width = 0, height = 0;
    window_->GetRect(x, y, width, height);
    // Where the window is, as far as our moves go: the window system confirms a move only a frame or two
    // later, and a step taken from a place it still reports would be lost. A place none of our moves set
    // means a drag or a set-down: the moves start from there and the old fraction is dropped.
    const bool ours = std::find(screenMoves_.begin(), screenMoves_.end(), std::make_pair(x, y)) != screenMoves_.end();
    if (ours)
    {
        // The front is the newest place, so the step continues from the last place set. For
        // example, after moves to (100,100) and then (101,100), a reported (100,100) still starts
        // this step at (101,100).
        x = screenMoves_.front().first;
        y = screenMoves_.front().second;
    }
    else
    {
        screenMoves_.clear();
        screenFraction_ = Ogre::Vector2::ZERO;
    }
    // Worked example: x 10, kept fraction 0.3 and move 0.4 give 10.7, which rounds to 11 and keeps
    // -0.3; a further move of 0.4 gives 11.1, which rounds to 11 and keeps 0.1.
    const Ogre::Vector2 exact = Ogre::Vector2(static_cast<float>(x), static_cast<float>(y)) + screenFraction_ + move;
    // Rounding to the nearest pixel treats both directions alike; cutting toward zero drifts to one side.
    const int nextX = static_cast<int>(std::floor(exact.x + 0.5f));
    const int nextY = static_cast<int>(std::floor(exact.y + 0.5f));
    screenFraction_ = exact - Ogre::Vector2(static_cast<float>(nextX), static_cast<float>(nextY));
    screenMoves_.emplace_front(nextX, nextY);
    // Only the newest places are kept; older ones can no longer be reported late.
    if (screenMoves_.size() > kRemembered)
        screenMoves_.pop_back();
    window_->MoveTo(nextX, nextY);
}

Ogre::Vector2 PrettyDog::GetScreenPos() const
{
    if (window_ == nullptr)
        return Ogre::Vector2::ZERO;
    int x = 0, y = 0, width = 0, height = 0;
    window_->GetRect(x, y, width, height);
    return Ogre::Vector2(static_cast<float>(x), static_cast<float>(y));
}

Ogre::Vector2 PrettyDog::GetWindowSize() const
{
    if (window_ == nullptr)
        return Ogre::Vector2::ZERO;
    int x = 0, y = 0, width = 0, height = 0;
    window_->GetRect(x, y, width, height);
    return Ogre::Vector2(static_cast<float>(width), static_cast<float>(height));
}

void PrettyDog::SetStateOdds(StateTransitOdds odds)
{
    // Replaces the table: states missing from the new odds lose theirs.
    odds_.States.clear();
    odds_.States.insert(odds.States.begin(), odds.States.end());
}

void PrettyDog::ClearStateOdds()
{
    odds_.States.clear();
}

Ogre::Vector3 PrettyDog::GetDogPosition() const
{
    return node_ != nullptr ? node_->getPosition() : Ogre::Vector3::ZERO;
}

Ogre::Vector3 PrettyDog::GetDogDirection() const
{
    if (node_ == nullptr)
        return Ogre::Vector3::ZERO;
    Ogre::Matrix3 rotation;
    node_->getOrientation().ToRotationMatrix(rotation);
    Ogre::Radian y, z, x;
    // The angles come out in Y, Z, X order and are returned as an (x, y, z) vector in degrees.
    rotation.ToEulerAnglesYZX(y, z, x);
    return Ogre::Vector3(x.valueDegrees(), y.valueDegrees(), z.valueDegrees());
}

float PrettyDog::GetDistanceWithCamera() const
{
    if (node_ == nullptr || camera_ == nullptr)
        return 0.0f;
    // Measures from the node's own position to the camera's derived (world) position.
    return node_->getPosition().distance(GetCameraPosition());
}

void PrettyDog::SendMessage(const std::string& text)
{
    // The text goes in as a %s argument, so a percent sign in it is not read as a format
    // directive.
    CMessageSystem::Instance().Post(Msg::CommandLine, "%s", text.c_str());
}

Ogre::AnimationState* PrettyDog::GetAnimationState(const std::string& name)
{
    if (entity_ == nullptr)
        return nullptr;
    // The name is recorded before the lookup, so GetAnimationName reports the last animation asked
    // for.
    animationName_ = name;
    return entity_->getAnimationState(name);
}

StateOdds PrettyDog::GetStateOdds(const std::string& name) const
{
    const auto found = odds_.States.find(name);
    // A state without an entry gets default-constructed odds.
    return found != odds_.States.end() ? found->second : StateOdds();
}

void PrettyDog::SetTimeRemainder(float elapsed, float length)
{
    timeRemainder_ = 0.0f;
    // Worked example: elapsed 2.5 and length 1 give q 2.5 and remainder 0.5; a length of 3 or 0
    // leaves the remainder at 0.
    if (length > 0.0f && length < elapsed)
    {
        const float q = elapsed / length;
        timeRemainder_ = length * (q - std::floor(q));
    }
}

Ogre::Vector3 PrettyDog::GetCameraPosition() const
{
    return camera_ != nullptr ? camera_->getDerivedPosition() : Ogre::Vector3::ZERO;
}

Ogre::Vector3 PrettyDog::GetCameraDirection() const
{
    return camera_ != nullptr ? camera_->getDerivedDirection() : Ogre::Vector3::ZERO;
}

void PrettyDog::SetCameraPosition(const Ogre::Vector3& position)
{
    if (camera_ == nullptr)
        return;
    // A camera with no parent scene node is left where it is.
    if (Ogre::SceneNode* node = camera_->getParentSceneNode())
        node->_setDerivedPosition(position);
}

void PrettyDog::RequestState(int caseNumber, const std::string& routeTarget)
{
    // The target is stored before the event is posted, so the state entered for that event can
    // read it through GetRouteTarget.
    routeTarget_ = routeTarget;
    post_event(EvEnterState(caseNumber));
}

void PrettyDog::StopCareEffect(int kind) const
{
    if (links_.stopCareEffect)
        links_.stopCareEffect(kind);
}

void PrettyDog::NotifyState(const std::string& name, bool entered) const
{
    if (observer_)
        observer_(name, entered);
}
