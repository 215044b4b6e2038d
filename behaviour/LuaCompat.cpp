/*
 * Runs a small Lua chunk that defines Lua 5.1 globals from their 5.2 counterparts, leaving the
 * stack as it was found.
 */
#include "behaviour/LuaCompat.h"

#include <lua.hpp>

#include <cstring>

namespace
{
// Each line assigns only when the name is missing, so existing functions are kept.
const char* const kCompatibilityChunk = R"lua(
unpack = unpack or table.unpack
loadstring = loadstring or load
table.getn = table.getn or function(t) return #t end
math.mod = math.mod or math.fmod
string.gfind = string.gfind or string.gmatch
)lua";
}

void OpenLua51Compatibility(lua_State* L)
{
    const int top = lua_gettop(L);
    // A chunk that fails to load or raises an error is ignored; settop drops any error message.
    if (luaL_loadbuffer(L, kCompatibilityChunk, std::strlen(kCompatibilityChunk), "=compatibility") == LUA_OK)
        lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
}
