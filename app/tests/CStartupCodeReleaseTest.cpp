#include "app/window/CStartupCodeRelease.h"

#include <OGRE/OgreStringConverter.h>
#include <OGRE/OgreVector.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using Range = CStartupCodeRelease::Range;

std::string Mapping(const std::string& header, int anonymousKb)
{
    return header + "\nSize:               1024 kB\nRss:                 512 kB\nAnonymous:          " +
           std::to_string(anonymousKb) + " kB\nVmFlags: rd ex mr mw me\n";
}

// Only clean executable mappings of the named files, matched by file name and not by folder.
TEST(CStartupCodeReleaseTest, PicksCleanCodeOfTheNamedLibrariesOnly)
{
    const std::string smaps =
        Mapping("7f0000000000-7f0000100000 r--p 00000000 08:01 11 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", 0) +
        Mapping("7f0000100000-7f0006000000 r-xp 00100000 08:01 11 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", 0) +
        Mapping("7f0006000000-7f0006800000 r--p 05f00000 08:01 11 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", 8192) +
        Mapping("7f1000000000-7f1000200000 r-xp 00090000 08:01 12 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", 0) +
        // Patched in place: its own pages would be lost.
        Mapping("7f2000000000-7f2000100000 r-xp 00000000 08:01 13 /usr/lib/x86_64-linux-gnu/libLLVM-14.so.1", 4) +
        // A folder of that name does not make a library one of them.
        Mapping("7f3000000000-7f3000100000 r-xp 00000000 08:01 14 /opt/libLLVM-tools/libQt6Core.so.6", 0) +
        Mapping("7f4000000000-7f4000100000 r-xp 00000000 08:01 15 /usr/lib/x86_64-linux-gnu/libc.so.6", 0) +
        // Anonymous executable memory (the compiler's output) is never a file's.
        Mapping("7f5000000000-7f5000100000 rwxp 00000000 00:00 0 ", 0) +
        Mapping("7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]", 0);

    const std::vector<Range> ranges =
        CStartupCodeRelease::CodeRanges(smaps, CStartupCodeRelease::ShaderCompilerLibraries());
    const std::vector<Range> expected = {{0x7f0000100000, 0x7f0006000000}, {0x7f1000000000, 0x7f1000200000}};
    EXPECT_EQ(ranges, expected);
    EXPECT_TRUE(CStartupCodeRelease::CodeRanges(smaps, {}).empty());
    EXPECT_TRUE(CStartupCodeRelease::CodeRanges("", CStartupCodeRelease::ShaderCompilerLibraries()).empty());
}

long ResidentKbOf(const std::string& fileStart)
{
    std::ifstream file("/proc/self/smaps");
    const std::string smaps((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    long total = 0;
    for (const Range& range : CStartupCodeRelease::CodeRanges(smaps, {fileStart}))
    {
        const std::string begin = [&]
        {
            char text[32];
            std::snprintf(text, sizeof text, "%lx-", static_cast<unsigned long>(range.begin));
            return std::string(text);
        }();
        const std::size_t at = smaps.find("\n" + begin);
        const std::size_t rss = smaps.find("\nRss:", at == std::string::npos ? 0 : at + 1);
        if (at != std::string::npos && rss != std::string::npos)
            total += std::stol(smaps.substr(rss + 5));
    }
    return total;
}

// A library the test program links: its code leaves the resident set, and calling into it afterwards reads
// the code in again and works as before.
TEST(CStartupCodeReleaseTest, GivenBackCodeStillRuns)
{
    const long before = ResidentKbOf("libOgreMain");
    ASSERT_GT(before, 0) << "the test program runs on the engine's shared library";
    EXPECT_GT(CStartupCodeRelease::Release({"libOgreMain"}), 0u);
    EXPECT_LT(ResidentKbOf("libOgreMain"), before);
    EXPECT_EQ(Ogre::StringConverter::parseReal("2.5"), 2.5f);
    EXPECT_EQ(Ogre::StringConverter::toString(Ogre::Vector3(1, 2, 3)), "1 2 3");
}
} // namespace
