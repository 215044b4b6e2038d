// Pages shown by the web host program: the page inside the client's window, the sender check done by the
// client on what the host reports, and the host's life (ended after the last page, restarted for the next,
// its death closing the pages without harm to the client).
#include "ui/browser/WebHostPane.h"

#include "testsupport/Wait.h"
#include "ui/browser/tests/BrowserTestSupport.h"
#include "ui/browser/tests/PeakMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace browsertest;

namespace
{
constexpr const char* kCommand = "tumblekin://doaction/id=27";
constexpr QRgb kPageColour = 0x2060a0;
/// How long a page may take to show: a new web host starts its engine first, which on a busy machine took more
/// than 30 s.
constexpr int kPageShowsMs = 90000;

/// A window of the client's with the pane filling it.
struct ClientWindow
{
    QWidget window;
    std::unique_ptr<IBrowserPane> pane;

    explicit ClientWindow(const BrowserPaneConfig& config)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.setGeometry(100, 100, 300, 200);
        pane = WebHostPane::Create(&window, config);
        if (pane)
            layout->addWidget(pane->Widget());
        window.show();
    }
    /// Whether the middle of the window shows the page's colour, as the screen has it.
    bool ShowsColour(QRgb colour)
    {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 150, 150, 200, 100).toImage();
        return !shot.isNull() && (shot.pixel(100, 50) & 0xffffff) == colour;
    }
};

/// Whether the process runs (a zombie, ended but not yet collected, does not).
bool Running(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

class WebHostPaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        App();
        qputenv("TUMBLEKIN_WEB_HOST_PROGRAM", HL_WEB_HOST);
        qputenv("TUMBLEKIN_WEB_HOST_GRACE_MS", "100");
        // The host of the test before is done with.
        ASSERT_TRUE(hltest::WaitRunningEvents([] { return WebHostPane::HostPid() == 0; }, 10000));
    }
    void TearDown() override { qunsetenv("TUMBLEKIN_WEB_HOST_PROGRAM"); }
};

TEST_F(WebHostPaneTest, ShowsThePageInTheClientsWindowAndEndsTheHostAfterTheLastPage)
{
    Site site;
    site.Page(QStringLiteral("/menu"),
              QStringLiteral("<body style='margin:0;background:#2060a0'><a id='go' href='%1'>go</a></body>")
                  .arg(QLatin1String(kCommand)));
    Recorder recorder;
    long firstHost = 0;
    {
        ClientWindow client(recorder.Config(site.Origin()));
        ASSERT_NE(client.pane, nullptr) << (recorder.logs.empty() ? "" : recorder.logs.back());
        firstHost = WebHostPane::HostPid();
        ASSERT_GT(firstHost, 0);
        client.pane->Navigate(QUrl(site.Origin() + QStringLiteral("/menu")));
        EXPECT_TRUE(hltest::WaitRunningEvents([&] { return client.ShowsColour(kPageColour); }, kPageShowsMs))
            << "the page never showed";
    }
    // The last page gone, the host and the engine's processes below it end.
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !Running(firstHost); }, 20000)) << "the web host still runs";
    EXPECT_EQ(WebHostPane::HostPid(), 0);

    // The next page starts a host of its own.
    ClientWindow again(recorder.Config(site.Origin()));
    ASSERT_NE(again.pane, nullptr);
    EXPECT_NE(WebHostPane::HostPid(), firstHost);
    again.pane->Navigate(QUrl(site.Origin() + QStringLiteral("/menu")));
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return again.ShowsColour(kPageColour); }, kPageShowsMs))
        << "the page never showed again";
}

