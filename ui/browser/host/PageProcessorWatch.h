#pragma once
#include "ui/browser/ProcessorShare.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QWebEnginePage;

/// Holds one page's renderer process to a share of the processor: a renderer that uses more than 80 % of a
/// processor for 10 s on end (a script that spins, a page that navigates without pause) is ended, which brings
/// the local error page (see CBrowserPane), as a page over its memory bound is. On a busy machine, where at
/// its low priority it gets less than it would take, a renderer that wants more than 80 % of a processor (it
/// runs or waits to run) for 30 s on end is ended as well. A page's own start-up work, a few seconds, is never
/// enough for either.
class PageProcessorWatch : public QObject
{
public:
    /// One bound: the share of a processor a page may have by one reading of its time, over a span.
    struct Bound
    {
        const char* verb; // what the page did with the processor, for the log: "used", "wanted"
        double (*read)(long pid);
        double share;
        int spanSeconds;
    };
    static const Bound kBounds[2];

    PageProcessorWatch(QWebEnginePage* page, std::function<void(const std::string&)> log);

private:
    void Check();

    QPointer<QWebEnginePage> page_;
    std::function<void(const std::string&)> log_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<ProcessorShare> shares_; // one a bound
    qint64 pid_ = 0;                     // the renderer watched; another one starts afresh
};
