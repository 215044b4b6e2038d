#pragma once
#include <cstdint>

/// What the crash report says of one loaded module beyond its place in memory: a checksum and a time stamp
/// that tell builds apart, and its version numbers. Read with plain system calls only (the report is written
/// inside a fatal signal's handler).
struct CrashModuleInfo
{
    /// The first four bytes of the module's build id (0 without one).
    std::uint32_t checksum = 0;
    /// The file's last write time, in seconds since 1970 (low 32 bits).
    std::uint32_t timeStamp = 0;
    /// File and product version, four numbers each: the program's own for the client itself, else the
    /// numbers of the shared library's file name ("libfoo.so.6.4.2" gives 6.4.2.0); zeros when it has none.
    std::uint16_t fileVersion[4] = {};
    std::uint16_t productVersion[4] = {};

    /// Reads the open module file `fd` found at `path`; `ownProgram` marks the client's program file.
    static CrashModuleInfo Read(int fd, const char* path, bool ownProgram);
};
