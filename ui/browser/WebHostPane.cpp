#include "ui/browser/WebHostPane.h"

#include "ui/browser/CommandSender.h"
#include "ui/browser/HostLineReader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kNoBrowserLine = "CShapeMessageDlg::OnInitDialog:brower can not be got!";
constexpr int kHostFd = 3;
// The host's lines are short (addresses, commands, console lines): a longer one is refused unread.
constexpr std::size_t kMaxLineBytes = 1u << 20;
// The host is asked every second whether it still answers. A host that says nothing for this many asks is
// ended (a page may keep its main thread busy for a while, a loaded machine its start), one found stopped
// sooner.
constexpr int kAskMs = 1000;
constexpr int kUnansweredAsks = 10;
constexpr int kUnansweredAsksWhenStopped = 3;
// How long a host asked to quit may take before it is ended: it leaves at once, without the engine's own
// teardown, which took seconds. It is asked this long before its time after the last page is up, so that a host
// busy with a page's close (its engine's processes stopped on a busy machine) is still gone in that time.
constexpr int kRetireMs = 500;

/// Whether the process is stopped (a job-control or trace stop).
bool Stopped(long pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char text[512] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    const char* close = std::strrchr(text, ')');
    return length > 0 && close && (close[2] == 'T' || close[2] == 't');
}

constexpr const char* kGroupProperty = "hostGroup";

/// Ends the host and every process of the engine below it: they share the host's process group, which outlives
/// a host that ended before them.
void EndTree(QProcess* process)
{
    const qint64 group = process->property(kGroupProperty).toLongLong();
    if (group > 0)
        ::kill(static_cast<pid_t>(-group), SIGKILL);
    process->kill();
}

/// The keys the host hands back, by the channel's names.
struct HandedKey
{
    const char* name;
    Qt::Key key;
};
constexpr HandedKey kHandedKeys[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape}};

std::mutex engineLogMutex;
std::function<void(const std::string&)> engineLog;

void EngineLine(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(engineLogMutex);
    if (engineLog)
        engineLog(line);
}

/// The console's colour names, as literals that outlive the call.
const char* Colour(const QString& name)
{
    for (const char* known : {"red", "yellow", "green", "white", "blue"})
        if (name == QLatin1String(known))
            return known;
    return "yellow";
}

class HostPane;

/// The running host (one at a time) and the panes it shows.
class HostLink : public QObject
{
public:
    static HostLink& Instance()
    {
        static QPointer<HostLink> link;
        if (!link)
            link = new HostLink(QCoreApplication::instance());
        return *link;
    }

    ~HostLink() override
    {
        // The client ends: the host is asked to quit (and its channel closed) before it is waited for.
        grace_.stop();
        if (process_)
            Detach();
        for (QProcess* process : findChildren<QProcess*>())
            Finish(process, 2000);
    }

    /// A host that runs, started when none does; false (with the reason) when it cannot start.
    bool Ensure(std::string& error);
    int Register(HostPane* pane)
    {
        grace_.stop();
        panes_[++lastId_] = pane;
        return lastId_;
    }
    void Unregister(int id)
    {
        if (panes_.erase(id) && socket_)
            Send({{QStringLiteral("op"), QStringLiteral("close")}, {QStringLiteral("id"), id}});
        if (panes_.empty() && process_)
            grace_.start(std::max(0, WebHostPane::GraceMs() - kRetireMs));
    }
    void Send(const QJsonObject& message)
    {
        if (socket_ && socket_->state() == QLocalSocket::ConnectedState)
            socket_->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    }
    long Pid() const { return process_ ? static_cast<long>(process_->processId()) : 0; }
    /// The mark of a request sent now: the host has read it once it answered an ask sent after it.
    long RequestMark() const { return asked_; }
    /// Whether the host has shown that it read a request of that mark.
    bool Read(long mark) const { return answered_ > mark; }

private:
    explicit HostLink(QObject* parent) : QObject(parent)
    {
        grace_.setSingleShot(true);
        connect(&grace_, &QTimer::timeout, this, [this] { Retire(); });
        ask_.setInterval(kAskMs);
        connect(&ask_, &QTimer::timeout, this, [this] { Ask(); });
    }

    /// Asks the host whether it still answers; ends one that has not answered for a while.
    void Ask()
    {
        if (!process_)
            return;
        ++unanswered_;
        if (unanswered_ > kUnansweredAsks || (unanswered_ > kUnansweredAsksWhenStopped && Stopped(Pid())))
        {
            Lost("it did not answer for " + std::to_string(unanswered_ - 1) + " s");
            return;
        }
        ++asked_;
        Send({{QStringLiteral("op"), QStringLiteral("ping")}});
    }

