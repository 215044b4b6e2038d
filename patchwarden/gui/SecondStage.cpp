#include "patchwarden/gui/SecondStage.h"

#include "patchwarden/ClientStart.h"
#include "patchwarden/ContentSync.h"
#include "patchwarden/Relaunch.h"
#include "patchwarden/gui/ServerChooser.h"
#include "patchwarden/gui/SplashWindow.h"
#include "patchwarden/gui/UpdateWindow.h"
#include "platform/Mailslot.h"
#include "platform/Services.h"
#include "platform/updater/ServerLine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

namespace hl
{
namespace
{
/// Shows message boxes on the window thread, also when the update worker asks for one.
class WindowThreadMessageBox : public IMessageBox
{
public:
    explicit WindowThreadMessageBox(IMessageBox& box) : box_(box) {}
    int show(const std::string& text, const std::string& caption, unsigned flags) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            return box_.show(text, caption, flags);
        int answer = IDOK;
        QMetaObject::invokeMethod(
            app, [&] { answer = box_.show(text, caption, flags); }, Qt::BlockingQueuedConnection);
        return answer;
    }

private:
    IMessageBox& box_;
};
} // namespace

int SecondStage::Run()
{
    Relaunch::WaitForParent(Relaunch::ParentHandle(line_.passThrough));
    Services& services = Services::current();
    // Static: the worker may still use it after this function returns (the process end stops it).
    static WindowThreadMessageBox box(*services.messageBox);

    std::unique_ptr<MailslotReader> slot;
    try
    {
        slot = std::make_unique<MailslotReader>(kTumblekinMailslot);
    }
    catch (const std::exception& error)
    {
        std::cerr << "Patchwarden: no mailslot: " << error.what() << "\n";
    }
    // Static: the worker may still use them after this function returns (the process end stops it).
    static std::atomic<bool> splashDone{false};
    static SystemClock clock;
    static LcgRandom random;
    SplashWindow splash(line_.direct, splashDone);
    splash.Start();

    ServerLine server;
    bool update = ReadServerFile(server, root_ + "/UpdateServer.txt", root_);
    if (!update)
    {
        ServerChooser chooser(root_, *services.messageBox);
        // The choice takes effect at once rather than at the next start.
        update = chooser.exec() == 1 && ReadServerFile(server, root_ + "/UpdateServer.txt", root_);
    }
    const std::vector<std::string> clientArgs = Relaunch::UserArguments(line_.passThrough);
    if (update)
    {
        UpdateWindow window(random, [] { return clock.unixTime(); });
        const std::string root = root_;
        const int result = window.RunModal(
            [server, root, clientArgs](IUpdateView& view)
            {
                ContentSync::Setup setup{server, root + "/Content/", clock, std::cerr,
                                         [root, clientArgs]
                                         {
                                             Services& s = Services::current();
                                             return ClientStart::LaunchClient(root, clientArgs, *s.processes,
                                                                              *s.messageBox);
                                         }};
                ContentSync(setup, view).UpdateThread();
            });
        if (result == 1)
            ClientStart::LaunchClient(root_, clientArgs, *services.processes, box);
    }

    // The splash keeps animating while another thread waits for the client's "opened".
    std::atomic<bool> opened{false};
    std::thread waiter(
        [&]
        {
            ClientStart::WaitForOpened(slot.get(), splashDone, clock);
            opened = true;
        });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&]
                     {
                         if (opened.load())
                             loop.quit();
                     });
    poll.start(100);
    loop.exec();
    waiter.join();
    return 0;
}
} // namespace hl
