#include "patchwarden/PatchPaths.h"

#include <cerrno>
#include <sys/stat.h>

namespace hl
{
namespace PatchPaths
{
bool IsSafeRelative(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || (name.size() > 1 && name[1] == ':'))
        return false;
    std::string::size_type start = 0;
    while (start <= name.size())
    {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool MakeDirs(const std::string& folder)
{
    std::string path = folder;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    for (std::string::size_type at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    if (!path.empty())
        ::mkdir(path.c_str(), 0755);
    struct stat info
    {
    };
    return path.empty() || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

std::string ParentOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string BaseName(const std::string& name)
{
    std::string::size_type cut = name.rfind('/');
    if (cut == std::string::npos)
        cut = name.rfind('\\');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string TemporaryFor(const std::string& path, const char* suffix)
{
    return path + suffix;
}
} // namespace PatchPaths
} // namespace hl
