/*
 * Runs the pet scripts' "update_dog" on a pet and its record, reporting a script failure as text.
 * Also decides whether a global name is bound to a function written in Lua. Both work on the
 * interpreter the caller passes in and leave its stack as they found it on failure.
 */
#include "app/net/NetScriptCalls.h"

#include <luabind/luabind.hpp>

#include <cctype>

namespace NetScriptCalls
{
bool CallUpdateDog(lua_State* L, const luabind::object& pet, PetDog* record, std::string& error)
{
    if (L == nullptr)
    {
        error = "no interpreter";
        return false;
    }
    // The stack height is saved so that a failed call, which can leave its error message on the
    // stack, is unwound back to it at the end.
    const int top = lua_gettop(L);
    try
    {
        luabind::call_function<void>(L, "update_dog", pet, record);
        return true;
    }
    catch (const luabind::error& e)
    {
        const char* text = lua_tostring(e.state(), -1);
        error = text ? text : e.what();
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    lua_settop(L, top);
    return false;
}

bool IsScriptDefinedFunction(lua_State* L, const std::string& name)
{
    if (L == nullptr || name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    // The globals table is fetched from the registry and read raw, so no metamethod runs and a
    // name that only a metamethod would supply does not count.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    const bool isLua = lua_type(L, -1) == LUA_TFUNCTION && !lua_iscfunction(L, -1);
    lua_pop(L, 2);
    return isLua;
}
} // namespace NetScriptCalls
