#pragma once
#include "platform/UrlOpener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hl
{
/// Tells the running client how an on-demand download goes, through "tumblekin://doaction/" URLs: balloons (id 14),
/// done (id 99) and failure (id 98). Every text and name is percent-encoded.
class DownloadReporter
{
public:
    DownloadReporter(IUrlOpener& urls, std::vector<std::string> requested);

    static std::string ProgressUrl(const std::string& text, const std::string& title);
    /// id 98 with every requested name, each followed by one blank; as many URLs as the names need, since one
    /// message to the client carries at most UrlPayload::kMaxText bytes.
    std::vector<std::string> FailureUrls() const;
    /// id 99 with the given names, each followed by one blank, split the same way.
    static std::vector<std::string> DoneUrls(const std::vector<std::string>& fetched);

    void Progress(const std::string& text, const std::string& title);
    void Failure();
    void Done(const std::vector<std::string>& fetched);

    /// Total payload the download expects (0 counts as 1).
    void SetExpected(std::uint64_t bytes);
    /// Adds received bytes; opens a "资源下载:N%" balloon when the percentage (clamped to 100) changes.
    void AddReceived(std::uint64_t bytes);
    int LastPercent() const { return lastPercent_; }

private:
    IUrlOpener& urls_;
    std::vector<std::string> requested_;
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
    int lastPercent_ = -1;
};
} // namespace hl
