#pragma once
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace renewhand::test
{
/// A local server the test starts (argument vector, no shell) and stops: its standard input stays open until
/// the object goes, its output is collected line by line, and the port it announces is picked out of it.
class ServerProcess
{
public:
    /// portMarker: the text after which the announced port follows ("127.0.0.1:"). Waits up to 20 s for it.
    ServerProcess(const std::vector<std::string>& argv, const std::string& portMarker);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    /// Every line written so far.
    std::vector<std::string> Lines();

private:
    void ReadOutput();

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

/// The jump-link stand-in serving versionList as the version list.
std::vector<std::string> JumpLinkStandinArgs(const std::string& versionListFile);
/// pyftpdlib serving folder anonymously.
std::vector<std::string> FtpServerArgs(const std::string& folder);
} // namespace renewhand::test
