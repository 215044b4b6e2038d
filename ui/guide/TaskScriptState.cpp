#include "ui/guide/TaskScriptState.h"

#include "ui/guide/TaskPatternMatcher.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Functions that raise Lua errors (luaL_error, lua_call) leave them by longjmp: the ones below keep no object
// with a destructor alive across such a call.

namespace
{
using Budget = TaskScriptState::Budget;

// The count hook runs every kHookStep instructions; a single instruction can copy a string of several
// megabytes, so the step stays small enough that the time limit is seen soon after it passes.
constexpr int kHookStep = 100;
// Headroom for reading the table after a text that ran out of memory.
constexpr std::size_t kReadHeadroom = 1024u * 1024u;
// What one pattern call may cost, in matcher steps (each a few nanoseconds): a few hundredths of a second, so
// that a costly pattern holds a frame no longer than a busy machine does anyway.
constexpr long kMaxMatchSteps = 2000000;

Budget* BudgetOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<Budget*>(ud);
}

void* LimitedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize)
{
    auto* budget = static_cast<Budget*>(ud);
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

void CountHook(lua_State* L, lua_Debug*);

// From now on every instruction fails, so a pcall in the text cannot catch the error and go on.
[[noreturn]] void Exhausted(lua_State* L, const char* what)
{
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "task script exceeds its %s limit", what);
    std::abort(); // luaL_error does not return
}

std::int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void CheckTime(lua_State* L)
{
    if (ThreadCpuNs() > BudgetOf(L)->deadlineNs)
        Exhausted(L, "time");
}

const TaskPatternMatcher::Limits kPatternLimits = {kMaxMatchSteps, CheckTime};

void CountHook(lua_State* L, lua_Debug*)
{
    Budget* budget = BudgetOf(L);
    budget->instructions += kHookStep;
    if (budget->instructions > budget->instructionLimit)
        Exhausted(L, "instruction");
    CheckTime(L);
}

// ---- The guarded library functions ----------------------------------------------------------------------------

enum GuardKind
{
    kAfterCall = 0,    ///< only the time check after the call
    kRepeat = 1,       ///< rep
    kSetMetatable = 2, ///< setmetatable: no finalizers
};

int Guarded(lua_State* L);

void PushGuarded(lua_State* L, int functionIndex, GuardKind kind)
{
    lua_pushvalue(L, functionIndex);
    lua_pushinteger(L, kind);
    lua_pushcclosure(L, Guarded, 2);
}

int Guarded(lua_State* L)
{
    const auto kind = static_cast<GuardKind>(lua_tointeger(L, lua_upvalueindex(2)));
    if (kind == kSetMetatable)
    {
        // Lua runs finalizers with the hooks off, so the limits could not stop one that loops.
        if (lua_type(L, 2) == LUA_TTABLE)
        {
            lua_pushliteral(L, "__gc");
            lua_rawget(L, 2);
            const bool finalizer = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (finalizer)
                luaL_error(L, "a task script may not set finalizers (__gc)");
        }
    }
    else if (kind == kRepeat)
    {
        // Repeating nothing gives nothing, but the library would still count to the repeat count.
        std::size_t text = 0;
        std::size_t separator = 0;
        luaL_checklstring(L, 1, &text);
        luaL_optlstring(L, 3, "", &separator);
        if (text + separator == 0)
        {
            lua_pushliteral(L, "");
            return 1;
        }
    }
    const int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    CheckTime(L);
    return lua_gettop(L);
}

GuardKind KindOf(const char* library, const char* name)
{
    struct Special
    {
        const char* library;
        const char* name;
        GuardKind kind;
    };
    static const Special specials[] = {
        {LUA_STRLIBNAME, "rep", kRepeat},
        {"_G", "setmetatable", kSetMetatable},
    };
    for (const Special& s : specials)
        if (std::strcmp(s.library, library) == 0 && std::strcmp(s.name, name) == 0)
            return s.kind;
    return kAfterCall;
}

// Replaces every C function of the table on top of the stack with its guarded form.
void GuardTable(lua_State* L, const char* library)
{
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
        {
            PushGuarded(L, lua_gettop(L), KindOf(library, lua_tostring(L, -2)));
            lua_pushvalue(L, -3);
            lua_insert(L, -2);
            lua_rawset(L, -5); // an existing key: allowed while traversing
        }
        lua_pop(L, 1);
    }
}

// ---- Opening the libraries --------------------------------------------------------------------------------------

