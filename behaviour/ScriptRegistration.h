#pragma once
struct lua_State;
class ScriptDesktop;

/// What every registration returns when it has no interpreter to register into.
constexpr int kScriptNoInterpreter = static_cast<int>(0x80000001u);

/// Registers everything the client offers its scripts, in the fixed order the scripts rely on
/// (vectors and globals, the dog, the behaviour types, the pet records, the toy). Returns the number
/// of steps that did not register.
int RegisterAllScriptBindings(lua_State* L, ScriptDesktop* desktop);

/// The class "PrettyDog" with its twelve script methods (no constructor: scripts receive the one dog).
/// 0, or kScriptNoInterpreter without an interpreter.
int RegisterPrettyDog(lua_State* L);
using ScriptRegistrationStep = int (*)(lua_State*);
/// The pet records belong to the network client, which installs its registration at start-up.
void SetPetRecordRegistration(ScriptRegistrationStep step);
/// The installed pet-record registration; kScriptNoInterpreter without an interpreter or before one
/// was installed.
int RegisterInstalledPetRecords(lua_State* L);