TEST_F(WebHostPaneTest, AHostThatDiesLeavesTheClientAndTheNextPageStartsANewOne)
{
    Site site;
    site.Page(QStringLiteral("/menu"), QStringLiteral("<body style='margin:0;background:#2060a0'>menu</body>"));
    Recorder recorder;
    ClientWindow client(recorder.Config(site.Origin()));
    ASSERT_NE(client.pane, nullptr);
    client.pane->Navigate(QUrl(site.Origin() + QStringLiteral("/menu")));
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return client.ShowsColour(kPageColour); }, kPageShowsMs))
        << "the page never showed";
    const long host = WebHostPane::HostPid();
    ::kill(static_cast<pid_t>(host), SIGKILL);
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            for (const std::string& line : recorder.logs)
                if (line.find("the web host ended") != std::string::npos)
                    return true;
            return false;
        },
        30000))
        << "no console line for the host's end";
    EXPECT_EQ(WebHostPane::HostPid(), 0);
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !client.ShowsColour(kPageColour); }, 10000))
        << "the dead host's page still shows";

    client.pane->Navigate(QUrl(site.Origin() + QStringLiteral("/menu")));
    EXPECT_NE(WebHostPane::HostPid(), 0);
    EXPECT_NE(WebHostPane::HostPid(), host);
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return client.ShowsColour(kPageColour); }, kPageShowsMs))
        << "the page did not come back";
}

TEST_F(WebHostPaneTest, AHostThatCannotStartGivesNoPaneAndSaysWhy)
{
    qputenv("TUMBLEKIN_WEB_HOST_PROGRAM", "/nonexistent/HearthlingWeb");
    Recorder recorder;
    ClientWindow client(recorder.Config(QStringLiteral("http://127.0.0.1:9")));
    EXPECT_EQ(client.pane, nullptr);
    ASSERT_EQ(recorder.logs.size(), 2u);
    EXPECT_NE(recorder.logs[1].find("the web host cannot be started"), std::string::npos) << recorder.logs[1];
}

struct RedirectCase
{
    const char* name;
    bool linkToOther; // the page leads to the other site rather than the jump-link server's
    const char* linkPath;
    bool runs;
};

void PrintTo(const RedirectCase& c, std::ostream* os)
{
    *os << c.name;
}

class WebHostPaneRedirectTest : public WebHostPaneTest, public testing::WithParamInterface<RedirectCase>
{
};

// The host reports the whole way of a navigation that ends at a command, redirects included.
TEST_P(WebHostPaneRedirectTest, ACommandAfterRedirectsRunsOnlyWhenEveryAddressIsTrusted)
{
    Site jump;
    Site other;
    jump.Redirect(QStringLiteral("/command"), QLatin1String(kCommand));
    other.Redirect(QStringLiteral("/command"), QLatin1String(kCommand));
    other.Redirect(QStringLiteral("/back"), jump.Origin() + QStringLiteral("/command"));
    const QString target = (GetParam().linkToOther ? other.Origin() : jump.Origin()) + GetParam().linkPath;
    jump.Page(QStringLiteral("/menu"), QStringLiteral("<body onload=\"location.href='%1'\">menu</body>").arg(target));
    Recorder recorder;
    ClientWindow client(recorder.Config(jump.Origin()));
    ASSERT_NE(client.pane, nullptr);
    client.pane->Navigate(QUrl(jump.Origin() + QStringLiteral("/menu")));
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty() || !recorder.logs.empty(); }, 30000));
    if (GetParam().runs)
        EXPECT_EQ(recorder.commands, std::vector<std::string>{kCommand});
    else
    {
        EXPECT_TRUE(recorder.commands.empty());
        ASSERT_FALSE(recorder.logs.empty());
        EXPECT_NE(recorder.logs.front().find("dropped a command from " + other.Origin().toStdString()),
                  std::string::npos)
            << recorder.logs.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Redirects, WebHostPaneRedirectTest,
                         testing::Values(RedirectCase{"the jump server's own redirect", false, "/command", true},
                                         RedirectCase{"another site's redirect", true, "/command", false},
                                         RedirectCase{"another site's redirect back to the jump server", true, "/back",
                                                      false}));

