/*
 * Holds the path helpers the runs rely on. IsSafeRelative screens names from the server or the
 * command line. MakeDirs and ParentOf build the folders a file needs. BaseName, PercentEncode and
 * TemporaryFor derive names and URL text. RemoveLeftovers clears temporaries, and InstallRootFor
 * picks the folder the runs treat as the install root. None of them share any state.
 */
#include "patchwarden/PatchPaths.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace hl
{
namespace PatchPaths
{
bool IsSafeRelative(const std::string& name)
{
    // The second-character test refuses a drive prefix such as "C:x".
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        (name.size() > 1 && name[1] == ':'))
        return false;
    // Control characters (the zero byte, line ends) make names no file should have and logs cannot show.
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return false;
    std::string::size_type start = 0;
    // The loop runs one step past the last "/" so that the final segment is checked too. "a/" and
    // "a//b" fail on their empty segment, and "a/./b" fails on ".".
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
    // The search starts at index 1 so that a leading "/" never makes mkdir run on an empty path.
    // Example: "a/b/c" creates "a", then "a/b", then "a/b/c". A failed mkdir is ignored, and only
    // the final stat decides the result.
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
    // "/x" gives "" as well, because the slash at index 0 leaves an empty prefix.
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
            // Each other byte becomes two upper-case hex digits, for example a space becomes "%20"
            // and byte 0xE4 becomes "%E4".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int RemoveLeftovers(const std::string& folder, const std::string& suffix)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    std::vector<fs::path> found;
    // The error code is shared by the iterator and the entry checks, so an error from any of them
    // ends the walk early.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // The name must be longer than the suffix, so a file named exactly the suffix is kept.
        if (it->is_regular_file(error) && !it->is_symlink(error) && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(it->path());
    }
    // Files are removed only after the walk ends, so the directory being iterated does not change
    // under the iterator.
    for (const fs::path& path : found)
        if (fs::remove(path, error))
            ++removed;
    return removed;
}

std::string InstallRootFor(const std::string& currentDir, const std::string& selfPath)
{
    namespace fs = std::filesystem;
    const auto looksLikeRoot = [](const fs::path& dir)
    {
        std::error_code error;
        return fs::exists(dir / "UpdateServer.txt", error) || fs::exists(dir / "UpdateServerList.txt", error) ||
               fs::is_directory(dir / "Binaries", error);
    };
    if (looksLikeRoot(currentDir) || selfPath.empty())
        return currentDir;
    const fs::path own = fs::path(selfPath).parent_path();
    return looksLikeRoot(own) ? own.string() : currentDir;
}

std::string TemporaryFor(const std::string& path, const char* suffix)
{
    return path + suffix;
}
} // namespace PatchPaths
} // namespace hl
