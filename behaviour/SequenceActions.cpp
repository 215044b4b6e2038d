/*
 * Plays one tick of the actions a sequence-entry table carries while its state runs. Play calls
 * the actions in a fixed order. Each action reads its sub-table through SequenceEntry and moves
 * the pet, its window or the camera by this tick's share. It then writes the remaining duration
 * and distance back into the table and removes its key when finished or malformed, so the table is
 * the only state kept between ticks. A refused dog or window move drops both moves at once and
 * shortens the state so it ends with its current cycle.
 */
#include "behaviour/SequenceActions.h"

#include "behaviour/IDogWindow.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/ScriptBudget.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <OgreQuaternion.h>
#include <OgreSceneNode.h>
#include <lua.hpp>

#include <algorithm>

namespace
{
// These are limits on the distance between the pet's next position and the camera.
constexpr float kNearestToCamera = 5.0f;
constexpr float kFarthestFromCamera = 20.0f;
// A slerp turn with this much time left, or less, snaps straight to its target.
constexpr float kShortestSlerp = 0.1f;
// This is the state duration a refused move leaves behind, so the state ends with its current
// cycle.
constexpr float kEndThisCycle = 0.1f;
} // namespace

void SequenceActions::Play(float seconds, float stateDuration)
{
    // The order matters: a refused MoveDog removes "screen", so MoveScreen finds nothing to do in
    // the same tick.
    Rotate(seconds, stateDuration);
    MoveDog(seconds);
    MoveScreen(seconds);
    MoveCamera(seconds, stateDuration);
    RunScript();
    PlaySound();
}

void SequenceActions::RefuseMove()
{
    entry_.Remove("dogMove");
    entry_.Remove("screen");
    // SetNumber leaves a missing "state" table alone, so a refusal without one only removes the
    // moves.
    SequenceEntry::SetNumber(entry_.Table("state"), "duration", kEndThisCycle);
}

void SequenceActions::Rotate(float seconds, float stateDuration)
{
    const luabind::object rotate = entry_.Table("dogRotate");
    if (!SequenceEntry::IsTable(rotate))
        return;
    Ogre::SceneNode* node = dog_.GetDogNode();
    float speed = 0.0f;
    Ogre::Vector3 dest;
    float remaining = 0.0f;
    // With a speed, the pet turns that many degrees per second. The first tick without a duration
    // takes the whole state duration and stores it.
    if (SequenceEntry::GetNumber(rotate, "speed", speed))
    {
        if (!SequenceEntry::GetNumber(rotate, "duration", remaining))
        {
            remaining = stateDuration;
            SequenceEntry::SetNumber(rotate, "duration", remaining);
        }
        // The duration is clamped to the state duration on every tick, so a turn never outlasts
        // its state.
        if (remaining > stateDuration)
            remaining = stateDuration;
        if (remaining <= 0.0f)
        {
            entry_.Remove("dogRotate");
            return;
        }
        // The last tick turns only for the time left: the turn is as long as it was given.
        if (node != nullptr)
            node->yaw(Ogre::Degree(speed * std::min(seconds, remaining)), Ogre::Node::TS_LOCAL);
        SequenceEntry::SetNumber(rotate, "duration", remaining - seconds);
    }
    else if (SequenceEntry::GetVector3(rotate, "dest", dest))
    {
        // The destination holds Euler angles in degrees, composed as the X rotation, then Y, then
        // Z.
        const Ogre::Quaternion target = Ogre::Quaternion(Ogre::Degree(dest.x), Ogre::Vector3::UNIT_X) *
                                        Ogre::Quaternion(Ogre::Degree(dest.y), Ogre::Vector3::UNIT_Y) *
                                        Ogre::Quaternion(Ogre::Degree(dest.z), Ogre::Vector3::UNIT_Z);
        // Without a duration, or with 0.1 s or less left, the pet snaps to the target and the turn
        // ends.
        if (SequenceEntry::GetNumber(rotate, "duration", remaining) && remaining > kShortestSlerp)
        {
            if (node != nullptr)
                node->setOrientation(
                    Ogre::Quaternion::Slerp(seconds / remaining, node->getOrientation(), target, true));
            SequenceEntry::SetNumber(rotate, "duration", remaining - seconds);
        }
        else
        {
            if (node != nullptr)
                node->setOrientation(target);
            entry_.Remove("dogRotate");
        }
    }
    else
    {
        // A rotate table with neither a speed nor a destination is dropped.
        entry_.Remove("dogRotate");
    }
}

