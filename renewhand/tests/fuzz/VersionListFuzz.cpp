// The bytes are the web server's version list (read up to its limit). It is read or refused with a
// VersionListError; an entry it lets through names a file that stays in the download folder.
#include "renewhand/VersionList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), std::min(size, VersionList::kMaxBytes));
    std::vector<UpdateEntry> entries;
    try
    {
        entries = VersionList::Parse(text);
    }
    catch (const VersionListError&)
    {
        return 0;
    }
    for (const UpdateEntry& entry : entries)
    {
        const std::string refusal = VersionList::RefusalOf(entry);
        VersionList::IsNewer(entry.version, "1.0.3.0");
        if (!refusal.empty())
            continue;
        const std::string& name = entry.fileName;
        if (name.empty() || name[0] == '-' || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name.find("..") != std::string::npos || entry.md5.empty())
            std::abort();
    }
    return 0;
}
