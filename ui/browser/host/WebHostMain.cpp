// The web host: the program that runs the web engine for the client's web windows, so that the engine's
// pages, processes and memory go away with it when the last web window closes. The client starts it with one
// end of a connected UNIX socket as file descriptor 3 and speaks to it in JSON lines:
//   client -> host: open {id, win, w, h, jump, content, error}, nav {id, url}, html {id, html, base},
//                   size {id, w, h}, close {id}, ping, quit
//   host -> client: ready, url {id, url}, cmd {id, cmd, way[]}, log {id, text, colour}, engine {text},
//                   key {id, key}, pong
// Each page view is a child of the client's X window given by id. The host checks no command: it tells the
// client every command a page's own frame opens with the addresses behind it, and the client decides. Enter and
// Escape pressed on a page go back to the client's window of that page ("key"): they are its dialog's. The host
// ends with its client, however the client goes: its channel closes and the kernel ends the host when its parent
// dies. Each page's renderer is held to a memory bound and a share of the processor, and the engine's processes
// run below the client's priority.
#include "ui/browser/HostLineReader.h"
#include "ui/browser/IBrowserPane.h"
#include "ui/browser/host/EnginePriority.h"
#include "ui/browser/host/PageMemoryWatch.h"
#include "ui/browser/host/PageProcessorWatch.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

extern "C" IBrowserPane* hl_create_browser_pane(QWidget* parent, const BrowserPaneConfig* config);

namespace
{
// What the client sends is its own (a tip's page at most a server message long); the bound only keeps a broken
// channel from filling the host.
constexpr std::size_t kMaxLineBytes = 16u << 20;
// The engine's messages quote pages; one message is cut here rather than refused whole by the client.
constexpr qsizetype kMaxEngineText = 4096;
QLocalSocket* channel = nullptr;

void Send(const QJsonObject& message)
{
    if (!channel || channel->state() != QLocalSocket::ConnectedState)
        return;
    channel->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    channel->flush();
}

bool FromWebEngine(const char* category)
{
    return category && (std::strncmp(category, "qt.webengine", 12) == 0 || std::strcmp(category, "js") == 0);
}

/// The engine's own messages go to the client's debug console; the rest to the host's error output.
void RouteMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (FromWebEngine(context.category) && channel)
        Send({{QStringLiteral("op"), QStringLiteral("engine")},
              {QStringLiteral("text"),
               QString::fromLatin1(context.category) + QStringLiteral(": ") + text.left(kMaxEngineText)}});
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

/// The keys a dialog takes for itself (its OK and Cancel), by the names the channel gives them.
struct DialogKey
{
    Qt::Key key;
    const char* name;
};
constexpr DialogKey kDialogKeys[] = {{Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}, {Qt::Key_Escape, "Escape"}};

/// The window of ours that holds a page's view.
class PageHolder : public QWidget
{
public:
    explicit PageHolder(int id) : id_(id) {}
    int Id() const { return id_; }

private:
    int id_;
};

/// Enter and Escape belong to the dialog around a page, as its OK and Cancel, before the page sees them: pressed
/// anywhere in a page's window of ours, they go back to the client and not to the page.
class DialogKeys : public QObject
{
protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        auto* holder = widget ? dynamic_cast<PageHolder*>(widget->window()) : nullptr;
        if (!holder)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        for (const DialogKey& dialogKey : kDialogKeys)
            if (key->key() == dialogKey.key)
            {
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                    Send({{QStringLiteral("op"), QStringLiteral("key")},
                          {QStringLiteral("id"), holder->Id()},
                          {QStringLiteral("key"), QLatin1String(dialogKey.name)}});
                return true;
            }
        return false;
    }
};

/// One page of the client's: its view inside a window of ours made a child of the client's.
struct HostedPage
{
    std::unique_ptr<QWidget> holder;
    std::unique_ptr<IBrowserPane> pane;
};