void SequenceActions::MoveDog(float seconds)
{
    const luabind::object move = entry_.Table("dogMove");
    if (!SequenceEntry::IsTable(move))
        return;
    Ogre::Vector3 dest;
    float remaining = 0.0f;
    Ogre::SceneNode* node = dog_.GetDogNode();
    // Anything unusable, including a pet without a scene node, drops the move instead of keeping
    // it for a later tick.
    if (!SequenceEntry::GetVector3(move, "dest", dest) || !SequenceEntry::GetNumber(move, "duration", remaining) ||
        remaining <= 0.0f || node == nullptr)
    {
        entry_.Remove("dogMove");
        return;
    }
    // The last tick goes only the rest of the way, however long it was.
    const Ogre::Vector3 step = dest * (std::min(seconds, remaining) / remaining);
    // dest holds the distance still to go in hundredths of a unit. Example: dest (300, 0, 0) with
    // 2 s left and a 0.5 s tick gives step (75, 0, 0), moves the pet 0.75 units, and leaves dest
    // (225, 0, 0) with 1.5 s.
    const Ogre::Vector3 next = node->getPosition() + step / 100.0f;
    const Ogre::Vector3 camera = dog_.GetCameraPosition();
    const float distance = next.distance(camera);
    // Too near refuses only when the next x is positive, and too far only when it is negative. A
    // position on or behind the camera's plane is always refused.
    const bool tooNear = distance <= kNearestToCamera && next.x > 0.0f;
    const bool tooFar = distance >= kFarthestFromCamera && next.x < 0.0f;
    const bool behind = (next - camera).dotProduct(dog_.GetCameraDirection()) <= 0.0f;
    if (tooNear || tooFar || behind)
    {
        RefuseMove();
        return;
    }
    // Position, dest and duration are written only after every check passes, so a refusal leaves
    // the pet where it was.
    node->setPosition(next);
    SequenceEntry::SetNumber(move, "duration", remaining - seconds);
    move["dest"] = dest - step;
}

void SequenceActions::MoveScreen(float seconds)
{
    const luabind::object screen = entry_.Table("screen");
    if (!SequenceEntry::IsTable(screen))
        return;
    Ogre::Vector2 dest;
    float remaining = 0.0f;
    IDogWindow* window = dog_.Window();
    const float distance = dog_.GetDistanceWithCamera();
    // The move is scaled by the distance to the camera: without a camera (or with the pet on it)
    // there is no scale to move by.
    if (!SequenceEntry::GetVector2(screen, "dest", dest) || !SequenceEntry::GetNumber(screen, "duration", remaining) ||
        remaining <= 0.0f || window == nullptr || distance <= 0.0f)
    {
        entry_.Remove("screen");
        return;
    }
    const int preset = window->GetSizePreset();
    const Ogre::Vector2 step = dest * (std::min(seconds, remaining) / remaining);
    // The screen move grows with the size preset and shrinks with distance: preset 1 and distance
    // 10 turn a step of (40, 0) into (16, 0).
    const Ogre::Vector2 move = step * static_cast<float>(preset + 3) / distance;
    const Ogre::Vector2 topLeft = dog_.GetScreenPos();
    const Ogre::Vector2 next = topLeft + move;
    // The right and bottom edges are tested at next plus this margin, which is 150 plus 20 per
    // preset (170 at preset 1).
    const float margin = 150.0f + 20.0f * static_cast<float>(preset);
    const float width = static_cast<float>(window->GetScreenWidth());
    const float height = static_cast<float>(window->GetScreenHeight());
    // A move is refused only when it heads further past an edge, so a window already past an edge
    // can still move back.
    const bool refused = (next.x <= 0.0f && move.x < 0.0f) || (next.x + margin >= width && move.x > 0.0f) ||
                         (next.y <= 0.0f && move.y < 0.0f) || (next.y + margin >= height && move.y > 0.0f);
    if (refused)
    {
        RefuseMove();
        return;
    }
    // The window moves by the scaled amount, while dest loses only the unscaled step, so dest
    // stays in the script's own units.
    dog_.MoveScreenBy(move);
    SequenceEntry::SetNumber(screen, "duration", remaining - seconds);
    screen["dest"] = dest - step;
}

