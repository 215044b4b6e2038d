#pragma once
#include <string>
#include <vector>

namespace hl
{
/// Starts programs (CreateProcess/ShellExecute on a program) with an argument vector, never through a shell.
class IProcessStarter
{
public:
    virtual ~IProcessStarter() = default;
    /// program: a path (relative paths are taken from workDir when it is set); args exclude argv[0].
    /// Returns false when the program could not be started. Does not wait for it.
    virtual bool start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir) = 0;
};

/// posix_spawn, with the working directory changed in the child.
class PosixProcessStarter : public IProcessStarter
{
public:
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) override;
};

/// Records every start for tests; answers with `succeed`.
class RecordingProcessStarter : public IProcessStarter
{
public:
    struct Call
    {
        std::string program;
        std::vector<std::string> args;
        std::string workDir;
    };
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) override
    {
        calls.push_back({program, args, workDir});
        return succeed;
    }
    std::vector<Call> calls;
    bool succeed = true;
};
} // namespace hl
