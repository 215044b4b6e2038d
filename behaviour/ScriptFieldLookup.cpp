#include "behaviour/ScriptFieldLookup.h"

#include <luabind/luabind.hpp>

namespace
{
/// value[key], run under lua_pcall so a value that cannot be indexed raises a catchable error.
int IndexValue(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}
} // namespace

luabind::object GetScriptField(const luabind::object& value, const std::string& key)
{
    lua_State* L = value.interpreter();
    if (L == nullptr)
        return luabind::object();
    const int top = lua_gettop(L);
    lua_pushcfunction(L, IndexValue);
    value.push(L);
    lua_pushlstring(L, key.data(), key.size());
    if (lua_pcall(L, 2, 1, 0) != LUA_OK)
    {
        lua_settop(L, top);
        lua_pushnil(L);
    }
    luabind::object field(luabind::from_stack(L, -1));
    lua_settop(L, top);
    return field;
}

std::string GetScriptFieldText(const luabind::object& value, const std::string& key)
{
    const luabind::object field = GetScriptField(value, key);
    const int type = luabind::type(field);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string();
    lua_State* L = field.interpreter();
    field.push(L);
    std::string text = lua_tostring(L, -1); // numbers become their text on this copy only
    lua_pop(L, 1);
    return text;
}
