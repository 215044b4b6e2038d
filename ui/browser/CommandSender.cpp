/*
 * Decides whether a page may send commands. A local file must resolve inside the content folder; a
 * web page must match the jump server's scheme, host and port and carry no user info.
 */
#include "ui/browser/CommandSender.h"

#include <QDir>
#include <QFileInfo>

CommandSender::CommandSender(const QUrl& jumpServer, const QString& contentRoot) : jumpServer_(jumpServer)
{
    const QString canonical = QFileInfo(contentRoot).canonicalFilePath();
    // The trailing slash stops a sibling such as Content2 from passing the prefix test; a folder
    // that cannot be resolved leaves the root empty, and then no local file is trusted.
    if (!canonical.isEmpty())
        contentRoot_ = canonical + QLatin1Char('/');
}

bool CommandSender::IsTrusted(const QUrl& page) const
{
    if (!page.isValid())
        return false;
    if (page.isLocalFile())
    {
        if (contentRoot_.isEmpty())
            return false;
        // The real path, so that neither ".." nor a link leads out of the folder.
        const QString path = QFileInfo(page.toLocalFile()).canonicalFilePath();
        return !path.isEmpty() && path.startsWith(contentRoot_);
    }
    const QString scheme = page.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (!jumpServer_.isValid() || jumpServer_.host().isEmpty())
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == jumpServer_.scheme().toLower() &&
           page.host().compare(jumpServer_.host(), Qt::CaseInsensitive) == 0 &&
           page.port(defaultPort) == jumpServer_.port(defaultPort) && page.userInfo().isEmpty();
}