    void Received();
    void Dispatch(const QJsonObject& message);
    /// The host ended or its channel broke while pages were shown: they are gone; the next page starts anew.
    void Lost(const std::string& why);
    /// No page left: the host is asked to quit, which it does at once; what of the engine outlives it goes with it,
    /// and a host that has not ended a moment later is ended.
    void Retire()
    {
        if (!panes_.empty() || !process_)
            return;
        QProcess* process = Detach();
        connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                [process] { EndTree(process); });
        QTimer::singleShot(kRetireMs, process,
                           [process]
                           {
                               EndTree(process);
                               process->waitForFinished(1000);
                               process->deleteLater();
                           });
    }
    /// Lets the current host go (asked to quit); it is deleted once it ended.
    QProcess* Detach()
    {
        // Let go first: a write to a host that is gone reports the broken channel at once.
        QProcess* process = process_;
        QLocalSocket* socket = socket_;
        process_ = nullptr;
        socket_ = nullptr;
        lines_.Clear();
        ask_.stop();
        disconnect(process, nullptr, this, nullptr);
        if (socket)
        {
            socket->disconnect(this);
            if (socket->state() == QLocalSocket::ConnectedState)
            {
                socket->write("{\"op\":\"quit\"}\n");
                socket->flush();
            }
            socket->disconnectFromServer();
            socket->deleteLater();
        }
        connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
        return process;
    }
    static void Finish(QProcess* process, int ms)
    {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(ms))
        {
            EndTree(process);
            process->waitForFinished(1000);
        }
        // Nothing of the engine stays behind the client.
        EndTree(process);
    }

    QPointer<QProcess> process_;
    QPointer<QLocalSocket> socket_;
    HostLineReader lines_{kMaxLineBytes};
    std::map<int, HostPane*> panes_;
    int lastId_ = 0;
    QTimer grace_;
    QTimer ask_;
    int unanswered_ = 0;
    long asked_ = 0;    // asks sent to this host
    long answered_ = 0; // asks it answered, in the order they were sent
};

class HostPane : public IBrowserPane
{
public:
    HostPane(QWidget* parent, const BrowserPaneConfig& config)
        : config_(config), sender_(config.jumpServer, config.contentRoot), widget_(new QWidget(parent))
    {
        widget_->setAttribute(Qt::WA_NativeWindow);
        // Drawn blank where no page of the host covers it (before the first, after the host went).
        widget_->setAutoFillBackground(true);
        resizeWatch_ = new ResizeWatch(this);
        widget_->installEventFilter(resizeWatch_);
    }

    ~HostPane() override
    {
        Detach();
        widget_->removeEventFilter(resizeWatch_);
        delete resizeWatch_;
        widget_->hide();
        widget_->deleteLater();
    }

    /// Shows the pane's page in the running host (started when needed); false when no host can be had.
    bool Attach()
    {
        if (id_)
            return true;
        std::string error;
        HostLink& link = HostLink::Instance();
        if (!link.Ensure(error))
        {
            Log(kNoBrowserLine, "red");
            Log("the web host cannot be started: " + error, "red");
            return false;
        }
        id_ = link.Register(this);
        link.Send({{QStringLiteral("op"), QStringLiteral("open")},
                   {QStringLiteral("id"), id_},
                   {QStringLiteral("win"), QString::number(widget_->winId())},
                   {QStringLiteral("w"), widget_->width()},
                   {QStringLiteral("h"), widget_->height()},
                   {QStringLiteral("jump"), config_.jumpServer.toString(QUrl::FullyEncoded)},
                   {QStringLiteral("content"), config_.contentRoot},
                   {QStringLiteral("error"), config_.errorPage}});
        return true;
    }

    /// Whether the page last asked for was never read by the host, and was not asked of a new host before
    /// (a page that ends its host each time is not asked for again).
    bool Unread() const
    {
        return !request_.isEmpty() && !requestRetried_ && !requestTaken_ && !HostLink::Instance().Read(requestMark_);
    }
    /// The host went: the page with it, and the area is drawn blank. With retry the page last asked for is
    /// asked of a new host; true when it was.
    bool HostLost(bool retry)
    {
        id_ = 0;
        widget_->update();
        return retry && Request(request_, true);
    }

    QWidget* Widget() override { return widget_; }
    void Navigate(const QUrl& url) override
    {
        url_ = url;
        Request(
            {{QStringLiteral("op"), QStringLiteral("nav")}, {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}},
            false);
    }
    void SetHtml(const QString& html, const QUrl& baseUrl) override
    {
        url_ = baseUrl;
        Request({{QStringLiteral("op"), QStringLiteral("html")},
                 {QStringLiteral("html"), html},
                 {QStringLiteral("base"), baseUrl.toString(QUrl::FullyEncoded)}},
                false);
    }
    QUrl CurrentUrl() const override { return url_; }

