#pragma once
#include "patchwarden/ClientProcess.h"
#include "patchwarden/CommandLine.h"
#include "patchwarden/DeferredUpdateView.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/updater/ServerLine.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hl
{
class MailslotReader;

/// The second stage's work that needs no window: it waits for the first stage, opens the mailslot and starts the
/// content update at once, so that the update (and, with the content up to date, the client) runs while the
/// windows' libraries are still loading. The windows join it later through View() and ProvideMessageBox().
class SecondStageStart
{
public:
    SecondStageStart(std::string installRoot, CommandLine line);
    /// Waits for the update worker.
    ~SecondStageStart();
    SecondStageStart(const SecondStageStart&) = delete;
    SecondStageStart& operator=(const SecondStageStart&) = delete;

    /// Waits for the first stage, opens the mailslot and, when UpdateServer.txt gives a line, starts the update.
    void Begin();
    /// Reads UpdateServer.txt again (after the server chooser wrote it) and starts the update.
    void StartUpdate();
    /// True when Begin found a server line (otherwise the chooser runs first).
    bool HasServerLine() const { return hasServerLine_; }
    bool UpdateStarted() const { return updateStarted_; }

    /// Starts the client with the user's arguments (when the update window leaves the start to the caller); a
    /// failure is shown in box and remembered.
    bool Launch(IMessageBox& box);
    /// The box the worker's launch shows a failure in; until one is given, that launch waits for it.
    void ProvideMessageBox(IMessageBox* box);
    /// Waits until the update worker has ended.
    void JoinWorker();
    /// Without windows (their library could not be loaded): finishes the update, starts the client when the
    /// update did not and waits for its "opened" or its end.
    void FinishWithoutWindows();

    const std::string& Root() const { return root_; }
    const CommandLine& Line() const { return line_; }
    MailslotReader* Slot() const { return slot_.get(); }
    DeferredUpdateView& View() { return view_; }
    ClientProcess& Client() { return client_; }
    IClock& Clock() { return clock_; }
    bool WorkerDone() const { return workerDone_.load(); }
    /// The update failed in a way the window shows (not the user's cancel).
    bool WorkerFailed() const { return workerFailed_.load(); }
    bool LaunchFailed() const { return launchFailed_.load(); }

    /// Starts the update worker's thread; replaceable so that a failure to make one can be tried.
    std::function<std::thread(std::function<void()>)> startThread = [](std::function<void()> run)
    { return std::thread(std::move(run)); };

private:
    class WaitingBox;
    /// The update worker's start of the client: the launch marker alone.
    bool LaunchFromWorker();

    std::string root_;
    CommandLine line_;
    std::vector<std::string> clientArgs_;
    SystemClock clock_;
    ClientProcess client_;
    std::unique_ptr<MailslotReader> slot_;
    ServerLine server_;
    bool hasServerLine_ = false;
    bool updateStarted_ = false;
    DeferredUpdateView view_;
    std::unique_ptr<WaitingBox> waitingBox_;
    std::atomic<bool> launchFailed_{false};
    std::atomic<bool> workerDone_{true};
    std::atomic<bool> workerFailed_{false};
    std::thread worker_;
};
} // namespace hl
