// The browser module: the only code that links the web engine. The client loads it on the first page.
#include "ui/browser/CommandSender.h"
#include "ui/browser/IBrowserPane.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace
{
/// Lets every navigation proceed except "tumblekin://" addresses, which go to the client when the page
/// showing them may send commands, and are dropped and logged otherwise.
class CommandPage : public QWebEnginePage
{
public:
    CommandPage(const BrowserPaneConfig& config, QObject* parent)
        : QWebEnginePage(parent), config_(config), sender_(config.jumpServer, config.contentRoot)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!CommandSender::IsCommand(url))
        {
            // Pages may open web addresses; no other program is started on a page's word.
            static const QStringList kWeb = {QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("file"),
                                             QStringLiteral("about"), QStringLiteral("data"),  QStringLiteral("blob")};
            if (kWeb.contains(url.scheme().toLower()))
                return true;
            if (config_.log)
                config_.log("refused to open " + url.toDisplayString().toStdString(), "yellow");
            return false;
        }
        const std::string command = url.toString(QUrl::FullyEncoded).toStdString();
        // A frame inside the page may hold anybody's document: only the page's own frame speaks for it.
        if (isMainFrame && sender_.IsTrusted(this->url()))
        {
            if (config_.command)
                config_.command(command);
        }
        else if (config_.log)
            config_.log("dropped a command from " + this->url().toDisplayString().toStdString() + ": " + command,
                        "red");
        return false;
    }

private:
    const BrowserPaneConfig& config_;
    CommandSender sender_;
};

class CBrowserPane : public IBrowserPane
{
public:
    CBrowserPane(QWidget* parent, const BrowserPaneConfig& config) : config_(config), view_(new QWebEngineView(parent))
    {
        view_->setPage(new CommandPage(config_, view_));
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
    }

    QWidget* Widget() override { return view_; }
    void Navigate(const QUrl& url) override { view_->setUrl(url); }
    void SetHtml(const QString& html, const QUrl& baseUrl) override { view_->setHtml(html, baseUrl); }
    QUrl CurrentUrl() const override { return view_->url(); }

private:
    BrowserPaneConfig config_;
    QWebEngineView* view_;
};
} // namespace

extern "C" Q_DECL_EXPORT IBrowserPane* hl_create_browser_pane(QWidget* parent, const BrowserPaneConfig* config)
{
    return new CBrowserPane(parent, *config);
}
