#pragma once
#include <QString>
#include <QUrl>

/// Which pages may send "tumblekin://" commands to the client: pages of the jump-link server's origin
/// (scheme, host and port) and our own content pages (local files inside the content folder). Every other
/// page's commands are dropped.
class CommandSender
{
public:
    /// contentRoot: the content folder ("../Content" from Binaries); resolved once, symbolic links included.
    CommandSender(const QUrl& jumpServer, const QString& contentRoot);

    bool IsTrusted(const QUrl& page) const;
    static bool IsCommand(const QUrl& url)
    {
        return url.scheme().compare(QLatin1String("tumblekin"), Qt::CaseInsensitive) == 0;
    }

private:
    QUrl jumpServer_;
    QString contentRoot_;
};
