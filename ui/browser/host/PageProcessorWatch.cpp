#include "ui/browser/host/PageProcessorWatch.h"

#include "ui/browser/ProcessorTime.h"

#include <QWebEnginePage>

#include <cmath>
#include <csignal>

namespace
{
constexpr int kSampleMs = 1000;
} // namespace

const PageProcessorWatch::Bound PageProcessorWatch::kBounds[2] = {
    {"used", &ProcessorTime::RanSeconds, 0.8, 10},
    {"wanted", &ProcessorTime::WantedSeconds, 0.8, 30},
};

PageProcessorWatch::PageProcessorWatch(QWebEnginePage* page, std::function<void(const std::string&)> log)
    : QObject(page), page_(page), log_(std::move(log))
{
    for (const Bound& bound : kBounds)
        shares_.emplace_back(bound.share, bound.spanSeconds);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    clock_.start();
    timer_.start(kSampleMs);
}

void PageProcessorWatch::Check()
{
    if (!page_)
        return;
    const qint64 pid = page_->renderProcessPid();
    if (pid != pid_)
    {
        for (ProcessorShare& share : shares_)
            share.Forget(pid_);
        pid_ = pid;
    }
    if (pid <= 0)
        return;
    const double now = static_cast<double>(clock_.elapsed()) / 1000.0;
    for (std::size_t i = 0; i < shares_.size(); ++i)
    {
        const Bound& bound = kBounds[i];
        const double seconds = bound.read(pid);
        if (seconds < 0 || !shares_[i].Add(pid, now, seconds))
            continue;
        if (log_)
            log_("the page " + page_->url().toDisplayString().toStdString() + " " + bound.verb + " " +
                 std::to_string(std::lround(shares_[i].Share(pid) * 100)) + " % of a processor for " +
                 std::to_string(bound.spanSeconds) + " s, more than the " +
                 std::to_string(std::lround(bound.share * 100)) + " % a page may have: it is ended");
        for (ProcessorShare& share : shares_)
            share.Forget(pid);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        return;
    }
}
