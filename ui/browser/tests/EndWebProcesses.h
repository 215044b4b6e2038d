#pragma once
#include "ui/browser/ProcessTree.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace browsertest
{
/// The web engine's helpers (its zygote and the pages' processes) are children of the test program and share its
/// output. One that outlives the program keeps that output open, and the test run waits for it until the test's
/// time is up although every test passed. Once the tests are done the application is deleted, which shuts the
/// engine down in order while its threads still run (left to the program's exit, the engine's threads met the
/// statics being destroyed and the program crashed now and then after every test had passed); helpers still
/// there after that are asked to end and then ended for certain.
class EndWebProcessesAtExit : public testing::Environment
{
public:
    void TearDown() override
    {
        delete QCoreApplication::instance();
        std::vector<pid_t> helpers;
        for (const pid_t pid : ProcessTree::Below(::getpid()))
            if (Name(pid).rfind("QtWebEngineProc", 0) == 0)
                helpers.push_back(pid);
        for (const pid_t pid : helpers)
            ::kill(pid, SIGTERM);
        for (int waited = 0; waited < 3000 && Running(helpers); waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const pid_t pid : helpers)
            if (Alive(pid))
                ::kill(pid, SIGKILL);
    }

private:
    static std::string Name(pid_t pid)
    {
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
        return name;
    }
    /// Gone, or ended and only waiting for its parent to collect it.
    static bool Alive(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return false;
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' &&
               line[close + 2] != 'X';
    }
    static bool Running(const std::vector<pid_t>& pids)
    {
        for (const pid_t pid : pids)
            if (Alive(pid))
                return true;
        return false;
    }
};

inline testing::Environment* const endWebProcessesAtExit =
    testing::AddGlobalTestEnvironment(new EndWebProcessesAtExit);
} // namespace browsertest
