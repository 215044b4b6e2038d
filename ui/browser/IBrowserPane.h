#pragma once
#include <QString>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

class QWidget;

/// What a browser pane needs to know: where commands may come from, where the error page is, and what to do
/// with a command and a log line.
struct BrowserPaneConfig
{
    QUrl jumpServer;
    QString contentRoot;
    QString errorPage;
    /// A "tumblekin://" address opened by a trusted page.
    std::function<void(const std::string&)> command;
    /// One console line (text, colour).
    std::function<void(const std::string&, const char*)> log;
    /// Set by a web host, which leaves the sender check to the client: every "tumblekin://" address the page's
    /// own frame opens, with the addresses that speak for it (the page that started the navigation, the
    /// address asked for and each redirect). The pane then neither checks nor calls `command`.
    std::function<void(const std::string&, const std::vector<QUrl>&)> commandWay;
};

/// A web page inside a dialog: no context menu, no scroll bars, the local error page when a page cannot be
/// loaded, and "tumblekin://" links passed to the client when the page showing them may send commands.
/// Made by the browser module (the web engine), which is loaded only when the first pane is needed.
class IBrowserPane
{
public:
    virtual ~IBrowserPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    /// A page from memory; relative addresses and the sender check use baseUrl.
    virtual void SetHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual QUrl CurrentUrl() const = 0;
};

/// The module's one entry point.
using CreateBrowserPaneFn = IBrowserPane* (*)(QWidget* parent, const BrowserPaneConfig* config);
constexpr const char* kCreateBrowserPaneSymbol = "hl_create_browser_pane";
