#pragma once
#include <cstddef>
#include <string>

struct lua_State;

/// The Lua state a guide task's text runs in. The text comes from the server, so the state is a sandbox: the
/// base functions without those that load code or files, plus the string and table libraries; no os, io,
/// package or debug. A run is bounded in instructions and in memory, so an endless or greedy text is stopped
/// with an error instead of holding up the client.
class TaskScriptState
{
public:
    static constexpr long kDefaultInstructionLimit = 2000000;
    static constexpr std::size_t kDefaultMemoryLimit = 16u * 1024u * 1024u;

    explicit TaskScriptState(long instructionLimit = kDefaultInstructionLimit,
                             std::size_t memoryLimit = kDefaultMemoryLimit);
    ~TaskScriptState();
    TaskScriptState(const TaskScriptState&) = delete;
    TaskScriptState& operator=(const TaskScriptState&) = delete;

    /// Opens a fresh state (closing an open one first). False when Lua could not create one.
    bool Open();
    void Close();
    /// Compiles and runs the text. False with the error text when it does not compile, fails, or exceeds a limit.
    bool RunString(const std::string& text, std::string& error);
    lua_State* GetState() const { return state_; }

    // Used by the allocator and the count hook, which Lua calls with plain function pointers.
    struct Budget
    {
        std::size_t used = 0;
        std::size_t memoryLimit = 0;
        long instructions = 0;
        long instructionLimit = 0;
    };

private:
    lua_State* state_ = nullptr;
    Budget budget_;
};
