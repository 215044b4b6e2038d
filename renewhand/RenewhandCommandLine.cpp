/*
 * Reads the client's version from the first argument and an optional list index from the second.
 */
#include "renewhand/RenewhandCommandLine.h"

#include "platform/Utf8.h"

#include <cstdlib>

std::optional<RenewhandCommandLine> RenewhandCommandLine::Parse(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].empty())
        return std::nullopt;
    RenewhandCommandLine line;
    line.currentVersion = hl::CutUtf8(args[0], kMaxVersionBytes);
    if (args.size() > 1)
    {
        // strtoull reads the leading digits, so "12abc" gives 12 and no digits give 0. Any text
        // with a minus sign, or a value above UINT32_MAX, becomes index 0, so "-1" does not wrap.
        const unsigned long long index = std::strtoull(args[1].c_str(), nullptr, 10);
        line.listIndex =
            args[1].find('-') == std::string::npos && index <= UINT32_MAX ? static_cast<std::uint32_t>(index) : 0;
    }
    return line;
}
