/*
 * Reads /proc/self/smaps, picks the executable file mappings of named libraries that hold no
 * anonymous pages, and asks the kernel to drop their resident pages. CodeRanges only parses text,
 * so it can be fed any smaps text. Release reads this process's file, applies madvise to each
 * range CodeRanges returns and sums the bytes of the calls that succeed.
 */
#include "app/window/CStartupCodeRelease.h"

#include <sys/mman.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
bool NameMatches(const std::string& path, const std::vector<std::string>& names)
{
    // Only the file name is compared, as a prefix: "/usr/lib/libLLVM.so" matches "libLLVM", and an
    // empty name never matches.
    const std::size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const std::string& name : names)
        if (!name.empty() && file.compare(0, name.size(), name) == 0)
            return true;
    return false;
}

bool IsMappingHeader(const std::string& line)
{
    // "begin-end perms offset dev inode [path]": field lines start with a name and a colon instead.
    const std::size_t dash = line.find('-');
    const std::size_t space = line.find(' ');
    // A header is lower-case hex and dashes up to its first space, with a dash before that space;
    // a field line such as "Rss: 4 kB" has no dash at all.
    return dash != std::string::npos && space != std::string::npos && dash < space &&
           line.find_first_not_of("0123456789abcdef-") == space;
}
} // namespace

const std::vector<std::string>& CStartupCodeRelease::ShaderCompilerLibraries()
{
    static const std::vector<std::string> names = {"libLLVM", "swrast_dri.so"};
    return names;
}

std::vector<CStartupCodeRelease::Range> CStartupCodeRelease::CodeRanges(const std::string& smaps,
                                                                        const std::vector<std::string>& names)
{
    std::vector<Range> ranges;
    std::istringstream lines(smaps);
    std::string line;
    bool candidate = false;
    Range current;
    // Closes the mapping being read: it is kept only if it is still a candidate after all its
    // field lines were seen.
    const auto finish = [&]
    {
        if (candidate)
            ranges.push_back(current);
        candidate = false;
    };
    while (std::getline(lines, line))
    {
        if (IsMappingHeader(line))
        {
            finish();
            std::istringstream fields(line);
            std::string span, perms, offset, device, inode, path;
            fields >> span >> perms >> offset >> device >> inode;
            // The path is the rest of the line, so it may hold spaces; a mapping without one ends
            // with an empty path.
            std::getline(fields >> std::ws, path);
            const std::size_t dash = span.find('-');
            current.begin = std::stoull(span.substr(0, dash), nullptr, 16);
            current.end = std::stoull(span.substr(dash + 1), nullptr, 16);
            candidate =
                perms.size() >= 3 && perms[2] == 'x' && !path.empty() && path[0] == '/' && NameMatches(path, names);
        }
        else if (candidate && line.compare(0, 10, "Anonymous:") == 0)
        {
            std::istringstream value(line.substr(10));
            unsigned long kb = 0;
            value >> kb;
            // Any anonymous kilobytes, as in "Anonymous: 8 kB", drop the mapping; "Anonymous: 0
            // kB" keeps it.
            candidate = kb == 0;
        }
    }
    // The last mapping has no following header to close it.
    finish();
    return ranges;
}

std::size_t CStartupCodeRelease::Release(const std::vector<std::string>& names)
{
    std::ifstream file("/proc/self/smaps");
    // An unreadable file gives empty text, hence no ranges and a result of 0.
    const std::string smaps((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t advised = 0;
    for (const Range& range : CodeRanges(smaps, names))
    {
        // Private file pages that were never written are read in again from the file on their next use.
        if (madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_DONTNEED) == 0)
            advised += range.end - range.begin;
    }
    return advised;
}
