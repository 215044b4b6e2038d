#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

/// The Lua state a guide task's text runs in. The text comes from the server, so the state is a sandbox: the
/// base functions without those that reach files or load precompiled code, the math, string and table
/// libraries, and of os only date, time, clock and difftime; no io, package, require or debug.
///
/// A run is bounded in instructions, in memory and in processor time (that of its thread, so a busy machine
/// does not cut a task short). The library functions are C code that the instruction count never interrupts,
/// so each one is checked against the time limit when it returns; pattern matching, which could backtrack
/// over a long subject for minutes in one call, runs in a matcher of our own that counts its steps and looks
/// at the time limit as it goes (TaskPatternMatcher), and repeating an empty string is answered at once.
/// Finalizers (__gc) are refused: Lua runs them with the hooks off.
class TaskScriptState
{
public:
    static constexpr long kDefaultInstructionLimit = 2000000;
    static constexpr std::size_t kDefaultMemoryLimit = 16u * 1024u * 1024u;
    static constexpr int kDefaultTimeLimitMs = 500;
    /// More steps than a guide task ever has: a longer table is refused.
    static constexpr std::size_t kMaxSteps = 256;
    /// The texts of all steps together.
    static constexpr std::size_t kMaxStepBytes = 1024u * 1024u;

    explicit TaskScriptState(long instructionLimit = kDefaultInstructionLimit,
                             std::size_t memoryLimit = kDefaultMemoryLimit, int timeLimitMs = kDefaultTimeLimitMs);
    ~TaskScriptState();
    TaskScriptState(const TaskScriptState&) = delete;
    TaskScriptState& operator=(const TaskScriptState&) = delete;

    /// Opens a fresh state (closing an open one first). False when Lua could not create one.
    bool Open();
    void Close();
    /// Compiles and runs the text. False with the error text when it does not compile, fails, or exceeds a limit.
    bool RunString(const std::string& text, std::string& error);
    /// The texts of the string and number entries of the global table "task", in order (other entries have
    /// no text and are left out). False with the reason when there is no such table or it is too big.
    bool ReadStepTexts(std::vector<std::string>& texts, std::string& error);
    lua_State* GetState() const { return state_; }

    // Used by the allocator, the count hook and the guarded library functions, which Lua calls with plain
    // function pointers.
    struct Budget
    {
        std::size_t used = 0;
        std::size_t memoryLimit = 0;
        long instructions = 0;
        long instructionLimit = 0;
        std::int64_t deadlineNs = 0; ///< in processor time of the running thread
    };

private:
    lua_State* state_ = nullptr;
    Budget budget_;
    std::int64_t timeLimitNs_;
};
