#include "patchwarden/gui/SecondStage.h"

#include "patchwarden/ClientProcess.h"
#include "patchwarden/ClientStart.h"
#include "patchwarden/ContentSync.h"
#include "patchwarden/Relaunch.h"
#include "patchwarden/gui/ServerChooser.h"
#include "patchwarden/gui/SplashWindow.h"
#include "patchwarden/gui/UpdateWindow.h"
#include "platform/Mailslot.h"
#include "platform/Services.h"
#include "platform/qt/GuiThreadMessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/updater/ServerLine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

namespace hl
{
namespace
{
/// The launcher's own boxes ("cannot start"): logged, and closing by themselves after a while, so that a launcher
/// nobody watches still ends. Shown on the window thread (through GuiThreadMessageBox) also when the update worker
/// asks for one.
class SelfClosingMessageBox : public IMessageBox
{
public:
    static constexpr int kCloseAfterMs = 8000;

    int show(const std::string& text, const std::string& caption, unsigned flags) override
    {
        std::cerr << "Patchwarden: " << caption << ": " << text << "\n";
        QMessageBox box;
        QtMessageBox::configure(box, text, caption, flags);
        QTimer::singleShot(kCloseAfterMs, &box, [&box] { box.reject(); });
        box.exec();
        return QtMessageBox::resultOf(box, flags);
    }
};

/// Runs the window thread's events until done() answers true.
template <class F> void PumpUntil(F done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&]
                     {
                         if (done())
                             loop.quit();
                     });
    poll.start(100);
    if (!done())
        loop.exec();
}
} // namespace

int SecondStage::Run()
{
    Relaunch::WaitForParent(Relaunch::ParentHandle(line_.passThrough));
    Services& services = Services::current();
    // Everything the update worker uses lives in this function, which waits for the worker before it returns.
    SelfClosingMessageBox selfClosing;
    GuiThreadMessageBox box(QCoreApplication::instance(), selfClosing);
    SystemClock clock;
    LcgRandom random;
    ClientProcess client;
    std::atomic<bool> launchFailed{false};

    std::unique_ptr<MailslotReader> slot;
    try
    {
        slot = std::make_unique<MailslotReader>(kTumblekinMailslot);
    }
    catch (const std::exception& error)
    {
        std::cerr << "Patchwarden: no mailslot: " << error.what() << "\n";
    }
    std::atomic<bool> splashDone{false};
    SplashWindow splash(line_.direct, splashDone);
    splash.Start();

    const std::vector<std::string> clientArgs = Relaunch::UserArguments(line_.passThrough);
    auto launch = [&]
    {
        const bool started = ClientStart::LaunchClient(root_, clientArgs, client, box);
        if (!started)
            launchFailed = true;
        return started;
    };

    ServerLine server;
    bool update = ReadServerFile(server, root_ + "/UpdateServer.txt", root_);
    if (!update)
    {
        ServerChooser chooser(root_, *services.messageBox);
        // The choice takes effect at once. A typed name that matches no server leaves the line empty: the update
        // then fails to connect and the client starts all the same.
        update = chooser.exec() == 1;
        if (update)
            ReadServerFile(server, root_ + "/UpdateServer.txt", root_);
    }
    std::thread worker;
    std::atomic<bool> workerDone{true};
    std::atomic<bool> workerFailed{false};
    if (update)
    {
        workerDone = false;
        UpdateWindow window(random, [&clock] { return clock.unixTime(); });
        const int result = window.RunModal(
            [&](IUpdateView& view)
            {
                ContentSync::Setup setup{server, root_ + "/Content/", clock, std::cerr, launch};
                // A failure the window shows (rather than the user's cancel) still lets the pet start.
                if (ContentSync(setup, view).UpdateThread() == -1 && !view.Cancelled())
                    workerFailed = true;
                workerDone = true;
            });
        worker = window.TakeWorker();
        if (result == 1 || (workerFailed && !client.Started() && !launchFailed))
            launch();
    }

    // The splash keeps animating while another thread waits for the client's "opened", or for its end.
    std::atomic<bool> waitOver{false};
    ClientStart::WaitEnd end = ClientStart::WaitEnd::Done;
    std::thread waiter;
    if (launchFailed && !client.Started())
        waitOver = true;
    else
        waiter = std::thread(
            [&]
            {
                end = ClientStart::WaitForOpened(slot.get(), splashDone, clock,
                                                 [&client] { return client.Ended().has_value(); });
                waitOver = true;
            });
    PumpUntil([&] { return waitOver.load() && workerDone.load(); });
    if (waiter.joinable())
        waiter.join();
    if (worker.joinable())
        worker.join();
    if (end == ClientStart::WaitEnd::ClientEnded)
        std::cerr << "Patchwarden: the client ended with status " << client.Ended().value_or(-1)
                  << " before it opened its window\n";
    return 0;
}
} // namespace hl
