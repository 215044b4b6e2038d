/*
 * Helpers shared by the browser tests: App creates the QApplication once, JumpServer runs the
 * jump-link server as a child process and reads its port from what it first prints, Site answers
 * fixed pages and redirects from a local TCP server, and Recorder builds a pane config that
 * collects commands and log lines. Both servers take free ports, so their origins are known only
 * once they are constructed.
 */
#pragma once
#include "testsupport/Wait.h"
#include "ui/browser/IBrowserPane.h"
#include "ui/browser/tests/EndWebProcesses.h"

#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace browsertest
{
inline QApplication& App()
{
    // argc and argv are static because QApplication keeps referring to them for as long as it
    // lives; later calls find the instance and reuse it.
    static int argc = 1;
    static char name[] = "ui_browser_web_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("TUMBLEKIN_BROWSER_MODULE", HL_BROWSER_MODULE, 1);
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

inline QString DistDir()
{
    return QString::fromLocal8Bit(std::getenv("HL_DIST_DIR"));
}

/// The jump-link stand-in on a free port, serving our own pages; stopped with the object.
class JumpServer
{
public:
    JumpServer()
    {
        // Port 0 lets the server choose a free port, which it reports on standard output.
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(HL_JUMPLINK_STANDIN), QStringLiteral("--port"), QStringLiteral("0"),
                        QStringLiteral("--pages"), DistDir() + QStringLiteral("/Content/pages"),
                        QStringLiteral("--lifetime"), QStringLiteral("300")});
        // Reads standard output in 50 ms waits until a whole line has arrived or the process has
        // ended, for at most 10 seconds.
        hltest::WaitRunningEvents(
            [this]
            {
                process_.waitForReadyRead(50);
                output_ += QString::fromUtf8(process_.readAllStandardOutput());
                return output_.contains(QLatin1Char('\n')) || process_.state() == QProcess::NotRunning;
            },
            10000);
        const int at = output_.indexOf(QStringLiteral("127.0.0.1:"));
        if (at >= 0)
            port_ = output_.mid(at + 10).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    }
    ~JumpServer()
    {
        // Asks the server to quit through its standard input and then closes that input; if it has
        // not exited within 3 seconds, it is killed.
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }
    int Port() const { return port_; }
    QString Origin(const char* host = "127.0.0.1") const
    {
        return QStringLiteral("http://%1:%2").arg(QLatin1String(host)).arg(port_);
    }

private:
    QProcess process_;
    QString output_;
    int port_ = 0;
};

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
                             // Takes every waiting connection; each socket is its handler's
                             // context, so the handler goes away with the socket.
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
        // Bytes are gathered per socket until the blank line that ends the headers; anything after
        // it is ignored.
        QByteArray& request = buffers_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++requests_;
        // From a request line such as "GET /menu HTTP/1.1", the second space-separated field,
        // "/menu", is the key; a query string stays part of it.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        QByteArray answer;
        // Redirects are checked before pages, so a path given both is answered with the redirect.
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
        // Only the 200 answer ends its headers with a blank line; the redirect and 404 answers get
        // it here.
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

/// What the panes hand to the client.
struct Recorder
{
    std::vector<std::string> commands;
    std::vector<std::string> logs;
    // The callbacks capture this, so the Recorder must outlive any pane built from the config; the
    // log's second argument is dropped.
    BrowserPaneConfig Config(const QString& origin)
    {
        BrowserPaneConfig config;
        config.jumpServer = QUrl(origin);
        config.contentRoot = DistDir() + QStringLiteral("/Content");
        config.errorPage = DistDir() + QStringLiteral("/Content/TestWebs/error.html");
        config.command = [this](const std::string& c) { commands.push_back(c); };
        config.log = [this](const std::string& l, const char*) { logs.push_back(l); };
        return config;
    }
};

inline QWebEngineView* ViewOf(IBrowserPane* pane)
{
    return pane ? qobject_cast<QWebEngineView*>(pane->Widget()) : nullptr;
}

inline void Click(IBrowserPane* pane, const char* elementId)
{
    // The script runs asynchronously, so the click has not happened yet when this returns; callers
    // wait for its effects.
    ViewOf(pane)->page()->runJavaScript(
        QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(elementId)));
}

inline void SaveShot(QWidget& window, const char* name)
{
    // Saves only when HL_SCREENSHOT_DIR is set, as name inside that folder.
    if (const char* dir = std::getenv("HL_SCREENSHOT_DIR"))
        window.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}
} // namespace browsertest
