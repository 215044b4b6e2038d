#include "renewhand/RenewhandCommandLine.h"

#include <cstdlib>

std::optional<RenewhandCommandLine> RenewhandCommandLine::Parse(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].empty())
        return std::nullopt;
    RenewhandCommandLine line;
    std::string version = args[0];
    if (version.size() > kMaxVersionBytes)
    {
        std::size_t cut = kMaxVersionBytes;
        // Never split a UTF-8 sequence: back up over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(version[cut]) & 0xC0) == 0x80)
            --cut;
        version.resize(cut);
    }
    line.currentVersion = version;
    if (args.size() > 1)
    {
        const unsigned long long index = std::strtoull(args[1].c_str(), nullptr, 10);
        line.listIndex =
            args[1].find('-') == std::string::npos && index <= UINT32_MAX ? static_cast<std::uint32_t>(index) : 0;
    }
    return line;
}