/// A host of our own making: a Python program on the host's end of the channel (descriptor 3) that runs
/// `onOpen` (with `s` the channel and `m` the message) when the client opens a page, and reads on until told to
/// quit.
QString FakeHost(const QTemporaryDir& dir, const QString& onOpen)
{
    const QString script = dir.filePath(QStringLiteral("host.py"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("#!/usr/bin/python3\n"
                              "import json, os, signal, socket, sys\n"
                              "s = socket.socket(fileno=3)\n"
                              "def send(message):\n"
                              "    s.sendall((json.dumps(message) + '\\n').encode())\n"
                              "for line in s.makefile('r'):\n"
                              "    m = json.loads(line)\n"
                              "    if m['op'] == 'open':\n"
                              "%1\n"
                              "    if m['op'] == 'quit':\n"
                              "        break\n")
                   .arg(onOpen)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

/// A host of our own making that reports commands as a host might: with addresses behind them that may or
/// may not send commands. Only the client's check decides what runs.
TEST_F(WebHostPaneTest, ACommandRunsOnlyWhenTheClientTrustsEveryAddressTheHostReports)
{
    QTemporaryDir dir;
    const QString jump = QStringLiteral("http://127.0.0.1:9");
    const QString content = QUrl::fromLocalFile(DistDir() + QStringLiteral("/Content/TestWebs/error.html")).toString();
    const QString outside = QUrl::fromLocalFile(DistDir() + QStringLiteral("/Content/../hearthling.cfg")).toString();
    // (command, addresses) as the host reports them; the first two run.
    const QString cases =
        QStringLiteral("[['tumblekin://doaction/id=1', ['%1/menu']],"
                       " ['tumblekin://doaction/id=2', ['%2']],"
                       " ['tumblekin://doaction/id=3', ['http://127.0.0.1:10/menu']],"
                       " ['tumblekin://doaction/id=4', ['%1/menu', 'http://127.0.0.1:10/back', '%1/command']],"
                       " ['tumblekin://doaction/id=5', []],"
                       " ['tumblekin://doaction/id=6', ['%3']],"
                       " ['file:///bin/sh', ['%1/menu']]]")
            .arg(jump, content, outside);
    const QString script =
        FakeHost(dir, QStringLiteral("        for cmd, way in %1:\n"
                                     "            send({'op': 'cmd', 'id': m['id'], 'cmd': cmd, 'way': way})")
                          .arg(cases));
    ASSERT_FALSE(script.isEmpty());
    qputenv("TUMBLEKIN_WEB_HOST_PROGRAM", script.toLocal8Bit());

    Recorder recorder;
    ClientWindow client(recorder.Config(jump));
    ASSERT_NE(client.pane, nullptr);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return recorder.commands.size() + recorder.logs.size() >= 7; }, 15000))
        << recorder.commands.size() << " commands, " << recorder.logs.size() << " lines";
    EXPECT_EQ(recorder.commands, (std::vector<std::string>{"tumblekin://doaction/id=1", "tumblekin://doaction/id=2"}));
    ASSERT_EQ(recorder.logs.size(), 5u);
    for (const std::string& line : recorder.logs)
        EXPECT_EQ(line.rfind("dropped a command from ", 0), 0u) << line;
    EXPECT_NE(recorder.logs[0].find("127.0.0.1:10"), std::string::npos) << recorder.logs[0];
}

