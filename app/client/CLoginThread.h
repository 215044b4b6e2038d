#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CMessageSystem;
class CNetImpl;
class CSystem;
class CSystemSetting;

/// The login dialog's login thread: connects to the pet server (four tries, 5 s apart), logs in, tells the
/// user why a login failed and keeps the account in the settings when it succeeded.
///
/// One login runs at a time, on its own thread. It touches the settings only under their mutex and
/// reaches the render thread only through the network client, the main window's message queue and the
/// message-box service.
class CLoginThread
{
public:
    static constexpr int kConnectTries = 4;
    static constexpr unsigned kRetryDelayMs = 5000;

    /// All four outlive this object; the bus takes the thread's log lines.
    CLoginThread(CNetImpl& net, CSystemSetting& settings, CSystem& system, CMessageSystem& bus);
    /// Cuts a wait between connection tries short and waits for the running login to end.
    ~CLoginThread();
    CLoginThread(const CLoginThread&) = delete;
    CLoginThread& operator=(const CLoginThread&) = delete;

    /// Starts a login as `user`. `typed` says that `password` is the text the user typed (it is sent as
    /// its double digest); otherwise it already is the stored digest. False, and nothing happens, while
    /// an earlier login still runs.
    bool Start(const std::string& user, const std::string& password, bool typed);
    bool IsRunning() const { return running_; }
    /// Waits until the running login (if any) has ended.
    void Wait();

    /// The text shown for a refused login, or null when the result has none.
    static const char* ResultText(int result);

private:
    void Run(const std::string& user, std::string password, bool typed);
    bool ConnectWithRetries();
    /// Sleeps through the clock service in short steps, so that the destructor need not wait long.
    void Pause(unsigned ms);
    void KeepAccount(const std::string& user, const std::string& digest);
    void Tell(const char* text);

    CNetImpl& net_;
    CSystemSetting& settings_;
    CSystem& system_;
    CMessageSystem& bus_;

    std::mutex threadMutex_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
};
