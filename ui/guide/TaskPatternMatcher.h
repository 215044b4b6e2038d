#pragma once
struct lua_State;

/// string.find, string.match, string.gmatch and string.gsub for the guide tasks' sandbox. They take Lua's
/// pattern language and give Lua's results, but the matcher counts its steps: a call that backtracks past its
/// budget (a quantifier before a final "$" over a long subject, nested quantifiers that fail at the end, ...)
/// ends with the error "pattern too costly" instead of holding the frame, and the time limit of the task is
/// looked at while the matcher runs, not only after the call. The budget grows with the subject, so a pattern
/// that passes over the subject a few times is answered however long the subject; a plain search needs none.
class TaskPatternMatcher
{
public:
    /// What a call may cost: matcher steps (a few nanoseconds each) on an empty subject, to which each byte of
    /// the subject adds a few, and the task's time check, called every few thousand steps; it raises a Lua
    /// error when the task's time is up.
    struct Limits
    {
        long maxSteps;
        void (*checkTime)(lua_State* L);
    };

    /// Sets find, match, gmatch and gsub in the table on top of the stack. `limits` must outlive the state.
    static void Install(lua_State* L, const Limits* limits);
};
