#include "patchwarden/gui/SecondStage.h"

#include "patchwarden/ClientProcess.h"
#include "patchwarden/ClientStart.h"
#include "patchwarden/gui/ServerChooser.h"
#include "patchwarden/gui/SplashWindow.h"
#include "patchwarden/gui/UpdateWindow.h"
#include "platform/Services.h"
#include "platform/qt/GuiThreadMessageBox.h"
#include "platform/qt/QtMessageBox.h"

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
    Services& services = Services::current();
    SecondStageStart& start = start_;
    // Everything the update worker uses lives until this function has waited for the worker.
    SelfClosingMessageBox selfClosing;
    GuiThreadMessageBox box(QCoreApplication::instance(), selfClosing);
    start.ProvideMessageBox(&box);
    LcgRandom random;
    ClientProcess& client = start.Client();

    std::atomic<bool> splashDone{false};
    SplashWindow splash(start.Line().direct, splashDone);
    splash.Start();

    bool update = start.UpdateStarted();
    if (!start.HasServerLine())
    {
        ServerChooser chooser(start.Root(), *services.messageBox);
        // The choice takes effect at once. A typed name that matches no server leaves the line empty: the update
        // then fails to connect and the client starts all the same.
        update = chooser.exec() == 1;
        if (update)
            start.StartUpdate();
    }
    std::thread attacher;
    bool gaveUp = false;
    if (update)
    {
        UpdateWindow window(random, [&start] { return start.Clock().unixTime(); });
        // The update has been running since the start: the window takes over what it showed so far.
        const int result =
            window.RunModal([&start, view = window.SharedView()](IUpdateView&) { start.View().Attach(view); });
        attacher = window.TakeWorker();
        // A failure the window showed (rather than the user's cancel) still lets the pet start.
        if (result == 1 || (start.WorkerFailed() && !client.Started() && !start.LaunchFailed()))
            start.Launch(box);
        gaveUp = result == 2 && window.View().Cancelled();
    }
    if (gaveUp)
    {
        // The user ended the update with the close button (or Escape): its transfer stops at once and nobody starts
        // the client, so there is no "opened" to wait for (unless the worker had started the client just before).
        PumpUntil([&] { return start.WorkerDone(); });
        if (!client.Started())
            splash.Dismiss();
    }

    // The splash keeps animating while another thread waits for the client's "opened", or for its end.
    std::atomic<bool> waitOver{false};
    ClientStart::WaitEnd end = ClientStart::WaitEnd::Done;
    std::thread waiter;
    if (start.LaunchFailed() && !client.Started())
        waitOver = true;
    else
        waiter = std::thread(
            [&]
            {
                end = ClientStart::WaitForOpened(start.Slot(), splashDone, start.Clock(),
                                                 [&client] { return client.Ended().has_value(); });
                waitOver = true;
            });
    PumpUntil([&] { return waitOver.load() && start.WorkerDone(); });
    if (waiter.joinable())
        waiter.join();
    if (attacher.joinable())
        attacher.join();
    start.JoinWorker();
    start.ProvideMessageBox(nullptr);
    if (end == ClientStart::WaitEnd::ClientEnded)
        std::cerr << "Patchwarden: the client ended with status " << client.Ended().value_or(-1)
                  << " before it opened its window\n";
    return 0;
}
} // namespace hl
