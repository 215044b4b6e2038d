#pragma once
#include <cstddef>
#include <cstdint>

/// A report file written through a fixed buffer with open/write only, so that it can be used inside a
/// fatal-signal handler: no allocation, no streams, no locks.
class CrashText
{
public:
    CrashText() = default;
    ~CrashText();
    CrashText(const CrashText&) = delete;
    CrashText& operator=(const CrashText&) = delete;

    /// Creates (or replaces) the file; false when it cannot be created.
    bool create(const char* path);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    CrashText& text(const char* s);
    CrashText& bytes(const void* data, std::size_t size);
    CrashText& character(char c);
    /// Unsigned hexadecimal, lower case, at least `minDigits` digits.
    CrashText& hex(std::uint64_t value, int minDigits = 1);
    /// Signed decimal, right-aligned to `width` (a negative width aligns left).
    CrashText& dec(long long value, int width = 0);
    CrashText& blanks(int count);

    /// Writes what is pending; needed before others write to fd() directly.
    void flush();
    void close();

private:
    void reserve(std::size_t size);

    static constexpr std::size_t kCapacity = 8192;
    /// Pending text beyond this is written out before more is added.
    static constexpr std::size_t kFlushMark = 7168;
    char buffer_[kCapacity];
    std::size_t fill_ = 0;
    int fd_ = -1;
};

/// Writes all of `size` bytes, retrying after interruptions. False on an error.
bool WriteAll(int fd, const void* data, std::size_t size);
/// Copies `text` into `out` (size `capacity`, terminator included), cut when it does not fit.
void CopyText(char* out, std::size_t capacity, const char* text);
/// Appends `text` to the terminated text in `out`, cut when it does not fit.
void AppendText(char* out, std::size_t capacity, const char* text);
