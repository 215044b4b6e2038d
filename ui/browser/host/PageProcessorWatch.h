#pragma once
#include "ui/browser/HostTimeSplit.h"
#include "ui/browser/ProcessorShare.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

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
    /// What the watch reads of the machine and does to it; tests give their own.
    struct Processes
    {
        pid_t host;                                     // the host's own process
        std::function<std::vector<pid_t>(pid_t)> below; // the processes below one
        std::function<double(long pid)> ran;            // the seconds it ran; -1 when it is gone
        std::function<double(long pid)> wanted;         // the seconds it ran or waited to run; -1 when gone
        std::function<void(long pid)> end;              // ends a renderer
        std::function<double()> now;                    // seconds on a steady clock
    };
    /// One bound: the share of a processor a page may have by one reading of its time, over a span.
    struct Bound
    {
        const char* verb; // what the page did with the processor, for the log: "used", "wanted"
        std::function<double(long)> Processes::*read;
        double share;
        int spanSeconds;
    };
    static const Bound kBounds[2];

    /// Watches this process's pages on the machine, a round of samples a second.
    PageProcessorWatch();
    /// Watches through processes; the rounds are the caller's (Check).
    explicit PageProcessorWatch(Processes processes);

    /// Watches a page from now on, until owner goes: renderer gives its renderer's pid (0 while it has none),
    /// address what the log calls it, log takes what is said about it.
    void Watch(QObject* owner, std::function<long()> renderer, std::function<std::string()> address,
               std::function<void(const std::string&)> log);
    /// One round of samples: ends the renderer of a page over a bound.
    void Check();

private:
    struct Page
    {
        QPointer<QObject> owner;
        std::function<long()> renderer;
        std::function<std::string()> address;
        std::function<void(const std::string&)> log;
    };

    void End(const Page& page, long pid, const Bound& bound, double share);

    Processes processes_;
    std::vector<Page> pages_;
    QTimer timer_;
    std::vector<HostTimeSplit> splits_;  // one a bound
    std::vector<ProcessorShare> shares_; // one a bound
    std::set<long> renderers_;           // the renderers of the last round
};
