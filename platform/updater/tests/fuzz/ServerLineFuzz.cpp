// The bytes are the first line of "UpdateServer.txt". A line is either a whole record or leaves the
// record as it was; a record's folders always end in a separator and the local one lies under the
// current directory.
#include "platform/updater/ServerLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string cut = hl::CutLine(text, hl::kServerFileLineBytes);
    if (cut.size() > hl::kServerFileLineBytes || text.compare(0, cut.size(), cut) != 0)
        std::abort();

    const std::string current = "/opt/pet";
    hl::ServerLine record;
    record.name = "unchanged";
    if (!hl::ParseServerLine(record, cut, current))
    {
        if (record.name != "unchanged" || !record.localContentDirectory.empty())
            std::abort();
        return 0;
    }
    const std::string& local = record.localContentDirectory;
    const std::string& remote = record.remoteContentDirectory;
    if (local.compare(0, current.size(), current) != 0 || local.back() != '/' ||
        (remote.back() != '/' && remote.back() != '\\') || record.name.empty() || record.ftpHost.empty())
        std::abort();
    return 0;
}
