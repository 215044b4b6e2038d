#include "ui/guide/TaskScriptState.h"

#include <lua.hpp>

#include <cstdlib>

namespace
{
// The count hook runs every kHookStep instructions.
constexpr int kHookStep = 1000;

void* LimitedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize)
{
    auto* budget = static_cast<TaskScriptState::Budget*>(ud);
    const size_t old = ptr ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(ptr);
        budget->used -= old;
        return nullptr;
    }
    if (newSize > old && budget->used - old + newSize > budget->memoryLimit)
        return nullptr; // Lua raises "not enough memory"
    void* grown = std::realloc(ptr, newSize);
    if (grown != nullptr)
        budget->used = budget->used - old + newSize;
    return grown;
}

void CountHook(lua_State* L, lua_Debug*)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    auto* budget = static_cast<TaskScriptState::Budget*>(ud);
    budget->instructions += kHookStep;
    if (budget->instructions > budget->instructionLimit)
    {
        // From now on every instruction fails, so a pcall in the text cannot catch the error and go on.
        lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "task script exceeds its instruction limit");
    }
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}
} // namespace

TaskScriptState::TaskScriptState(long instructionLimit, std::size_t memoryLimit)
{
    budget_.instructionLimit = instructionLimit;
    budget_.memoryLimit = memoryLimit;
}

TaskScriptState::~TaskScriptState()
{
    Close();
}

bool TaskScriptState::Open()
{
    Close();
    budget_.used = 0;
    budget_.instructions = 0;
    state_ = lua_newstate(LimitedAlloc, &budget_);
    if (state_ == nullptr)
        return false;
    OpenLibrary(state_, "_G", luaopen_base);
    OpenLibrary(state_, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(state_, LUA_TABLIBNAME, luaopen_table);
    // The base library can still reach code and files through these; a task text needs none of them.
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require"})
    {
        lua_pushnil(state_);
        lua_setglobal(state_, name);
    }
    lua_sethook(state_, CountHook, LUA_MASKCOUNT, kHookStep);
    return true;
}

void TaskScriptState::Close()
{
    if (state_ != nullptr)
    {
        lua_close(state_);
        state_ = nullptr;
    }
}

bool TaskScriptState::RunString(const std::string& text, std::string& error)
{
    if (state_ == nullptr)
    {
        error = "no task script state";
        return false;
    }
    budget_.instructions = 0;
    // Text mode only: a precompiled chunk could break the interpreter.
    int rc = luaL_loadbufferx(state_, text.data(), text.size(), "=task", "t");
    if (rc == LUA_OK)
        rc = lua_pcall(state_, 0, 0, 0);
    if (rc == LUA_OK)
        return true;
    const char* message = lua_tostring(state_, -1);
    error = message ? message : "task script error";
    lua_pop(state_, 1);
    return false;
}
