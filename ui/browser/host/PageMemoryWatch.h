#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

class QWebEnginePage;

/// Holds one page's renderer process to a memory bound: its data segment is limited to twice the bound (so
/// that no allocation spree outruns the watch by much), and a renderer found above the bound in resident
/// memory is ended, which brings the local error page (see CBrowserPane). The pet's own process never pays for
/// a page.
class PageMemoryWatch : public QObject
{
public:
    /// The bound in MiB: TUMBLEKIN_WEB_PAGE_LIMIT_MB when set, else 400.
    static long BoundMiB();

    PageMemoryWatch(QWebEnginePage* page, std::function<void(const std::string&)> log);

private:
    void Limit(qint64 pid);
    void Check();

    QPointer<QWebEnginePage> page_;
    /// The renderer the data limit was set on: the engine does not always tell of a new renderer.
    qint64 limited_ = 0;
    std::function<void(const std::string&)> log_;
    QTimer timer_;
};
