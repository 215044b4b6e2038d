#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// With software GL the rasteriser compiles its shaders with a large compiler library. Compiling the pet's
/// shaders for the first frames touches tens of megabytes of that library's machine code, which then stays
/// in the process's resident set although a running pet no longer calls it. Once the pet is on screen those
/// pages are given back: they are clean pages of the library file, so a later compile (a new effect's shader)
/// simply reads them in again from the page cache. Nothing else changes.
class CStartupCodeRelease
{
public:
    struct Range
    {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        bool operator==(const Range& other) const { return begin == other.begin && end == other.end; }
    };

    /// The shader compiler and the software rasteriser, by the start of their file names.
    static const std::vector<std::string>& ShaderCompilerLibraries();

    /// The executable mappings in a smaps text (as /proc/self/smaps gives it) of the files whose names start
    /// with one of the names. A mapping with pages of its own (code patched in place) is left alone: giving
    /// those back would undo the patch.
    static std::vector<Range> CodeRanges(const std::string& smaps, const std::vector<std::string>& names);

    /// Gives back this process's resident pages of those mappings. Returns the bytes of the ranges advised.
    static std::size_t Release(const std::vector<std::string>& names);
};
