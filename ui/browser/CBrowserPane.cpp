// The browser module: the only code that links the web engine. The client loads it on the first page.
#include "ui/browser/CommandSender.h"
#include "ui/browser/IBrowserPane.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <vector>

namespace
{
/// Lets every navigation proceed except "tumblekin://" addresses, which go to the client when the page
/// showing them may send commands, and are dropped and logged otherwise. A command that comes while the
/// page's frame is on its way to another address (a redirect to a command arrives so, as a request of its own)
/// speaks for every address of that way: the page that started it, the address it asked for and each
/// redirect.
class CommandPage : public QWebEnginePage
{
public:
    CommandPage(const BrowserPaneConfig& config, QObject* parent)
        : QWebEnginePage(parent), config_(config), sender_(config.jumpServer, config.contentRoot)
    {
        connect(this, &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo& info) { NavigationEnded(info); });
    }

    /// The pane is gone: nothing more reaches the client from this page.
    void Release()
    {
        config_.command = nullptr;
        config_.log = nullptr;
        config_.commandWay = nullptr;
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!CommandSender::IsCommand(url))
        {
            // Pages may open web addresses; no other program is started on a page's word.
            static const QStringList kWeb = {QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("file"),
                                             QStringLiteral("about"), QStringLiteral("data"),  QStringLiteral("blob")};
            if (kWeb.contains(url.scheme().toLower()))
            {
                if (isMainFrame)
                    FollowNavigation(url, type);
                return true;
            }
            if (config_.log)
                config_.log("refused to open " + url.toDisplayString().toStdString(), "yellow");
            return false;
        }
        const std::string command = url.toString(QUrl::FullyEncoded).toStdString();
        // A frame inside the page may hold anybody's document: only the page's own frame speaks for it.
        if (isMainFrame && config_.commandWay)
            config_.commandWay(command, way_.empty() ? std::vector<QUrl>{this->url()} : way_);
        else if (isMainFrame && CommandTrusted())
        {
            if (config_.command)
                config_.command(command);
        }
        else if (config_.log)
            config_.log("dropped a command from " + Sender().toDisplayString().toStdString() + ": " + command, "red");
        return false;
    }

private:
    /// A navigation of the page's frame starts from the page shown; a redirect adds to the way of the one on
    /// its way.
    void FollowNavigation(const QUrl& url, NavigationType type)
    {
        if (type != NavigationTypeRedirect || way_.empty())
            way_ = {this->url()};
        if (url != way_.back())
            way_.push_back(url);
    }
    /// The way is over once its load has ended (loaded, failed or stopped, at its last address, at a command
    /// it led to or at the address a page from memory stands for); an earlier load that ends later says
    /// nothing about it.
    void NavigationEnded(const QWebEngineLoadingInfo& info)
    {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus || way_.empty())
            return;
        if (std::find(way_.begin(), way_.end() - 1, info.url()) != way_.end() - 1)
            return;
        way_.clear();
    }
    bool CommandTrusted() const
    {
        if (way_.empty())
            return sender_.IsTrusted(this->url());
        for (const QUrl& address : way_)
            if (!sender_.IsTrusted(address))
                return false;
        return true;
    }
    /// The first address of the way that may not send commands, or the page.
    QUrl Sender() const
    {
        for (const QUrl& address : way_)
            if (!sender_.IsTrusted(address))
                return address;
        return this->url();
    }

    BrowserPaneConfig config_; // its own: the page may outlive its pane until the event loop deletes it
    CommandSender sender_;
    std::vector<QUrl> way_; // the frame's navigation under way: where it started, then each address asked for
};

class CBrowserPane : public IBrowserPane
{
public:
    CBrowserPane(QWidget* parent, const BrowserPaneConfig& config) : config_(config), view_(new QWebEngineView(parent))
    {
        page_ = new CommandPage(config_, view_);
        view_->setPage(page_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        view_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // Script-opened commands ("location.href = 'tumblekin://...'") reach the page's navigation check too;
        // the check above decides, and nothing of another scheme is ever handed to the desktop.
        view_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        QObject::connect(view_->page(), &QWebEnginePage::loadingChanged, view_,
                         [this](const QWebEngineLoadingInfo& info)
                         {
                             const QUrl error = QUrl::fromLocalFile(config_.errorPage);
                             // Only a page that could not be had, with the error that kept it away. A command
                             // link is a navigation the page turns down: it ends stopped, often after the next
                             // page was asked for. Clicked while a page still loads, it ends that load as failed
                             // but without any error, the page being there. Neither may bring the error page.
                             // The error page once per failure: never again when it fails itself.
                             if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == 0 ||
                                 config_.errorPage.isEmpty() || info.url() == error || view_->url() == error)
                                 return;
                             view_->setUrl(error);
                         });
        // A page whose renderer ended (it crashed, or it was ended for its memory) is replaced by the error
        // page, once: an error page that ends in turn leaves the view empty.
        QObject::connect(view_->page(), &QWebEnginePage::renderProcessTerminated, view_,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int)
                         {
                             const QUrl error = QUrl::fromLocalFile(config_.errorPage);
                             if (status == QWebEnginePage::NormalTerminationStatus || config_.errorPage.isEmpty() ||
                                 view_->url() == error)
                                 return;
                             // Not from inside the engine's own notice: the view's page is still being torn down.
                             QMetaObject::invokeMethod(
                                 view_, [view = view_, error] { view->setUrl(error); }, Qt::QueuedConnection);
                         });
    }

    /// The page and its view go with the pane, and with them the page's renderer process. Deleted later: the
    /// pane may be let go from inside one of the page's own calls (a command that closes its window).
    ~CBrowserPane() override
    {
        page_->Release();
        QObject::disconnect(page_, nullptr, view_, nullptr);
        view_->hide();
        view_->deleteLater();
    }

    QWidget* Widget() override { return view_; }
    void Navigate(const QUrl& url) override { view_->setUrl(url); }
    void SetHtml(const QString& html, const QUrl& baseUrl) override { view_->setHtml(html, baseUrl); }
    QUrl CurrentUrl() const override { return view_->url(); }

private:
    BrowserPaneConfig config_;
    QWebEngineView* view_; // owned by the parent widget until the pane goes
    CommandPage* page_;    // owned by the view
};
} // namespace

extern "C" Q_DECL_EXPORT IBrowserPane* hl_create_browser_pane(QWidget* parent, const BrowserPaneConfig* config)
{
    // The pages are drawn and composited in software, before the first view brings the engine up: no GL
    // context of the pages' is ever made current on the thread where the pet's engine draws in its own, on
    // a software rasteriser and on a graphics card alike.
    static const bool software = []
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)software;
    return new CBrowserPane(parent, *config);
}
