/*
 * Registers PrettyDog with luabind under the script name "PrettyDog", so scripts can call these
 * methods on the dog that CallDogFunction passes as their first argument. It returns
 * kScriptNoInterpreter without a Lua state and 0 once the class is registered. Methods left out of
 * this list, such as Tick or RequestState, cannot be reached from scripts.
 */
#include "behaviour/PrettyDog.h"
#include "behaviour/ScriptRegistration.h"

#include <luabind/luabind.hpp>

int RegisterPrettyDog(lua_State* L)
{
    if (L == nullptr)
        return kScriptNoInterpreter;
    using T = PrettyDog;
    // The script names match the C++ method names one for one.
    luabind::module(L)[luabind::class_<T>("PrettyDog")
                           .def("PlaySequence", &T::PlaySequence)
                           .def("MoveToScreen", &T::MoveToScreen)
                           .def("GetScreenPos", &T::GetScreenPos)
                           .def("SetStateOdds", &T::SetStateOdds)
                           .def("ClearStateOdds", &T::ClearStateOdds)
                           .def("GetWindowPosition", &T::GetWindowPosition)
                           .def("GetWindowSize", &T::GetWindowSize)
                           .def("GetDogPosition", &T::GetDogPosition)
                           .def("GetDogDirection", &T::GetDogDirection)
                           .def("GetAnimationName", &T::GetAnimationName)
                           .def("GetDistanceWithCamera", &T::GetDistanceWithCamera)
                           .def("SendMessage", &T::SendMessage)];
    return 0;
}
