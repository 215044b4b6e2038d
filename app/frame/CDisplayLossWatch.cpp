#include "app/frame/CDisplayLossWatch.h"

#include "app/frame/CSessionEndWatch.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
// What the toolkit says right before it calls exit() on a broken display connection.
constexpr const char* kToolkitLostDisplay = "The X11 connection broke";

std::mutex sessionEndMutex;
CDisplayLossWatch::SessionEnd* sessionEnd = nullptr; // never destroyed: exit() may still reach the handlers
std::thread::id mainThread;
std::atomic<bool> ending{false};
QtMessageHandler otherMessages = nullptr;

int OnXIOError(Display*)
{
    CDisplayLossWatch::OnDisplayLost("the X library lost its connection");
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String(kToolkitLostDisplay)))
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        CDisplayLossWatch::OnDisplayLost("the toolkit lost its connection");
    }
    if (otherMessages)
        otherMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

xcb_connection_t* ToolkitConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

[[noreturn]] void WaitForTheEnd()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
} // namespace

void CDisplayLossWatch::Install(SessionEnd end)
{
    std::lock_guard<std::mutex> lock(sessionEndMutex);
    if (!sessionEnd)
    {
        sessionEnd = new SessionEnd();
        mainThread = std::this_thread::get_id();
        // A write to the display's socket after the server went away would otherwise end the process by SIGPIPE
        // before any handler here sees the loss (the X library may find the socket writable just before the
        // server closes it). Ignored, the write fails, the connection is marked broken and the loss is taken
        // as the session's end like any other.
        std::signal(SIGPIPE, SIG_IGN);
        XSetIOErrorHandler(OnXIOError);
        otherMessages = qInstallMessageHandler(OnToolkitMessage);
    }
    *sessionEnd = std::move(end);
}

bool CDisplayLossWatch::DisplayLost()
{
    xcb_connection_t* connection = ToolkitConnection();
    return connection && xcb_connection_has_error(connection) != 0;
}

void CDisplayLossWatch::OnDisplayLost(const char* how)
{
    const bool first = !ending.exchange(true);
    if (first)
        std::fprintf(stderr, "Hearthling: the display is gone (%s); the session ends\n", how);
    // Whatever follows, the backstop ends the process in bounded time, after saving what it can.
    CSessionEndWatch::RaiseFlag();
    CSessionEndWatch::TriggerBackstop();
    // Another thread leaves the session's end to the frame loop; the main thread, seeing it again while the
    // session's end runs (a call into the dead display inside it), leaves the rest to the backstop.
    if (!first || std::this_thread::get_id() != mainThread)
        WaitForTheEnd();
    SessionEnd end;
    {
        std::lock_guard<std::mutex> lock(sessionEndMutex);
        if (sessionEnd)
            end = *sessionEnd;
    }
    if (end)
        end();
    std::_Exit(1);
}

void CDisplayLossWatch::Update(const Ogre::FrameEvent&)
{
    if (DisplayLost())
        OnDisplayLost("the display connection broke");
}
