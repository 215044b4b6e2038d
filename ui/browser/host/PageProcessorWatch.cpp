#include "ui/browser/host/PageProcessorWatch.h"

#include "ui/browser/ProcessorTime.h"
#include "ui/browser/host/ProcessTree.h"

#include <QWebEnginePage>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <unistd.h>

namespace
{
constexpr int kSampleMs = 1000;
} // namespace

const PageProcessorWatch::Bound PageProcessorWatch::kBounds[2] = {
    {"used", &ProcessorTime::RanSeconds, 0.8, 10},
    {"wanted", &ProcessorTime::WantedSeconds, 0.8, 30},
};

PageProcessorWatch::PageProcessorWatch() : splits_(std::size(kBounds))
{
    for (const Bound& bound : kBounds)
        shares_.emplace_back(bound.share, bound.spanSeconds);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    clock_.start();
    timer_.start(kSampleMs);
}

void PageProcessorWatch::Watch(QWebEnginePage* page, std::function<void(const std::string&)> log)
{
    pages_.push_back({page, std::move(log)});
}

void PageProcessorWatch::Check()
{
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(), [](const Page& page) { return !page.page; }),
                 pages_.end());
    std::map<long, const Page*> byRenderer;
    for (const Page& page : pages_)
        if (const qint64 pid = page.page->renderProcessPid(); pid > 0)
            byRenderer.emplace(static_cast<long>(pid), &page);
    // A renderer gone (or no longer a page's) is forgotten: a new one, even under its pid, starts afresh.
    for (const long pid : renderers_)
        if (!byRenderer.count(pid))
            for (ProcessorShare& share : shares_)
                share.Forget(pid);
    renderers_.clear();
    for (const auto& [pid, page] : byRenderer)
        renderers_.insert(pid);

    std::vector<pid_t> helpers;
    for (const pid_t pid : ProcessTree::Below(::getpid()))
        if (!renderers_.count(pid))
            helpers.push_back(pid);
    const double now = static_cast<double>(clock_.elapsed()) / 1000.0;
    for (std::size_t i = 0; i < std::size(kBounds); ++i)
    {
        std::map<long, double> times;
        for (const long pid : renderers_)
            if (const double seconds = kBounds[i].read(pid); seconds >= 0)
                times[pid] = seconds;
        // The host's time is its own and its helpers' (the engine's processes that are no page's renderer).
        double host = std::max(0.0, kBounds[i].read(::getpid()));
        for (const pid_t helper : helpers)
            host += std::max(0.0, kBounds[i].read(helper));
        for (const auto& [pid, cost] : splits_[i].Add(host, times))
            if (shares_[i].Add(pid, now, cost))
            {
                End(*byRenderer[pid], pid, kBounds[i], shares_[i].Share(pid));
                return;
            }
    }
}

void PageProcessorWatch::End(const Page& page, long pid, const Bound& bound, double share)
{
    if (page.log)
        page.log("the page " + page.page->url().toDisplayString().toStdString() + " " + bound.verb + " " +
                 std::to_string(std::lround(share * 100)) + " % of a processor for " +
                 std::to_string(bound.spanSeconds) + " s, more than the " +
                 std::to_string(std::lround(bound.share * 100)) + " % a page may have: it is ended");
    for (ProcessorShare& share : shares_)
        share.Forget(pid);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}
