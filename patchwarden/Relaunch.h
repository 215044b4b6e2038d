#pragma once
#include "platform/ProcessStarter.h"

#include <string>
#include <vector>

namespace hl
{
/// The two-process start: the program copies itself to "update.dat" and runs the copy, which waits for the first
/// process to end (so the program file itself is free to be replaced) before it goes on.
class Relaunch
{
public:
    static constexpr const char* kCopyName = "update.dat";

    /// Copies selfPath to currentDir/update.dat (replacing an older copy) and starts it with: the number of an
    /// inherited pidfd of this process, selfPath, the pass-through arguments and the relaunch marker.
    /// copyDir: where the copy goes when not the current directory (an install folder the user cannot write).
    static bool RelaunchFromCopy(const std::string& selfPath, const std::string& currentDir,
                                 const std::vector<std::string>& passThrough, IProcessStarter& starter,
                                 const std::string& copyDir = "");

    /// Waits until the process behind the pidfd with this number has ended, then closes it. Returns at once when
    /// the number is no pidfd of ours.
    static void WaitForParent(int fd);
    /// The number in a second stage's first argument; -1 when it holds none.
    static int ParentHandle(const std::vector<std::string>& passThrough);

    /// What the client gets of the second stage's pass-through: the user's arguments, without the handle and path.
    static std::vector<std::string> UserArguments(const std::vector<std::string>& passThrough);

    /// The running program's own file.
    static std::string SelfPath();
};
} // namespace hl
