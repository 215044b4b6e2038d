#pragma once
struct lua_State;
class ScriptDesktop;

/// What every registration returns when it has no interpreter to register into.
constexpr int kScriptNoInterpreter = static_cast<int>(0x80000001u);

/// Registers everything the client offers its scripts, in the fixed order the scripts rely on
/// (vectors and globals, the dog, the behaviour types, the pet records, the toy). Returns the number
/// of steps that did not register.
int RegisterAllScriptBindings(lua_State* L, ScriptDesktop* desktop);

/// Steps whose classes live elsewhere in the client and are not linked into this library yet: each
/// returns kScriptNoInterpreter until its class is there.
int RegisterPrettyDog(lua_State* L);
int RegisterPetRecords(lua_State* L);
