#include "patchwarden/DownloadReporter.h"

#include "patchwarden/PatchPaths.h"

#include <algorithm>

namespace hl
{
namespace
{
std::string FileList(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return PatchPaths::PercentEncode(text);
}
} // namespace

DownloadReporter::DownloadReporter(IUrlOpener& urls, std::vector<std::string> requested)
    : urls_(urls), requested_(std::move(requested))
{
}

std::string DownloadReporter::ProgressUrl(const std::string& text, const std::string& title)
{
    return "tumblekin://doaction/id=14&text=" + PatchPaths::PercentEncode(text) +
           "&title=" + PatchPaths::PercentEncode(title);
}

std::string DownloadReporter::FailureUrl() const
{
    return "tumblekin://doaction/id=98&file=" + FileList(requested_);
}

std::string DownloadReporter::DoneUrl(const std::vector<std::string>& fetched)
{
    return "tumblekin://doaction/id=99&file=" + FileList(fetched);
}

void DownloadReporter::Progress(const std::string& text, const std::string& title)
{
    urls_.open(ProgressUrl(text, title));
}

void DownloadReporter::Failure()
{
    urls_.open(FailureUrl());
}

void DownloadReporter::Done(const std::vector<std::string>& fetched)
{
    urls_.open(DoneUrl(fetched));
}

void DownloadReporter::SetExpected(std::uint64_t bytes)
{
    expected_ = std::max<std::uint64_t>(bytes, 1);
}

void DownloadReporter::AddReceived(std::uint64_t bytes)
{
    if (expected_ == 0)
        return;
    received_ += bytes;
    // 64-bit arithmetic: received_ * 100 cannot overflow for any file size a disk holds.
    const std::uint64_t percent =
        std::min<std::uint64_t>(received_ / expected_ * 100 + received_ % expected_ * 100 / expected_, 100);
    if (static_cast<int>(percent) == lastPercent_)
        return;
    lastPercent_ = static_cast<int>(percent);
    Progress("资源下载:" + std::to_string(percent) + "%", "请稍等");
}
} // namespace hl
