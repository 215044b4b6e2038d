#pragma once
#include "platform/ProcessStarter.h"

#include <atomic>
#include <optional>
#include <sys/types.h>

namespace hl
{
/// Starts the client and keeps its process id, so the waiting launcher learns when the client ended before it said
/// "opened" (it could not load, or crashed at once) instead of waiting for a signal that never comes.
class ClientProcess : public IProcessStarter
{
public:
    /// Starts program in workDir (posix_spawn, no shell); false when it could not be started.
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) override;

    /// True once a start succeeded.
    bool Started() const { return pid_.load() > 0; }
    /// The exit status once the started process has ended (a signal counts as 128 + its number); empty while it runs
    /// or when none was started. Safe to call from any thread.
    std::optional<int> Ended();

    /// Names a file that each start writes the client's process id into (for a start script that follows the
    /// client it started, whatever other clients run).
    static constexpr const char* kPidFileVariable = "TUMBLEKIN_CLIENT_PID_FILE";

private:
    static void WritePidFile(pid_t pid);

    std::atomic<pid_t> pid_{0};
    std::atomic<int> status_{-1};
};
} // namespace hl
