/*
 * Buffered report writing for use inside a signal handler. text, character, hex, dec and blanks
 * all funnel into bytes, which fills an 8192-byte buffer. reserve flushes that buffer to the file
 * through WriteAll once it passes 7168 bytes or a write would not fit. create closes any earlier
 * file first, and close flushes before closing. CopyText and AppendText cut text so that it keeps
 * its terminator.
 */
#include "app/entry/CrashText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(fd, p, size);
        // An interrupted write is retried. A zero-byte write counts as a failure, so the loop
        // cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void CopyText(char* out, std::size_t capacity, const char* text)
{
    if (capacity == 0)
        return;
    out[0] = '\0';
    AppendText(out, capacity, text);
}

void AppendText(char* out, std::size_t capacity, const char* text)
{
    std::size_t used = 0;
    // If no terminator lies within capacity, used ends at capacity and nothing is appended or
    // terminated.
    while (used < capacity && out[used] != '\0')
        ++used;
    // One byte is kept for the terminator. For example, with capacity 4, "ab" plus "xyz" gives
    // "abx".
    while (text && *text && used + 1 < capacity)
        out[used++] = *text++;
    if (used < capacity)
        out[used] = '\0';
}

CrashText::~CrashText()
{
    close();
}

bool CrashText::create(const char* path)
{
    close();
    // Written through to disk: the process may end right after.
    fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_SYNC, 0644);
    fill_ = 0;
    return fd_ >= 0;
}

void CrashText::reserve(std::size_t size)
{
    // bytes asks for one byte, so a full buffer (fill_ 8192) is always flushed before it is copied
    // into again.
    if (fill_ > kFlushMark || fill_ + size > kCapacity)
        flush();
}

CrashText& CrashText::bytes(const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        reserve(1);
        std::size_t room = kCapacity - fill_;
        const std::size_t n = size < room ? size : room;
        for (std::size_t i = 0; i < n; ++i)
            buffer_[fill_ + i] = p[i];
        fill_ += n;
        p += n;
        size -= n;
    }
    return *this;
}

CrashText& CrashText::text(const char* s)
{
    std::size_t n = 0;
    while (s && s[n])
        ++n;
    return bytes(s, n);
}

CrashText& CrashText::character(char c)
{
    return bytes(&c, 1);
}

CrashText& CrashText::hex(std::uint64_t value, int minDigits)
{
    char digits[16];
    int count = 0;
    do
    {
        // Digits are collected lowest first, and a value of 0 still yields "0". At most 32 leading
        // zeros are padded.
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits && i < 32; ++i)
        character('0');
    while (count > 0)
        character(digits[--count]);
    return *this;
}

CrashText& CrashText::dec(long long value, int width)
{
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    // Negating through unsigned arithmetic keeps the most negative long long representable.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[count++] = '-';
    // For dec(-42, 5) the digits are "24-", count is 3 and pad is 2, giving "  -42". A width of -5
    // gives "-42  ".
    const int pad = (width < 0 ? -width : width) - count;
    if (width > 0)
        blanks(pad);
    while (count > 0)
        character(digits[--count]);
    if (width < 0)
        blanks(pad);
    return *this;
}

CrashText& CrashText::blanks(int count)
{
    for (int i = 0; i < count; ++i)
        character(' ');
    return *this;
}

void CrashText::flush()
{
    if (fd_ >= 0 && fill_ > 0)
        WriteAll(fd_, buffer_, fill_);
    // The buffer is emptied even when there is no file or the write failed, so that text is
    // dropped.
    fill_ = 0;
}

void CrashText::close()
{
    if (fd_ < 0)
        return;
    flush();
    ::close(fd_);
    fd_ = -1;
}
