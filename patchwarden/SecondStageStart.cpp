#include "patchwarden/SecondStageStart.h"

#include "patchwarden/ClientStart.h"
#include "patchwarden/ContentSync.h"
#include "patchwarden/Relaunch.h"
#include "platform/Mailslot.h"
#include "platform/PetWindowNames.h"

#include <iostream>
#include <system_error>

namespace hl
{
/// Holds the worker's boxes (a failed start, files it could not bring) until the windows have a box to show them in.
class SecondStageStart::WaitingBox : public IMessageBox
{
public:
    int show(const std::string& text, const std::string& caption, unsigned flags) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        given_.wait(lock, [this] { return box_ != nullptr; });
        return box_->show(text, caption, flags);
    }
    void Provide(IMessageBox* box)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            box_ = box;
        }
        given_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable given_;
    IMessageBox* box_ = nullptr;
};

namespace
{
/// The failure box of a run without windows: the message goes to the error stream.
class LoggedBox : public IMessageBox
{
public:
    int show(const std::string& text, const std::string& caption, unsigned) override
    {
        std::cerr << "Patchwarden: " << caption << ": " << text << "\n";
        return IDOK;
    }
};
} // namespace

SecondStageStart::SecondStageStart(std::string installRoot, CommandLine line)
    : root_(std::move(installRoot)), line_(std::move(line)), clientArgs_(Relaunch::UserArguments(line_.passThrough)),
      waitingBox_(std::make_unique<WaitingBox>())
{
}

SecondStageStart::~SecondStageStart()
{
    JoinWorker();
}

void SecondStageStart::Begin()
{
    Relaunch::WaitForParent(Relaunch::ParentHandle(line_.passThrough));
    // Bound before the client can start, so that its "opened" is never lost.
    try
    {
        slot_ = std::make_unique<MailslotReader>(kTumblekinMailslot);
    }
    catch (const std::exception& error)
    {
        std::cerr << "Patchwarden: no mailslot: " << error.what() << "\n";
    }
    hasServerLine_ = ReadServerFile(server_, root_ + "/UpdateServer.txt", root_);
    if (hasServerLine_)
        StartUpdate();
}

void SecondStageStart::StartUpdate()
{
    if (updateStarted_)
        return;
    if (!hasServerLine_)
        ReadServerFile(server_, root_ + "/UpdateServer.txt", root_);
    updateStarted_ = true;
    workerDone_ = false;
    try
    {
        worker_ = startThread(
            [this]
            {
                ContentSync::Setup setup{server_, root_ + "/Content/", clock_, std::cerr,
                                         [this] { return LaunchFromWorker(); }};
                setup.box = waitingBox_.get();
                if (ContentSync(setup, view_).UpdateThread() == -1 && !view_.Cancelled())
                    workerFailed_ = true;
                workerDone_ = true;
            });
    }
    catch (const std::system_error& error)
    {
        // No update runs, and nothing will end the window by itself: it says why and waits for the user; the pet
        // then starts on the content it has, as after any failure the window showed.
        std::cerr << "Patchwarden: no update worker: " << error.what() << "\n";
        view_.SetStatusText("无法创建下载任务");
        view_.ShowFull();
        workerFailed_ = true;
        workerDone_ = true;
    }
}

bool SecondStageStart::LaunchFromWorker()
{
    // The update's own start: the launch marker alone, whatever the user's arguments were.
    const bool started = ClientStart::LaunchClient(root_, {}, client_, *waitingBox_);
    if (!started)
        launchFailed_ = true;
    return started;
}

bool SecondStageStart::Launch(IMessageBox& box)
{
    const bool started = ClientStart::LaunchClient(root_, clientArgs_, client_, box);
    if (!started)
        launchFailed_ = true;
    return started;
}

void SecondStageStart::ProvideMessageBox(IMessageBox* box)
{
    waitingBox_->Provide(box);
}

void SecondStageStart::JoinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

void SecondStageStart::FinishWithoutWindows()
{
    LoggedBox box;
    ProvideMessageBox(&box);
    JoinWorker();
    // The update asked its window to end with 1 (the caller starts the client), or failed before it could.
    const bool launch = !updateStarted_ || view_.EndedBeforeAttach() == 1 || (workerFailed_ && !client_.Started());
    if (launch && !client_.Started() && !launchFailed_)
        Launch(box);
    if (client_.Started())
    {
        std::atomic<bool> never{false};
        ClientStart::WaitForOpened(slot_.get(), never, clock_, [this] { return client_.Ended().has_value(); });
    }
    ProvideMessageBox(nullptr);
}
} // namespace hl