    void UrlChanged(const QUrl& url)
    {
        url_ = url;
        // The page asked for is under way: the host read its request, though it may not have answered an ask since.
        const QUrl asked(request_.value(QStringLiteral("url")).toString());
        if (asked.isValid() && asked.adjusted(QUrl::StripTrailingSlash) == url.adjusted(QUrl::StripTrailingSlash))
            requestTaken_ = true;
    }
    /// Enter or Escape pressed on the page, which left it alone: the window of the page takes it as its own.
    void Key(const QString& name)
    {
        // While a box of the client's waits for the user (a question the key itself raised), the page's window
        // takes no keys.
        QWidget* window = widget_->window();
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        for (const HandedKey& handed : kHandedKeys)
            if (name == QLatin1String(handed.name))
                QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, handed.key, Qt::NoModifier));
    }
    void Log(const std::string& text, const char* colour)
    {
        if (config_.log)
            config_.log(text, colour);
    }

    /// A command from the host's page: run only when every address behind it may send commands. The host
    /// tells where the command came from; what may run is decided here.
    void Command(const QString& command, const QJsonArray& way)
    {
        const QUrl url(command, QUrl::StrictMode);
        QString sender = way.isEmpty() ? QStringLiteral("an unknown page") : QString();
        for (const QJsonValue& address : way)
            if (sender.isEmpty() && !sender_.IsTrusted(QUrl(address.toString(), QUrl::StrictMode)))
                sender = QUrl(address.toString()).toDisplayString();
        if (!url.isValid() || !CommandSender::IsCommand(url))
            sender = QStringLiteral("the web host");
        if (!sender.isEmpty())
        {
            Log("dropped a command from " + sender.toStdString() + ": " + command.toStdString(), "red");
            return;
        }
        // The command may close the window and with it this pane: nothing of it is used after the call.
        const auto run = config_.command;
        if (run)
            run(command.toStdString());
    }

private:
    class ResizeWatch : public QObject
    {
    public:
        explicit ResizeWatch(HostPane* pane) : pane_(pane) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize && pane_->id_)
                HostLink::Instance().Send({{QStringLiteral("op"), QStringLiteral("size")},
                                           {QStringLiteral("id"), pane_->id_},
                                           {QStringLiteral("w"), pane_->widget_->width()},
                                           {QStringLiteral("h"), pane_->widget_->height()}});
            return false;
        }

    private:
        HostPane* pane_;
    };

    void Detach()
    {
        if (id_)
            HostLink::Instance().Unregister(id_);
        id_ = 0;
    }

    /// Sends a page request (nav or html, without the pane's id) to the host, started when needed, and keeps it
    /// until the host has read it. A new request may be asked of a new host once more; a retried one not.
    bool Request(const QJsonObject& request, bool retry)
    {
        request_ = request;
        requestRetried_ = retry;
        requestTaken_ = false;
        if (!Attach())
            return false;
        HostLink& link = HostLink::Instance();
        requestMark_ = link.RequestMark();
        QJsonObject message = request;
        message.insert(QStringLiteral("id"), id_);
        link.Send(message);
        return true;
    }

    BrowserPaneConfig config_;
    CommandSender sender_;
    QWidget* widget_; // owned by the parent widget until the pane goes
    ResizeWatch* resizeWatch_ = nullptr;
    QUrl url_;
    int id_ = 0;
    QJsonObject request_;         // the last page asked for
    long requestMark_ = 0;        // the host had read it once it answered an ask after this mark
    bool requestRetried_ = false; // it was asked of a new host already
    bool requestTaken_ = false;   // the host reported its page under way
};