void SequenceActions::MoveCamera(float seconds, float stateDuration)
{
    const luabind::object cam = entry_.Table("camMove");
    if (!SequenceEntry::IsTable(cam))
        return;
    Ogre::Vector3 dest;
    if (!SequenceEntry::GetVector3(cam, "dest", dest))
    {
        entry_.Remove("camMove");
        return;
    }
    float remaining = 0.0f;
    if (!SequenceEntry::GetNumber(cam, "duration", remaining))
    {
        dog_.SetCameraPosition(dest);
        entry_.Remove("camMove");
        return;
    }
    // The duration is clamped to the state duration, as for a turn.
    if (remaining > stateDuration)
        remaining = stateDuration;
    if (remaining <= 0.0f)
    {
        entry_.Remove("camMove");
        return;
    }
    const Ogre::Vector3 position = dog_.GetCameraPosition();
    // Each tick covers seconds/remaining of the gap still left, reaching dest as the time runs
    // out. With 2 s left and 0.5 s ticks it covers a quarter, then a third of the rest.
    dog_.SetCameraPosition(position + (dest - position) * (seconds / remaining));
    SequenceEntry::SetNumber(cam, "duration", remaining - seconds);
}

void SequenceActions::RunScript()
{
    const luabind::object script = entry_.Table("script");
    if (!SequenceEntry::IsTable(script))
        return;
    std::string file;
    // The file runs once, because its key is removed after the first run.
    if (SequenceEntry::GetText(script, "file", file))
    {
        dog_.Scripts().RunScript(file);
        SequenceEntry::Remove(script, "file");
    }
    const luabind::object func(script["func"]);
    if (func.is_valid() && luabind::type(func) == LUA_TFUNCTION)
    {
        lua_State* L = func.interpreter();
        const int top = lua_gettop(L);
        func.push(L);
        // The call runs under the instruction budget, named "sequence script" if it is stopped.
        // The scope lasts to the end of this block.
        const ScriptBudget::Scope scope(L, "sequence script");
        if (lua_pcall(L, 0, 0, 0) != LUA_OK)
        {
            // A failure, including a stopped script, goes to the console in light red. The key is
            // removed either way, so a failing function is not retried.
            const char* error = lua_tostring(L, -1);
            CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s",
                                            (std::string("sequence script failed: ") + (error ? error : "")).c_str(),
                                            "light red");
        }
        // Restores the stack to its height before the push, dropping the error message or anything
        // the call left.
        lua_settop(L, top);
        SequenceEntry::Remove(script, "func");
    }
}

void SequenceActions::PlaySound()
{
    const luabind::object sound = entry_.Table("sound");
    if (!SequenceEntry::IsTable(sound))
        return;
    std::string name;
    float delay = 0.0f;
    // A sound without a name has nothing to play; a missing delay plays it at once.
    if (SequenceEntry::GetText(sound, "name", name))
    {
        SequenceEntry::GetNumber(sound, "delay", delay);
        // The delay stays 0 when it is absent or not a finite number.
        CMessageSystem::Instance().Post(Msg::TimedSound, "%s%f%f", name.c_str(), static_cast<double>(delay), -1.0);
    }
    // The key is removed even without a name, so each sound table is handled once.
    entry_.Remove("sound");
}
