/*
 * Formats the messages of failed Lua calls and runs Lua text for the host. LuaErrorHandler is the
 * message handler for the host's protected calls and prefixes the message with the place that
 * raised it. DoString uses the pass-through handler instead, so the message it throws carries no
 * added prefix.
 */
#include "behaviour/LuaErrorHandler.h"

#include <lua.hpp>

#include <cstdio>
#include <iostream>

namespace
{
// Drops anything above the error object at index 1 and returns that object, so lua_pcall hands it
// on exactly as raised.
int ReturnMessageUnchanged(lua_State* L)
{
    lua_settop(L, 1);
    return 1;
}

// lua_tostring accepts strings and numbers; any other error object, such as a table, yields
// "(error object is a table value)".
std::string MessageText(lua_State* L, int index)
{
    const char* text = lua_tostring(L, index);
    if (text != nullptr)
        return text;
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}
} // namespace

int LuaErrorHandler(lua_State* L)
{
    lua_Debug frame;
    // With no script frame to name (an error raised before any function ran, such as calling a
    // missing global) the message is passed on as it stands rather than lost.
    if (lua_getstack(L, 1, &frame) == 0 || lua_getinfo(L, "Sln", &frame) == 0)
        return ReturnMessageUnchanged(L);

    std::string text = std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
    if (frame.name != nullptr)
        text += std::string("(") + frame.namewhat + " " + frame.name + ")";
    text += " " + MessageText(L, 1);
    lua_pushstring(L, text.c_str());
    return 1;
}

void PrintScriptError(const std::string& message, const std::string& source, int line)
{
    std::cerr << source << ':' << line << '"' << message << '"' << '\n';
}

void DoString(lua_State* L, const std::string& text)
{
    // Both exits cut the stack back to this height, so no handler, chunk or error object is left
    // behind.
    const int top = lua_gettop(L);
    lua_pushcfunction(L, ReturnMessageUnchanged);
    const int handler = lua_gettop(L);
    // The text doubles as the chunk name, so error positions quote the code itself.
    int status = luaL_loadbuffer(L, text.data(), text.size(), text.c_str());
    if (status == LUA_OK)
        status = lua_pcall(L, 0, 0, handler);
    if (status != LUA_OK)
    {
        std::string message = MessageText(L, -1);
        lua_settop(L, top);
        // The throw is a std::string, so a catch of std::exception does not see it.
        throw message;
    }
    lua_settop(L, top);
}

void OpenDebugConsole()
{
    // Each write now reaches the console at once instead of waiting for a buffer to fill.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
}
