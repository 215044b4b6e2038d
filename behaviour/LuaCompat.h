#pragma once
struct lua_State;

/// Gives a Lua 5.2 interpreter the Lua 5.1 functions the behaviour scripts were written against
/// (table.getn, math.mod, string.gfind, unpack, loadstring) where the standard libraries lack them.
/// Run after the standard libraries are open.
void OpenLua51Compatibility(lua_State* L);
