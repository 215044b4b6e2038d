/*
 * Exposes the behaviour script's record types to a Lua interpreter through luabind, one exported
 * function per class. Each Register function hands the shared Register helper a lambda that builds
 * that class's luabind scope. The helper returns kScriptNoInterpreter for a null interpreter and 0
 * once the class is in the global table. Records with only a destination, a duration and a speed
 * share the MotionRecord template. The other classes list their constructors, fields and methods
 * one by one.
 */
#include "behaviour/BehaviourTypeBindings.h"

#include "behaviour/ScriptRegistration.h"
#include "behaviour/SequenceEvent.h"
#include "behaviour/SequenceList.h"
#include "behaviour/StateTransitOdds.h"

#include <luabind/luabind.hpp>

namespace
{
/// Registers one scope into the global table, or reports that there is no interpreter.
template <class Scope> int Register(lua_State* L, Scope&& scope)
{
    // The scope-building lambda has not been called yet, so with no interpreter no luabind objects
    // are built at all.
    if (L == nullptr)
        return kScriptNoInterpreter;
    // The lambda is invoked only here, after the null check, and its scope is registered under the
    // class name given to class_.
    luabind::module(L)[std::forward<Scope>(scope)()];
    return 0;
}

/// The four records that hold a destination, a duration and a speed share their script face.
template <class Record, class Vector> luabind::scope MotionRecord(const char* name)
{
    // Only this three-argument constructor is bound, in the order vector, duration, speed, so a
    // script must pass all three; for ActionDogMoveScreen that is a Vector2 and two floats.
    return luabind::class_<Record>(name)
        .def(luabind::constructor<const Vector&, float, float>())
        .def_readwrite("Destination", &Record::Destination)
        .def_readwrite("Duration", &Record::Duration)
        .def_readwrite("Speed", &Record::Speed);
}
} // namespace

int RegisterStateOdds(lua_State* L)
{
    return Register(L,
                    []
                    {
                        // Scripts build StateOdds from a name and a float, then adjust its
                        // transitions through InsertTransition and RemoveTransition.
                        return luabind::class_<StateOdds>("StateOdds")
                            .def(luabind::constructor<const std::string&, float>())
                            .def("InsertTransition", &StateOdds::InsertTransition)
                            .def("RemoveTransition", &StateOdds::RemoveTransition)
                            .def_readwrite("Name", &StateOdds::Name)
                            .def_readwrite("Duration", &StateOdds::Duration);
                    });
}

int RegisterStateTransitOdds(lua_State* L)
{
    return Register(L,
                    []
                    {
                        return luabind::class_<StateTransitOdds>("StateTransitOdds")
                            .def(luabind::constructor<>())
                            .def("InsertState", &StateTransitOdds::InsertState)
                            .def("InsertTransition", &StateTransitOdds::InsertTransition);
                    });
}

int RegisterActionDogState(lua_State* L)
{
    return Register(L,
                    []
                    {
                        // Only the three-argument constructor is bound, so a script names the
                        // state, its duration and its count of cycles together.
                        return luabind::class_<ActionDogState>("ActionDogState")
                            .def(luabind::constructor<const std::string&, float, int>())
                            .def_readwrite("StateName", &ActionDogState::StateName)
                            .def_readwrite("Duration", &ActionDogState::Duration)
                            .def_readwrite("Times", &ActionDogState::Times);
                    });
}

int RegisterActionDogMove(lua_State* L)
{
    return Register(L, [] { return MotionRecord<ActionDogMove, Ogre::Vector3>("ActionDogMove"); });
}

int RegisterActionDogMoveScreen(lua_State* L)
{
    return Register(L, [] { return MotionRecord<ActionDogMoveScreen, Ogre::Vector2>("ActionDogMoveScreen"); });
}

int RegisterActionDogRotate(lua_State* L)
{
    return Register(L, [] { return MotionRecord<ActionDogRotate, Ogre::Vector3>("ActionDogRotate"); });
}

int RegisterActionCameraMove(lua_State* L)
{
    return Register(L,
                    []
                    {
                        // ActionCameraMove does not go through MotionRecord because it carries a
                        // fourth field, LookAtDog, and its bound constructor takes four arguments.
                        return luabind::class_<ActionCameraMove>("ActionCameraMove")
                            .def(luabind::constructor<const Ogre::Vector3&, float, float, bool>())
                            .def_readwrite("Destination", &ActionCameraMove::Destination)
                            .def_readwrite("Duration", &ActionCameraMove::Duration)
                            .def_readwrite("Speed", &ActionCameraMove::Speed)
                            .def_readwrite("LookAtDog", &ActionCameraMove::LookAtDog);
                    });
}

int RegisterActionCameraRotate(lua_State* L)
{
    return Register(L, [] { return MotionRecord<ActionCameraRotate, Ogre::Vector3>("ActionCameraRotate"); });
}

int RegisterSequenceEvent(lua_State* L)
{
    using E = SequenceEvent;
    return Register(L,
                    []
                    {
                        // Each static_cast picks one PushAction overload. luabind then chooses
                        // among the six same-named defs by the class of the argument a script
                        // passes.
                        return luabind::class_<E>("SequenceEvent")
                            .def(luabind::constructor<const ActionDogState&>())
                            .def_readwrite("mActionDogState", &E::mActionDogState)
                            .def("PushAction", static_cast<void (E::*)(const ActionDogState&)>(&E::PushAction))
                            .def("PushAction", static_cast<void (E::*)(const ActionDogMove&)>(&E::PushAction))
                            .def("PushAction", static_cast<void (E::*)(const ActionDogMoveScreen&)>(&E::PushAction))
                            .def("PushAction", static_cast<void (E::*)(const ActionDogRotate&)>(&E::PushAction))
                            .def("PushAction", static_cast<void (E::*)(const ActionCameraMove&)>(&E::PushAction))
                            .def("PushAction", static_cast<void (E::*)(const ActionCameraRotate&)>(&E::PushAction));
                    });
}

int RegisterSequenceList(lua_State* L)
{
    return Register(L,
                    []
                    {
                        // Scripts start from an empty SequenceList and fill it through PushEvent.
                        return luabind::class_<SequenceList>("SequenceList")
                            .def(luabind::constructor<>())
                            .def("PushEvent", &SequenceList::PushEvent)
                            .def("SetPriority", &SequenceList::SetPriority);
                    });
}
