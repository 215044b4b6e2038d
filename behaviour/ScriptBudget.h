#pragma once
#include <string>

struct lua_State;

/// The instruction budget of every call from the client into content Lua. A count hook on the interpreter
/// counts instructions in steps; a call that uses up its budget is ended with a Lua error that names the
/// function the client called and where the script was, so a script that loops forever cannot freeze the
/// pet. Nested calls (a script calling back into the client, which calls a script again) share the budget of
/// the outermost call. Once the budget is spent the error is raised at every instruction, so a script's own
/// pcall cannot swallow it and loop on.
class ScriptBudget
{
public:
    /// Instructions a call may run: a few tenths of a second of Lua on a desktop processor.
    static constexpr long kDefaultInstructions = 50000000;
    /// The marker at the start of the error text, by which callers recognise a stopped call.
    static constexpr const char* kStoppedMarker = "script stopped";

    /// Installs the count hook on the interpreter; the budget object must outlive it.
    void Install(lua_State* L);
    void SetInstructions(long instructions) { instructions_ = instructions; }
    long Instructions() const { return instructions_; }

    /// One call into the scripts. The outermost scope refills the budget and names the function.
    class Scope
    {
    public:
        Scope(lua_State* L, const std::string& function);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ScriptBudget* budget_;
    };

    /// True when an error text says a call was stopped for running too long.
    static bool IsStopped(const std::string& error);

private:
    static ScriptBudget* Of(lua_State* L);
    static void Hook(lua_State* L, struct lua_Debug* ar);
    void Refill();

    lua_State* L_ = nullptr;
    long instructions_ = kDefaultInstructions;
    long stepsLeft_ = 0;
    int depth_ = 0;
    bool spent_ = false;
    std::string function_;
};
