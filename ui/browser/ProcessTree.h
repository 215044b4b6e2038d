#pragma once
#include <sys/types.h>

#include <vector>

/// The processes below a process and the threads of one, from /proc.
class ProcessTree
{
public:
    /// Every process pid started, and every one those started, and so on.
    static std::vector<pid_t> Below(pid_t pid);
    /// The threads of a process (its own id among them); empty when it is gone.
    static std::vector<pid_t> Threads(pid_t pid);
};
