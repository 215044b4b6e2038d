// The page view's sender check on redirects: a command reached through a redirect runs only when every address
// on the way may send commands.
#include "ui/browser/CMainMenuAxDlg.h"

#include "ui/browser/tests/BrowserTestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>

using namespace browsertest;

namespace
{
constexpr const char* kCommand = "tumblekin://doaction/id=27";

/// A small web site on 127.0.0.1: pages and redirects by path; every other path is not found.
class Site
{
public:
    Site()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_,
                         [this]
                         {
                             while (QTcpSocket* socket = server_.nextPendingConnection())
                                 QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                                  [this, socket] { Answer(socket); });
                         });
    }
    QString Origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void Page(const QString& path, const QString& html) { pages_[path] = html; }
    void Redirect(const QString& path, const QString& location) { redirects_[path] = location; }
    int Requests() const { return requests_; }

private:
    void Answer(QTcpSocket* socket)
    {
        QByteArray& request = buffers_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++requests_;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        QByteArray answer;
        if (redirects_.count(path))
            answer = "HTTP/1.1 302 Found\r\nLocation: " + redirects_[path].toUtf8() + "\r\nContent-Length: 0\r\n";
        else if (pages_.count(path))
        {
            const QByteArray body = pages_[path].toUtf8();
            answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body;
        }
        else
            answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
        if (!answer.contains("\r\n\r\n"))
            answer += "\r\n";
        buffers_.erase(socket);
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QString, QString> pages_;
    std::map<QString, QString> redirects_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    int requests_ = 0;
};

struct RedirectCase
{
    const char* name;
    /// Where the jump-link server's page links to: "jump" or "other" site, and the path there.
    bool linkToOther;
    const char* linkPath;
    bool runs;
};

void PrintTo(const RedirectCase& c, std::ostream* os)
{
    *os << c.name;
}

class CBrowserPaneTest : public testing::TestWithParam<RedirectCase>
{
};

TEST_P(CBrowserPaneTest, ACommandAfterRedirectsRunsOnlyWhenEveryAddressIsTrusted)
{
    App();
    Site jump;
    Site other;
    jump.Redirect(QStringLiteral("/command"), QLatin1String(kCommand));
    other.Redirect(QStringLiteral("/command"), QLatin1String(kCommand));
    other.Redirect(QStringLiteral("/back"), jump.Origin() + QStringLiteral("/command"));
    const QString target = (GetParam().linkToOther ? other.Origin() : jump.Origin()) + GetParam().linkPath;
    jump.Page(QStringLiteral("/menu"), QStringLiteral("<title>menu</title><a id='go' href='%1'>go</a>").arg(target));
    Recorder recorder;
    CMainMenuAxDlg dialog(recorder.Config(jump.Origin()));

    dialog.Navigate(jump.Origin() + QStringLiteral("/menu"), true);
    ASSERT_TRUE(WaitFor([&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("menu"); }));
    Click(dialog.Pane(), "go");
    ASSERT_TRUE(WaitFor([&] { return !recorder.commands.empty() || !recorder.logs.empty(); }, 15000));
    if (GetParam().runs)
    {
        ASSERT_EQ(recorder.commands.size(), 1u);
        EXPECT_EQ(recorder.commands.front(), kCommand);
    }
    else
    {
        EXPECT_TRUE(recorder.commands.empty());
        ASSERT_FALSE(recorder.logs.empty());
        EXPECT_NE(recorder.logs.front().find("dropped a command from " + other.Origin().toStdString()),
                  std::string::npos)
            << recorder.logs.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Redirects, CBrowserPaneTest,
                         testing::Values(RedirectCase{"the jump server's own redirect", false, "/command", true},
                                         RedirectCase{"another site's redirect", true, "/command", false},
                                         RedirectCase{"another site's redirect back to the jump server", true, "/back",
                                                      false}));
} // namespace
