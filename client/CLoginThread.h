#pragma once
#include "ui/ILoginWorker.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CMessageSystem;
class CNetImpl;

/// The login dialog's login thread: connects to the pet server (four tries, 5 s apart) and logs in. It
/// changes neither the settings nor any window: its outcome waits for the login dialog, which applies it
/// on the user-interface thread.
class CLoginThread : public ILoginWorker
{
public:
    static constexpr int kConnectTries = 4;
    static constexpr unsigned kRetryDelayMs = 5000;

    /// Both outlive this object; the bus takes the thread's log lines.
    CLoginThread(CNetImpl& net, CMessageSystem& bus);
    /// Cuts a wait between connection tries short and waits for the running login to end.
    ~CLoginThread() override;
    CLoginThread(const CLoginThread&) = delete;
    CLoginThread& operator=(const CLoginThread&) = delete;

    /// Starts a login. `typed` says that the password is the text the user typed (it is sent as its double
    /// digest); otherwise it already is the stored digest. False, and nothing happens, while an earlier
    /// login still runs.
    bool Start(const LoginRequest& request) override;
    bool IsRunning() const override { return running_; }
    std::optional<LoginOutcome> TakeOutcome() override;
    /// Waits until the running login (if any) has ended.
    void Wait();

private:
    LoginOutcome Run(const LoginRequest& request);
    bool ConnectWithRetries(const LoginRequest& request);
    /// Sleeps through the clock service in short steps, so that the destructor need not wait long.
    void Pause(unsigned ms);

    CNetImpl& net_;
    CMessageSystem& bus_;

    std::mutex threadMutex_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::mutex outcomeMutex_;
    std::optional<LoginOutcome> outcome_;
};
