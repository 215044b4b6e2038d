#pragma once
#include <cstddef>
#include <cstdint>

/// One mapping of the process as /proc/self/maps lists it.
struct CrashMapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    char perms[5] = {};
    const char* path = ""; ///< valid until the next line is read
    const char* line = ""; ///< the whole line, without its line feed
};

/// Reads /proc/self/maps line by line with fixed buffers (usable in a fatal-signal handler).
class CrashMaps
{
public:
    CrashMaps();
    ~CrashMaps();
    CrashMaps(const CrashMaps&) = delete;
    CrashMaps& operator=(const CrashMaps&) = delete;

    /// The next mapping; false at the end.
    bool next(CrashMapping& out);

    /// The mapping that holds `address`; false when none does.
    static bool find(std::uintptr_t address, CrashMapping& out, char* pathOut, std::size_t pathCapacity);

private:
    bool nextLine();

    int fd_ = -1;
    char chunk_[4096];
    std::size_t chunkFill_ = 0;
    std::size_t chunkPos_ = 0;
    char line_[1024];
};