// load, loadstring: texts only. A precompiled chunk is not checked by Lua and could break the interpreter.
int LoadText(lua_State* L)
{
    const int args = lua_gettop(L);
    if (args >= 3)
        lua_remove(L, 3);
    else
        lua_settop(L, 2);
    lua_pushliteral(L, "t");
    lua_insert(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args >= 4 ? 4 : 3, LUA_MULTRET);
    return lua_gettop(L);
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    GuardTable(L, name);
    lua_pop(L, 1);
}

// Of the os library only the clock and the calendar.
void OpenClock(lua_State* L)
{
    lua_pushcfunction(L, luaopen_os);
    lua_call(L, 0, 1);
    lua_createtable(L, 0, 4);
    for (const char* name : {"date", "time", "clock", "difftime"})
    {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    GuardTable(L, LUA_OSLIBNAME);
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_pop(L, 1);
}

int OpenSandbox(lua_State* L)
{
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    // The base library reaches files through these, and the console through print; a task needs none of them.
    for (const char* name : {"dofile", "loadfile", "require", "print"})
    {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "load");
    lua_pushcclosure(L, LoadText, 1);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "load");
    lua_setglobal(L, "loadstring");
    lua_pushglobaltable(L);
    GuardTable(L, "_G");
    lua_pop(L, 1);
    OpenLibrary(L, LUA_STRLIBNAME, luaopen_string);
    // The library's own matcher cannot be interrupted; these count their steps (strings' methods included:
    // the strings' metatable looks them up in this table).
    lua_getglobal(L, LUA_STRLIBNAME);
    TaskPatternMatcher::Install(L, &kPatternLimits);
    lua_pop(L, 1);
    OpenLibrary(L, LUA_TABLIBNAME, luaopen_table);
    OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math);
    OpenClock(L);
    return 0;
}

// ---- Reading the table ------------------------------------------------------------------------------------------

struct ReadContext
{
    std::vector<std::string>* texts = nullptr;
    const char* problem = nullptr;
};

// Raw access only: a metatable the text set on the globals or the table runs no code here.
int ReadTask(lua_State* L)
{
    auto* context = static_cast<ReadContext*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "task");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
    {
        context->problem = "the text defines no table \"task\"";
        return 0;
    }
    const std::size_t count = lua_rawlen(L, -1);
    if (count > TaskScriptState::kMaxSteps)
    {
        context->problem = "the table \"task\" has more steps than a task may have";
        return 0;
    }
    std::size_t bytes = 0;
    for (std::size_t i = 1; i <= count; ++i)
    {
        lua_rawgeti(L, -1, static_cast<int>(i));
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            bytes += length;
            if (bytes > TaskScriptState::kMaxStepBytes)
            {
                context->problem = "the steps of the table \"task\" are longer than a task may be";
                return 0;
            }
            context->texts->emplace_back(text, length);
        }
        lua_pop(L, 1);
    }
    return 0;
}
} // namespace

TaskScriptState::TaskScriptState(long instructionLimit, std::size_t memoryLimit, int timeLimitMs)
    : timeLimitNs_(static_cast<std::int64_t>(timeLimitMs) * 1000000)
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
    budget_.deadlineNs = ThreadCpuNs() + timeLimitNs_;
    state_ = lua_newstate(LimitedAlloc, &budget_);
    if (state_ == nullptr)
        return false;
    lua_pushcfunction(state_, OpenSandbox);
    if (lua_pcall(state_, 0, 0, 0) != LUA_OK)
    {
        Close();
        return false;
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
    budget_.deadlineNs = ThreadCpuNs() + timeLimitNs_;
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

bool TaskScriptState::ReadStepTexts(std::vector<std::string>& texts, std::string& error)
{
    texts.clear();
    if (state_ == nullptr)
    {
        error = "no task script state";
        return false;
    }
    ReadContext context;
    context.texts = &texts;
    const std::size_t limit = budget_.memoryLimit;
    budget_.memoryLimit = std::max(limit, budget_.used + kReadHeadroom);
    lua_pushcfunction(state_, ReadTask);
    lua_pushlightuserdata(state_, &context);
    const int rc = lua_pcall(state_, 1, 0, 0);
    budget_.memoryLimit = limit;
    if (rc != LUA_OK)
    {
        const char* message = lua_tostring(state_, -1);
        error = message ? message : "the table \"task\" cannot be read";
        lua_pop(state_, 1);
        texts.clear();
        return false;
    }
    if (context.problem != nullptr)
    {
        error = context.problem;
        texts.clear();
        return false;
    }
    return true;
}
