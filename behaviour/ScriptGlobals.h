#pragma once
#include <string>

struct lua_State;
class ScriptDesktop;

/// Registers Vector3, Vector2 and the global functions scripts may call (GetDesktopWindowSize,
/// GetScreenSize, LuaMessage, LogMessage, CRandom). The desktop must outlive the interpreter; a null
/// desktop answers with zero sizes. Returns 0, or kScriptNoInterpreter without an interpreter.
int RegisterScriptGlobals(lua_State* L, ScriptDesktop* desktop);

/// low + r mod (high - low + 1), r drawn from the 15-bit random source; the bounds are taken in
/// either order.
int CRandom(int low, int high);
void LuaMessage(const std::string& text, const std::string& caption);
void LogMessage(int level, const std::string& text);
