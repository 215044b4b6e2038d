/*
 * Ends pages that take too much processor, sampled by rounds of Check, two readings per round:
 * time run, and time run or waiting to run. Each round sums the host's time with that of its
 * helpers (processes below it that are no page's renderer). It hands this sum and each renderer's
 * time to the bound's HostTimeSplit, then passes each resulting per-pid cost to that bound's
 * ProcessorShare. The first renderer reported over a bound is logged and ended, and the round
 * stops.
 */
#include "ui/browser/host/PageProcessorWatch.h"

#include "ui/browser/ProcessTree.h"
#include "ui/browser/ProcessorTime.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int kSampleMs = 1000;

// On the real machine the host is this process and the end is SIGKILL. The clock counts seconds
// since construction, from an elapsed timer that the lambda shares.
PageProcessorWatch::Processes ThisMachine()
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return {::getpid(),
            &ProcessTree::Below,
            &ProcessorTime::RanSeconds,
            &ProcessorTime::WantedSeconds,
            [](long pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); },
            [clock] { return static_cast<double>(clock->elapsed()) / 1000.0; }};
}
} // namespace

// splits_ and shares_ hold one entry per row, by the same index: used is held to 80 % for 10 s,
// wanted to 80 % for 30 s.
const PageProcessorWatch::Bound PageProcessorWatch::kBounds[2] = {
    {"used", &Processes::ran, 0.8, 10},
    {"wanted", &Processes::wanted, 0.8, 30},
};

// Only this constructor starts a timer; the one taking Processes leaves the rounds to its caller.
PageProcessorWatch::PageProcessorWatch() : PageProcessorWatch(ThisMachine())
{
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_.start(kSampleMs);
}

PageProcessorWatch::PageProcessorWatch(Processes processes)
    : processes_(std::move(processes)), splits_(std::size(kBounds))
{
    for (const Bound& bound : kBounds)
        shares_.emplace_back(bound.share, bound.spanSeconds);
}

void PageProcessorWatch::Watch(QObject* owner, std::function<long()> renderer, std::function<std::string()> address,
                               std::function<void(const std::string&)> log)
{
    pages_.push_back({owner, std::move(renderer), std::move(address), std::move(log)});
}

void PageProcessorWatch::Check()
{
    // Pages whose owner is gone drop out first, so below their renderers count as gone.
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(), [](const Page& page) { return !page.owner; }),
                 pages_.end());
    std::map<long, const Page*> byRenderer;
    for (const Page& page : pages_)
        if (const long pid = page.renderer(); pid > 0)
            byRenderer.emplace(pid, &page);
    // A renderer gone (or no longer a page's) is forgotten: a new one, even under its pid, starts afresh.
    for (const long pid : renderers_)
        if (!byRenderer.count(pid))
            for (ProcessorShare& share : shares_)
                share.Forget(pid);
    renderers_.clear();
    for (const auto& [pid, page] : byRenderer)
        renderers_.insert(pid);

    std::vector<pid_t> helpers;
    // Helpers are read once per round and serve both bounds.
    for (const pid_t pid : processes_.below(processes_.host))
        if (!renderers_.count(pid))
            helpers.push_back(pid);
    const double now = processes_.now();
    for (std::size_t i = 0; i < std::size(kBounds); ++i)
    {
        const auto& read = processes_.*kBounds[i].read;
        std::map<long, double> times;
        for (const long pid : renderers_)
            if (const double seconds = read(pid); seconds >= 0)
                times[pid] = seconds;
        // The host's time is its own and its helpers' (the engine's processes that are no page's renderer).
        double host = std::max(0.0, read(processes_.host));
        for (const pid_t helper : helpers)
            host += std::max(0.0, read(helper));
        for (const auto& [pid, cost] : splits_[i].Add(host, times))
            if (shares_[i].Add(pid, now, cost))
            {
                End(*byRenderer[pid], pid, kBounds[i], shares_[i].Share(pid));
                // At most one renderer is ended per round; byRenderer and the helpers are built
                // afresh in the next round.
                return;
            }
    }
}

void PageProcessorWatch::End(const Page& page, long pid, const Bound& bound, double share)
{
    if (page.log)
        page.log("the page " + page.address() + " " + bound.verb + " " + std::to_string(std::lround(share * 100)) +
                 " % of a processor for " + std::to_string(bound.spanSeconds) + " s, more than the " +
                 std::to_string(std::lround(bound.share * 100)) + " % a page may have: it is ended");
    // The pid is forgotten under every bound, not only the one crossed, so a later process under
    // the same pid starts afresh.
    for (ProcessorShare& share : shares_)
        share.Forget(pid);
    processes_.end(pid);
}
