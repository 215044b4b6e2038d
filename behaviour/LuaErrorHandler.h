#pragma once
#include <string>

struct lua_State;

/// The error function of every protected call the host makes: turns the message into
/// "source:line(kind name) message", naming the function that raised it when it has a name.
int LuaErrorHandler(lua_State* L);

/// Writes: source ':' line '"' message '"' and a newline to the standard error stream.
void PrintScriptError(const std::string& message, const std::string& source, int line);

/// Runs a piece of Lua text as a chunk named by the text itself. A load or run error is thrown as a
/// std::string holding the error message, after the stack has been restored.
void DoString(lua_State* L, const std::string& text);

/// Makes the standard streams unbuffered so the behaviour's console lines show at once.
void OpenDebugConsole();
