#pragma once
#include "platform/tetherline/PetDog.h"

#include <luabind/object.hpp>

#include <string>

struct lua_State;

/// The network client's calls into the pet's scripts, for the host that owns the interpreter.
namespace NetScriptCalls
{
/// Calls "update_dog"(pet, record); false with the script's error text.
bool CallUpdateDog(lua_State* L, const luabind::object& pet, PetDog* record, std::string& error);
/// True when `name` is a plain global name bound to a function written in Lua: the server may call the
/// content scripts' functions but none of the interpreter's own (all of which are C functions).
bool IsScriptDefinedFunction(lua_State* L, const std::string& name);
} // namespace NetScriptCalls