class WebHost
{
public:
    void Handle(const QJsonObject& message)
    {
        const QString op = message.value(QStringLiteral("op")).toString();
        const int id = message.value(QStringLiteral("id")).toInt();
        if (op == QLatin1String("ping"))
        {
            Send({{QStringLiteral("op"), QStringLiteral("pong")}});
            return;
        }
        if (op == QLatin1String("quit"))
        {
            // The client has closed every page of the host and wants it gone: it leaves at once. Closing the views
            // and the engine's own teardown wait for the engine's processes, which run below everything else and
            // on a busy machine took seconds; they keep nothing (the profile is off the record), and the client
            // ends whatever of the engine outlives the host.
            std::fflush(nullptr);
            ::_exit(0);
        }
        if (op == QLatin1String("open"))
        {
            Open(id, message);
            return;
        }
        const auto found = pages_.find(id);
        if (found == pages_.end())
            return;
        HostedPage& page = found->second;
        if (op == QLatin1String("nav"))
            page.pane->Navigate(QUrl(message.value(QStringLiteral("url")).toString()));
        else if (op == QLatin1String("html"))
            page.pane->SetHtml(message.value(QStringLiteral("html")).toString(),
                               QUrl(message.value(QStringLiteral("base")).toString()));
        else if (op == QLatin1String("size"))
            page.holder->resize(std::max(1, message.value(QStringLiteral("w")).toInt()),
                                std::max(1, message.value(QStringLiteral("h")).toInt()));
        else if (op == QLatin1String("close"))
            pages_.erase(found);
    }

private:
    void Open(int id, const QJsonObject& message)
    {
        if (pages_.count(id))
            return;
        const WId parent = static_cast<WId>(message.value(QStringLiteral("win")).toString().toULongLong());
        QWindow* foreign = parent ? QWindow::fromWinId(parent) : nullptr;
        if (!foreign)
        {
            Log(id, "the web host cannot show a page in window " + std::to_string(parent), "red");
            return;
        }
        HostedPage page;
        page.holder = std::make_unique<PageHolder>(id);
        page.holder->setAttribute(Qt::WA_NativeWindow);
        page.holder->setWindowFlags(Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(page.holder.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page.holder->winId();
        page.holder->windowHandle()->setParent(foreign);
        page.holder->setGeometry(0, 0, std::max(1, message.value(QStringLiteral("w")).toInt()),
                                 std::max(1, message.value(QStringLiteral("h")).toInt()));

        BrowserPaneConfig config;
        config.jumpServer = QUrl(message.value(QStringLiteral("jump")).toString());
        config.contentRoot = message.value(QStringLiteral("content")).toString();
        config.errorPage = message.value(QStringLiteral("error")).toString();
        config.log = [id](const std::string& text, const char* colour) { Log(id, text, colour); };
        config.commandWay = [id](const std::string& command, const std::vector<QUrl>& way)
        {
            QJsonArray addresses;
            for (const QUrl& address : way)
                addresses.append(address.toString(QUrl::FullyEncoded));
            Send({{QStringLiteral("op"), QStringLiteral("cmd")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("cmd"), QString::fromStdString(command)},
                  {QStringLiteral("way"), addresses}});
        };
        page.pane.reset(hl_create_browser_pane(page.holder.get(), &config));
        layout->addWidget(page.pane->Widget());
        if (auto* view = qobject_cast<QWebEngineView*>(page.pane->Widget()))
        {
            QObject::connect(view, &QWebEngineView::urlChanged, view,
                             [id](const QUrl& url)
                             {
                                 Send({{QStringLiteral("op"), QStringLiteral("url")},
                                       {QStringLiteral("id"), id},
                                       {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
                             });
            new PageMemoryWatch(view->page(), [id](const std::string& text) { Log(id, text, "red"); });
            QWebEnginePage* watched = view->page();
            processorWatch_.Watch(
                watched, [watched] { return static_cast<long>(watched->renderProcessPid()); },
                [watched] { return watched->url().toDisplayString().toStdString(); },
                [id](const std::string& text) { Log(id, text, "red"); });
        }
        page.holder->show();
        pages_.emplace(id, std::move(page));
    }

    static void Log(int id, const std::string& text, const char* colour)
    {
        Send({{QStringLiteral("op"), QStringLiteral("log")},
              {QStringLiteral("id"), id},
              {QStringLiteral("text"), QString::fromStdString(text)},
              {QStringLiteral("colour"), QString::fromLatin1(colour ? colour : "")}});
    }

    std::map<int, HostedPage> pages_;
    PageProcessorWatch processorWatch_;
};

/// The client's pid from the command line, 0 when not given.
long ClientPid(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--client-pid") == 0)
            return std::atol(argv[i + 1]);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // The host has nothing to show once its client is gone, however the client went (a crash, SIGKILL): the
    // kernel ends it with its parent. A client that died before this line is no longer the parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const long client = ClientPid(argc, argv);
    if (client > 0 && ::getppid() != client)
        return 1;
    int fd = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--socket-fd") == 0)
            fd = std::atoi(argv[i + 1]);
    if (fd < 0)
    {
        std::fprintf(stderr, "usage: %s --socket-fd N [--client-pid N] (started by the client)\n", argv[0]);
        return 2;
    }
    // The engine's processes are started from here: none of them may hold the channel open.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The engine's own sandbox cannot run as root; it reads its flags once, when it starts.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
    qInstallMessageHandler(RouteMessage);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    QLocalSocket socket;
    if (!socket.setSocketDescriptor(fd))
    {
        std::fprintf(stderr, "the web host has no channel to the client on %d\n", fd);
        return 2;
    }
    socket.setReadBufferSize(256 * 1024);
    channel = &socket;
    DialogKeys dialogKeys;
    app.installEventFilter(&dialogKeys);
    EnginePriority enginePriority;
    WebHost host;
    HostLineReader lines(kMaxLineBytes);
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket,
                     [&]
                     {
                         lines.Add(socket.readAll());
                         if (lines.TakeRefused() > 0)
                             std::fprintf(stderr, "a line from the client over %zu bytes was dropped\n", kMaxLineBytes);
                         for (QByteArray line; lines.Next(line);)
                         {
                             const QJsonDocument document = QJsonDocument::fromJson(line);
                             if (document.isObject())
                                 host.Handle(document.object());
                         }
                     });
    // The client gone (or its channel closed), the host has nothing to show.
    QObject::connect(&socket, &QLocalSocket::disconnected, &app, &QApplication::quit);
    Send({{QStringLiteral("op"), QStringLiteral("ready")}});
    const int code = app.exec();
    channel = nullptr;
    return code;
}
