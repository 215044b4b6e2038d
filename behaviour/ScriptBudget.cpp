#include "behaviour/ScriptBudget.h"

#include <lua.hpp>

namespace
{
/// Instructions between two looks of the hook; small enough to stop a loop promptly, large enough to cost
/// nothing measurable.
constexpr int kStep = 1000;
/// The registry key under which an interpreter keeps its budget.
const char kRegistryKey = 0;
} // namespace

void ScriptBudget::Install(lua_State* L)
{
    L_ = L;
    depth_ = 0;
    Refill();
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
    lua_sethook(L, &ScriptBudget::Hook, LUA_MASKCOUNT, kStep);
}

ScriptBudget* ScriptBudget::Of(lua_State* L)
{
    if (L == nullptr)
        return nullptr;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
    auto* budget = static_cast<ScriptBudget*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return budget;
}

void ScriptBudget::Refill()
{
    stepsLeft_ = instructions_ / kStep + 1;
    if (spent_ && L_ != nullptr)
        lua_sethook(L_, &ScriptBudget::Hook, LUA_MASKCOUNT, kStep);
    spent_ = false;
}

void ScriptBudget::Hook(lua_State* L, lua_Debug* /*ar*/)
{
    ScriptBudget* budget = Of(L);
    if (budget == nullptr || --budget->stepsLeft_ > 0)
        return;
    if (!budget->spent_)
    {
        // From now on every instruction raises the error, until the client's call has returned.
        budget->spent_ = true;
        lua_sethook(L, &ScriptBudget::Hook, LUA_MASKCOUNT, 1);
    }
    const std::string function = budget->function_.empty() ? std::string("a script") : budget->function_;
    luaL_error(L, "%s: %s ran more than %d instructions", kStoppedMarker, function.c_str(),
               static_cast<int>(budget->instructions_));
}

ScriptBudget::Scope::Scope(lua_State* L, const std::string& function) : budget_(Of(L))
{
    if (budget_ == nullptr)
        return;
    if (budget_->depth_++ == 0)
    {
        budget_->Refill();
        budget_->function_ = function;
    }
}

ScriptBudget::Scope::~Scope()
{
    if (budget_ == nullptr)
        return;
    if (--budget_->depth_ == 0)
    {
        // Calls that come without a scope of their own start from a full budget too.
        budget_->Refill();
        budget_->function_.clear();
    }
}

bool ScriptBudget::IsStopped(const std::string& error)
{
    return error.find(kStoppedMarker) != std::string::npos;
}
