/*
 * Walks /proc/self/maps one mapping at a time with only open, read and fixed member buffers, so no
 * heap memory is used. next() pulls one line through nextLine(), which refills a 4096-byte chunk
 * when it runs dry, and then parses the start, end, permissions and offset in place. The path and
 * line it returns point into the shared line buffer, so each call to next() overwrites what the
 * previous one returned. find() runs its own reader and copies the path out before that buffer
 * goes away.
 */
#include "app/entry/CrashMaps.h"

#include "app/entry/CrashText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Accepts lowercase hex digits only, as the maps file writes them, and returns the first other
// character: "7f00-" gives 0x7f00 and points at the '-'.
const char* ParseHex(const char* p, std::uintptr_t& value)
{
    value = 0;
    for (;; ++p)
    {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        else
            return p;
    }
}

// Steps over one space-separated field and the spaces after it; at the terminator it stays put.
const char* SkipField(const char* p)
{
    while (*p && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
    return p;
}
} // namespace

CrashMaps::CrashMaps()
{
    fd_ = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
}

CrashMaps::~CrashMaps()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool CrashMaps::nextLine()
{
    std::size_t used = 0;
    bool any = false;
    for (;;)
    {
        if (chunkPos_ == chunkFill_)
        {
            if (fd_ < 0)
                break;
            ssize_t n;
            // A read interrupted by a signal is retried; end of file or any other error ends the
            // line.
            while ((n = ::read(fd_, chunk_, sizeof chunk_)) < 0 && errno == EINTR)
            {
            }
            if (n <= 0)
                break;
            chunkFill_ = static_cast<std::size_t>(n);
            chunkPos_ = 0;
        }
        const char c = chunk_[chunkPos_++];
        any = true;
        if (c == '\n')
            break;
        // An overlong line keeps its start; the rest is dropped.
        if (used + 1 < sizeof line_)
            line_[used++] = c;
    }
    // any is false only when nothing at all was read, so a last line without a line feed is still
    // returned.
    line_[used] = '\0';
    return any;
}

bool CrashMaps::next(CrashMapping& out)
{
    if (!nextLine())
        return false;
    const char* p = ParseHex(line_, out.start);
    if (*p == '-')
        ++p;
    p = ParseHex(p, out.end);
    while (*p == ' ')
        ++p;
    // A short line yields '-' for each permission character it lacks.
    for (int i = 0; i < 4; ++i)
        out.perms[i] = *p ? *p++ : '-';
    out.perms[4] = '\0';
    while (*p == ' ')
        ++p;
    p = ParseHex(p, out.offset);
    while (*p == ' ')
        ++p;
    p = SkipField(p); // device
    p = SkipField(p); // inode
    out.path = p;
    out.line = line_;
    return true;
}

bool CrashMaps::find(std::uintptr_t address, CrashMapping& out, char* pathOut, std::size_t pathCapacity)
{
    CrashMaps maps;
    CrashMapping m;
    while (maps.next(m))
    {
        if (address >= m.start && address < m.end)
        {
            out = m;
            CopyText(pathOut, pathCapacity, m.path);
            // The path is pointed at the caller's buffer and line is emptied because maps and its
            // line buffer are destroyed on return.
            out.path = pathOut;
            out.line = "";
            return true;
        }
    }
    return false;
}