TEST_F(WebHostPaneTest, ALineOf64MegabytesFromTheHostIsRefusedAndTheChannelGoesOn)
{
    QTemporaryDir dir;
    const QString jump = QStringLiteral("http://127.0.0.1:9");
    const QString script =
        FakeHost(dir, QStringLiteral("        s.sendall(b'x' * (64 << 20))\n"
                                     "        s.sendall(b'\\n')\n"
                                     "        send({'op': 'cmd', 'id': m['id'], 'cmd': 'tumblekin://doaction/id=1', "
                                     "'way': ['%1/menu']})")
                          .arg(jump));
    ASSERT_FALSE(script.isEmpty());
    qputenv("TUMBLEKIN_WEB_HOST_PROGRAM", script.toLocal8Bit());
    std::vector<std::string> engine;
    WebHostPane::SetEngineLog([&](const std::string& line) { engine.push_back(line); });
    PeakMemory held;
    ASSERT_TRUE(held.Begin()) << "no way to watch this process's memory";

    Recorder recorder;
    ClientWindow client(recorder.Config(jump));
    ASSERT_NE(client.pane, nullptr);
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty(); }, 30000))
        << "the line after the long one was lost";
    WebHostPane::SetEngineLog(nullptr);
    EXPECT_EQ(recorder.commands, std::vector<std::string>{"tumblekin://doaction/id=1"});
    // The most it held at any moment, not what it holds at the end: a line held while it arrives and let go at
    // its end would have passed unseen.
    EXPECT_LT(held.GrowthKiB(), 16 * 1024) << "the long line was held";
    EXPECT_TRUE(std::any_of(engine.begin(), engine.end(),
                            [](const std::string& line) { return line.find("refused 1 line") != std::string::npos; }))
        << "no word of the refused line";
}

/// Enter and Escape that the host hands back reach the window of the page as key presses; no other key does.
TEST_F(WebHostPaneTest, KeysHandedBackByTheHostReachThePagesWindow)
{
    class KeyWindow : public QWidget
    {
    public:
        std::vector<int> keys;

    protected:
        void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    };
    QTemporaryDir dir;
    const QString script =
        FakeHost(dir, QStringLiteral("        for key in ['Escape', 'a', 'Return', 'Enter', '']:\n"
                                     "            send({'op': 'key', 'id': m['id'], 'key': key})\n"
                                     "        send({'op': 'key', 'id': m['id'] + 1, 'key': 'Escape'})"));
    ASSERT_FALSE(script.isEmpty());
    qputenv("TUMBLEKIN_WEB_HOST_PROGRAM", script.toLocal8Bit());
    Recorder recorder;
    KeyWindow window;
    auto* layout = new QVBoxLayout(&window);
    window.setGeometry(100, 100, 300, 200);
    std::unique_ptr<IBrowserPane> pane =
        WebHostPane::Create(&window, recorder.Config(QStringLiteral("http://127.0.0.1:9")));
    ASSERT_NE(pane, nullptr);
    layout->addWidget(pane->Widget());
    window.show();
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return window.keys.size() >= 3; }, 15000));
    QTest::qWait(300);
    EXPECT_EQ(window.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}));
}

struct SilentHostCase
{
    const char* name;
    const char* onPage; // what the host does once a page is asked of it
    bool stopped;
    int asks; // the asks it is given before it is ended
    int endedWithinMs;
};

void PrintTo(const SilentHostCase& c, std::ostream* os)
{
    *os << c.name;
}

class WebHostPaneSilenceTest : public WebHostPaneTest, public testing::WithParamInterface<SilentHostCase>
{
};

