/*
 * Holds one page's renderer to a memory bound. Each new renderer pid gets a data-segment limit of
 * twice the bound, and a 250 ms timer kills the renderer with SIGKILL once its resident memory is
 * above the bound. The page is the watch's Qt parent, so the watch is deleted with it.
 */
#include "ui/browser/host/PageMemoryWatch.h"

#include <QWebEnginePage>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr int kCheckMs = 250;

/// Resident memory of a process in MiB, -1 when it cannot be read (gone).
long ResidentMiB(qint64 pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/statm", static_cast<long long>(pid));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return -1;
    long size = 0, resident = -1;
    if (std::fscanf(file, "%ld %ld", &size, &resident) != 2)
        resident = -1;
    std::fclose(file);
    // statm counts pages, so with 4096-byte pages 102400 resident pages give 102400 * 4 / 1024 =
    // 400 MiB.
    return resident < 0 ? -1 : resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}
} // namespace

long PageMemoryWatch::BoundMiB()
{
    // A value that is zero, negative or no number falls back to 400.
    if (const char* text = std::getenv("TUMBLEKIN_WEB_PAGE_LIMIT_MB"); text && std::atol(text) > 0)
        return std::atol(text);
    return 400;
}

PageMemoryWatch::PageMemoryWatch(QWebEnginePage* page, std::function<void(const std::string&)> log)
    : QObject(page), page_(page), log_(std::move(log))
{
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, [this](qint64 pid) { Limit(pid); });
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_.start(kCheckMs);
    Limit(page->renderProcessPid());
}

void PageMemoryWatch::Limit(qint64 pid)
{
    // Because each timer round calls this, it skips a missing renderer and the one already
    // limited, so each renderer is limited once.
    if (pid <= 0 || pid == limited_)
        return;
    limited_ = pid;
    // With a bound of 400 this is 800 MiB, the same for the soft and hard limits; the shift by 20
    // turns MiB into bytes.
    const rlim_t bytes = static_cast<rlim_t>(2 * BoundMiB()) << 20;
    const rlimit limit{bytes, bytes};
    if (::prlimit(static_cast<pid_t>(pid), RLIMIT_DATA, &limit, nullptr) != 0 && log_)
        log_("the page's memory cannot be limited: " + std::string(std::strerror(errno)));
}

void PageMemoryWatch::Check()
{
    if (!page_)
        return;
    const qint64 pid = page_->renderProcessPid();
    if (pid <= 0)
        return;
    // Covers a renderer that the pid-changed signal did not report.
    Limit(pid);
    const long used = ResidentMiB(pid);
    if (used <= BoundMiB())
        return;
    if (log_)
        log_("the page " + page_->url().toDisplayString().toStdString() + " used " + std::to_string(used) +
             " MiB, more than the " + std::to_string(BoundMiB()) + " MiB a page may have: it is ended");
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}
