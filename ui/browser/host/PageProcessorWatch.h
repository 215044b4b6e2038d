#pragma once
#include "ui/browser/HostTimeSplit.h"
#include "ui/browser/ProcessorShare.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

class QWebEnginePage;

/// Holds the host's pages to a share of the processor. A page's cost is its renderer's time and its part of the
/// host's (the host and its helpers, the engine's processes that are no page's renderer, load and draw what a
/// page asks for: see HostTimeSplit). A page that used more than 80 % of a processor for 10 s on end (a script
/// that spins, a page that navigates without pause) has its renderer ended, which brings the local error page
/// (see CBrowserPane), as a page over its memory bound does. On a busy machine, where at its low priority a page
/// gets less than it would take, one that wanted more than 80 % of a processor (running or waiting to run) for
/// 30 s on end is ended as well. A page's own start-up work, a few seconds, is never enough for either.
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

    PageProcessorWatch();
    /// Watches page from now on, until it goes; log takes what is said about it.
    void Watch(QWebEnginePage* page, std::function<void(const std::string&)> log);

private:
    struct Page
    {
        QPointer<QWebEnginePage> page;
        std::function<void(const std::string&)> log;
    };

    void Check();
    void End(const Page& page, long pid, const Bound& bound, double share);

    std::vector<Page> pages_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<HostTimeSplit> splits_;  // one a bound
    std::vector<ProcessorShare> shares_; // one a bound
    std::set<long> renderers_;           // the renderers of the last round
};