/// A host of our own making that answers the client's asks until a page is asked of it, then runs `onPage` (with
/// `silent` to set). Each host writes what it was asked into `<log>.<its pid>`: "pong", "silent ping" and
/// "nav <address>".
QString SilentHost(const QTemporaryDir& dir, const QString& log, const QString& onPage)
{
    const QString script = dir.filePath(QStringLiteral("silent.py"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("#!/usr/bin/python3\n"
                              "import json, os, signal, socket\n"
                              "s = socket.socket(fileno=3)\n"
                              "log = open('%1.' + str(os.getpid()), 'a', buffering=1)\n"
                              "silent = False\n"
                              "for line in s.makefile('r'):\n"
                              "    m = json.loads(line)\n"
                              "    if m['op'] == 'ping':\n"
                              "        log.write('silent ping\\n' if silent else 'pong\\n')\n"
                              "        if not silent:\n"
                              "            s.sendall(b'{\"op\":\"pong\"}\\n')\n"
                              "    if m['op'] == 'nav':\n"
                              "        log.write('nav ' + m['url'] + '\\n')\n"
                              "%2\n"
                              "    if m['op'] == 'quit':\n"
                              "        break\n")
                   .arg(log, onPage)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

/// What a silent host wrote, line by line.
std::vector<std::string> HostLog(const QString& log, long pid)
{
    QFile file(log + QStringLiteral(".%1").arg(pid));
    std::vector<std::string> lines;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.push_back(line.toStdString());
    return lines;
}

/// A host that stops answering is ended after its number of asks. The page asked of it, which it never showed,
/// is asked of a new host, once: the new host that goes silent in turn is ended with it, and the next page starts
/// a new host again.
TEST_P(WebHostPaneSilenceTest, AHostThatStopsAnsweringIsEndedAndThePageAskedOfItGoesToANewHostOnce)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("asked"));
    const QString script = SilentHost(dir, log, QString::fromLatin1(GetParam().onPage));
    ASSERT_FALSE(script.isEmpty());
    qputenv("TUMBLEKIN_WEB_HOST_PROGRAM", script.toLocal8Bit());
    Recorder recorder;
    ClientWindow client(recorder.Config(QStringLiteral("http://127.0.0.1:9")));
    ASSERT_NE(client.pane, nullptr);
    const long host = WebHostPane::HostPid();
    // The page is asked for once the host has answered: the asks count from its last answer.
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !HostLog(log, host).empty(); }, 20000))
        << "the host never answered";
    const QString page = QStringLiteral("http://127.0.0.1:9/menu");
    client.pane->Navigate(QUrl(page));
    QElapsedTimer clock;
    clock.start();
    const auto silentLines = [&]
    {
        std::vector<std::string> lines;
        for (const std::string& line : recorder.logs)
            if (line.find("did not answer") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !silentLines().empty(); }, GetParam().endedWithinMs + 5000))
        << "the silent host was kept";
    EXPECT_LT(clock.elapsed(), GetParam().endedWithinMs);
    // The client counts its asks: the line tells how many went unanswered, one a second.
    EXPECT_NE(silentLines().front().find("did not answer for " + std::to_string(GetParam().asks) + " s"),
              std::string::npos)
        << silentLines().front();
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !Running(host); }, 5000)) << "the silent host still runs";
    if (!GetParam().stopped)
    {
        const std::vector<std::string> asked = HostLog(log, host);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "silent ping"), GetParam().asks)
            << "asks the silent host was given";
    }

    // The page went to a new host, which goes silent as well: it is ended, and its page is not asked again.
    const long second = WebHostPane::HostPid();
    ASSERT_NE(second, 0) << "the page asked of the silent host was dropped";
    EXPECT_NE(second, host);
    EXPECT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            const std::vector<std::string> asked = HostLog(log, second);
            return std::find(asked.begin(), asked.end(), "nav " + page.toStdString()) != asked.end();
        },
        20000))
        << "the new host was not asked for the page";
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return silentLines().size() >= 2; }, GetParam().endedWithinMs + 20000))
        << "the second silent host was kept";
    EXPECT_EQ(WebHostPane::HostPid(), 0) << "the page was asked of a third host";
    EXPECT_EQ(std::count_if(recorder.logs.begin(), recorder.logs.end(),
                            [](const std::string& line)
                            { return line.find("opens in a new web host") != std::string::npos; }),
              1);

    client.pane->Navigate(QUrl(page));
    EXPECT_NE(WebHostPane::HostPid(), 0);
    EXPECT_NE(WebHostPane::HostPid(), second);
}

// The client asks once a second, and gives up after 3 unanswered asks (stopped) or 10; the time bounds leave room
// for asks that come late on a busy machine.
INSTANTIATE_TEST_SUITE_P(Silence, WebHostPaneSilenceTest,
                         testing::Values(SilentHostCase{"a stopped host",
                                                        "        os.kill(os.getpid(), signal.SIGSTOP)", true, 3, 10000},
                                         SilentHostCase{"a host that reads on and never answers",
                                                        "        silent = True", false, 10, 20000}));
} // namespace
