/*
 * Binds Ogre's Vector3 and Vector2 and a few global functions into an interpreter for scripts to
 * call. The luabind-bound functions reach the current services for random numbers and message
 * boxes. The two desktop functions are plain Lua closures that carry the desktop pointer as their
 * only upvalue, so each interpreter answers with its own desktop and no global state is kept.
 */
#include "behaviour/ScriptGlobals.h"

#include "behaviour/ScriptDesktop.h"
#include "behaviour/ScriptRegistration.h"
#include "platform/Services.h"

#include <luabind/luabind.hpp>

#include <utility>

namespace
{
ScriptDesktop* DesktopOf(lua_State* L)
{
    // Reads back the pointer that RegisterDesktopFunction stored as upvalue 1; it is null when a
    // null desktop was registered.
    return static_cast<ScriptDesktop*>(lua_touserdata(L, lua_upvalueindex(1)));
}

/// Lua passes numbers by value: the sizes the design writes into the two arguments never reach the
/// script, which therefore receives nothing. The arguments are still checked.
int GetDesktopWindowSize(lua_State* L)
{
    // An argument that is not an integer raises a Lua argument error instead of being ignored.
    luaL_checkinteger(L, 1);
    luaL_checkinteger(L, 2);
    return 0;
}

int GetScreenSize(lua_State* L)
{
    ScriptDesktop* desktop = DesktopOf(L);
    // A null desktop answers (0, 0), the same as a desktop without a screen.
    const Ogre::Vector2 size = desktop != nullptr ? desktop->ScreenSize() : Ogre::Vector2::ZERO;
    // The size goes back as a bound Vector2, so the script reads its .x and .y.
    luabind::object(L, size).push(L);
    return 1;
}

void RegisterDesktopFunction(lua_State* L, ScriptDesktop* desktop, lua_CFunction function, const char* name)
{
    // The pointer is stored as light userdata, which Lua does not own; this is why the desktop
    // must outlive the interpreter.
    lua_pushlightuserdata(L, desktop);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}
} // namespace

int CRandom(int low, int high)
{
    // The bounds may come in either order: CRandom(6, 1) becomes low 1, high 6.
    if (high < low)
        std::swap(low, high);
    // The span is computed in 64 bits so the widest range fits: low INT_MIN and high INT_MAX give
    // 4294967296. For 1..6 the span is 6, so a non-negative draw yields 1 plus the draw modulo 6,
    // from 1 to 6.
    const long long span = static_cast<long long>(high) - low + 1;
    return static_cast<int>(low + hl::Services::current().random->next() % span);
}

void LuaMessage(const std::string& text, const std::string& caption)
{
    hl::Services::current().messageBox->show(text, caption, hl::MB_OK);
}

void LogMessage(int, const std::string&) {}

int RegisterScriptGlobals(lua_State* L, ScriptDesktop* desktop)
{
    // Without an interpreter nothing is registered and the shared no-interpreter code comes back.
    if (L == nullptr)
        return kScriptNoInterpreter;
    using Ogre::Vector2;
    using Ogre::Vector3;
    // Both vector classes offer a default constructor and a component-wise one, and their
    // components can be read and written, so scripts can build and edit the vectors that sequence
    // entries carry.
    luabind::module(L)[luabind::class_<Vector3>("Vector3")
                           .def(luabind::constructor<>())
                           .def(luabind::constructor<float, float, float>())
                           .def_readwrite("x", &Vector3::x)
                           .def_readwrite("y", &Vector3::y)
                           .def_readwrite("z", &Vector3::z),
                       luabind::class_<Vector2>("Vector2")
                           .def(luabind::constructor<>())
                           .def(luabind::constructor<float, float>())
                           .def_readwrite("x", &Vector2::x)
                           .def_readwrite("y", &Vector2::y),
                       luabind::def("LuaMessage", &LuaMessage), luabind::def("LogMessage", &LogMessage),
                       luabind::def("CRandom", &CRandom)];
    // These are registered outside luabind so that each closure can carry the desktop pointer as
    // its upvalue.
    RegisterDesktopFunction(L, desktop, GetDesktopWindowSize, "GetDesktopWindowSize");
    RegisterDesktopFunction(L, desktop, GetScreenSize, "GetScreenSize");
    return 0;
}