bool HostLink::Ensure(std::string& error)
{
    if (process_ && socket_)
        return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        error = "no socket pair";
        return false;
    }
    auto* process = new QProcess(this);
    process->setProgram(WebHostPane::ProgramPath());
    process->setArguments({QStringLiteral("--socket-fd"), QString::number(kHostFd), QStringLiteral("--client-pid"),
                           QString::number(QCoreApplication::applicationPid())});
    process->setProcessChannelMode(QProcess::MergedChannels);
    const int child = ends[1];
    // Only the host's end reaches the host, as descriptor 3; every other descriptor of ours stays closed to it.
    // The host leads a process group of its own, which the engine's processes join: the whole tree can be ended.
    process->setChildProcessModifier(
        [child]
        {
            ::setpgid(0, 0);
            if (child == kHostFd)
                ::fcntl(kHostFd, F_SETFD, 0);
            else
                ::dup2(child, kHostFd);
        });
    process->start();
    const bool started = process->waitForStarted(10000);
    ::close(child);
    if (!started)
    {
        error = process->errorString().toStdString();
        ::close(ends[0]);
        delete process;
        return false;
    }
    auto* socket = new QLocalSocket(this);
    socket->setSocketDescriptor(ends[0]);
    socket->setReadBufferSize(256 * 1024);
    process->setProperty(kGroupProperty, process->processId());
    process_ = process;
    socket_ = socket;
    unanswered_ = 0;
    asked_ = 0;
    answered_ = 0;
    ask_.start();
    connect(socket, &QLocalSocket::readyRead, this, [this] { Received(); });
    connect(socket, &QLocalSocket::disconnected, this, [this] { Lost("its channel closed"); });
    connect(process, &QProcess::readyRead, this,
            [process]
            {
                while (process->canReadLine())
                    EngineLine("web host: " + process->readLine().trimmed().toStdString());
            });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, process](int code, QProcess::ExitStatus status)
            { Lost(status == QProcess::CrashExit ? "it crashed" : "it exited with code " + std::to_string(code)); });
    EngineLine("web host started, process " + std::to_string(process->processId()));
    return true;
}

void HostLink::Received()
{
    if (!socket_)
        return;
    unanswered_ = 0;
    lines_.Add(socket_->readAll());
    if (const std::size_t refused = lines_.TakeRefused())
        EngineLine("refused " + std::to_string(refused) + " line(s) of the web host over " +
                   std::to_string(kMaxLineBytes) + " bytes");
    for (QByteArray line; socket_ && lines_.Next(line);)
    {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            Dispatch(document.object());
    }
}

void HostLink::Dispatch(const QJsonObject& message)
{
    const QString op = message.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("pong"))
    {
        ++answered_;
        return;
    }
    if (op == QLatin1String("engine"))
    {
        EngineLine(message.value(QStringLiteral("text")).toString().toStdString());
        return;
    }
    const auto found = panes_.find(message.value(QStringLiteral("id")).toInt());
    if (found == panes_.end())
        return;
    HostPane* pane = found->second;
    if (op == QLatin1String("url"))
        pane->UrlChanged(QUrl(message.value(QStringLiteral("url")).toString()));
    else if (op == QLatin1String("log"))
        pane->Log(message.value(QStringLiteral("text")).toString().toStdString(),
                  Colour(message.value(QStringLiteral("colour")).toString()));
    else if (op == QLatin1String("key"))
        pane->Key(message.value(QStringLiteral("key")).toString());
    else if (op == QLatin1String("cmd"))
        pane->Command(message.value(QStringLiteral("cmd")).toString(), message.value(QStringLiteral("way")).toArray());
}

void HostLink::Lost(const std::string& why)
{
    if (!process_)
        return;
    std::vector<HostPane*> unread;
    for (const auto& [id, pane] : panes_)
        if (pane->Unread())
            unread.push_back(pane);
    const std::map<int, HostPane*> panes = std::move(panes_);
    panes_.clear();
    grace_.stop();
    QProcess* process = Detach();
    // Whatever of the engine outlived the host goes with it.
    EndTree(process);
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    // A page asked for that the host never read is asked of a new host: the user's request is not lost with a
    // host that could not take it. The others are closed.
    bool told = false;
    for (const auto& [id, pane] : panes)
    {
        const bool reopened = pane->HostLost(std::find(unread.begin(), unread.end(), pane) != unread.end());
        if (!told)
            pane->Log("the web host ended (" + why + "): its pages are closed", "red");
        if (reopened)
            pane->Log("the page asked for, which it never took, opens in a new web host", "yellow");
        told = true;
    }
    if (!told)
        EngineLine("the web host ended (" + why + ")");
}
} // namespace

namespace WebHostPane
{
QString ProgramPath()
{
    if (const char* path = std::getenv("TUMBLEKIN_WEB_HOST_PROGRAM"); path && *path)
        return QString::fromLocal8Bit(path);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/HearthlingWeb");
}

std::unique_ptr<IBrowserPane> Create(QWidget* parent, const BrowserPaneConfig& config)
{
    auto pane = std::make_unique<HostPane>(parent, config);
    if (!pane->Attach())
        return nullptr;
    return pane;
}

void SetEngineLog(std::function<void(const std::string&)> sink)
{
    const std::lock_guard<std::mutex> lock(engineLogMutex);
    engineLog = std::move(sink);
}

long HostPid()
{
    return HostLink::Instance().Pid();
}

int GraceMs()
{
    if (const char* ms = std::getenv("TUMBLEKIN_WEB_HOST_GRACE_MS"); ms && *ms)
        return std::max(0, std::atoi(ms));
    return 2000;
}
} // namespace WebHostPane
