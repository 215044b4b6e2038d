#include "ui/browser/host/PageProcessorWatch.h"

#include "ui/browser/ProcessorTime.h"

#include <QWebEnginePage>

#include <cmath>
#include <csignal>

namespace
{
constexpr int kSampleMs = 1000;
} // namespace

PageProcessorWatch::PageProcessorWatch(QWebEnginePage* page, std::function<void(const std::string&)> log)
    : QObject(page), page_(page), log_(std::move(log))
{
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
        share_.Forget(pid_);
        pid_ = pid;
    }
    const double wanted = ProcessorTime::WantedSeconds(pid);
    if (pid <= 0 || wanted < 0)
        return;
    if (!share_.Add(pid, static_cast<double>(clock_.elapsed()) / 1000.0, wanted))
        return;
    if (log_)
        log_("the page " + page_->url().toDisplayString().toStdString() + " kept " +
             std::to_string(std::lround(share_.Share(pid) * 100)) + " % of a processor for " +
             std::to_string(kSpanSeconds) + " s, more than the " + std::to_string(std::lround(kShare * 100)) +
             " % a page may have: it is ended");
    share_.Forget(pid);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}
