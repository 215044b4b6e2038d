#include "patchwarden/DownloadReporter.h"

#include "patchwarden/PatchPaths.h"
#include "platform/urlhandler/UrlPayload.h"

#include <algorithm>

namespace hl
{
namespace
{
// The prefix followed by the encoded names, each with its blank, in URLs that each fit one message. A name is never
// split; one too long for a message of its own travels alone (and arrives cut, as any such URL would).
std::vector<std::string> InParts(const std::string& prefix, const std::vector<std::string>& names)
{
    std::vector<std::string> urls{prefix};
    for (const std::string& name : names)
    {
        const std::string encoded = PatchPaths::PercentEncode(name + " ");
        if (urls.back().size() > prefix.size() && urls.back().size() + encoded.size() > UrlPayload::kMaxText)
            urls.push_back(prefix);
        urls.back() += encoded;
    }
    return urls;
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

std::vector<std::string> DownloadReporter::FailureUrls() const
{
    return InParts("tumblekin://doaction/id=98&file=", requested_);
}

std::vector<std::string> DownloadReporter::DoneUrls(const std::vector<std::string>& fetched)
{
    return InParts("tumblekin://doaction/id=99&file=", fetched);
}

void DownloadReporter::Progress(const std::string& text, const std::string& title)
{
    urls_.open(ProgressUrl(text, title));
}

void DownloadReporter::Failure()
{
    for (const std::string& url : FailureUrls())
        urls_.open(url);
}

void DownloadReporter::Done(const std::vector<std::string>& fetched)
{
    for (const std::string& url : DoneUrls(fetched))
        urls_.open(url);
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
