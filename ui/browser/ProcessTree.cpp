/*
 * Lists a process's threads from its /proc task folder, and finds every process below it by
 * reading each thread's children file. Below calls Threads for each process it reaches, depth
 * first.
 */
#include "ui/browser/ProcessTree.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>

std::vector<pid_t> ProcessTree::Threads(pid_t pid)
{
    std::vector<pid_t> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* tasks = ::opendir(folder.c_str()))
    {
        // Entries that are not numbers give atoi zero and are skipped.
        while (const dirent* entry = ::readdir(tasks))
            if (const pid_t tid = std::atoi(entry->d_name); tid > 0)
                threads.push_back(tid);
        ::closedir(tasks);
    }
    return threads;
}

std::vector<pid_t> ProcessTree::Below(pid_t pid)
{
    std::vector<pid_t> below;
    std::vector<pid_t> open{pid};
    while (!open.empty())
    {
        const pid_t parent = open.back();
        open.pop_back();
        // Each thread knows the processes it started.
        for (const pid_t tid : Threads(parent))
        {
            std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(tid) + "/children");
            for (pid_t child = 0; list >> child;)
            {
                // The start pid itself is never listed. A process that is gone meanwhile has no
                // file and adds nothing.
                below.push_back(child);
                open.push_back(child);
            }
        }
    }
    return below;
}
