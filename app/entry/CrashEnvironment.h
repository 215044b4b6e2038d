#pragma once
#include <climits>
#include <string>

/// What the crash path needs to know about the process, gathered ahead of time because a fatal-signal
/// handler may not allocate, read the time zone or ask the user database.
struct CrashEnvironment
{
    char folder[PATH_MAX] = {};      ///< where ERRORLOG.TXT and CRASH.DMP go (the client's Binaries folder)
    char programPath[PATH_MAX] = {}; ///< the program file, "Unknown" when it cannot be read
    char programName[256] = {};      ///< its file name up to the last '.'
    char where[64] = {};             ///< the label of the guard that installed the handlers
    char systemUser[200] = {};       ///< the login name, "Unknown" when it cannot be read
    long utcOffsetSeconds = 0;       ///< local time minus UTC when gathered
    long processors = 1;
    char mailslotPath[108] = {}; ///< the socket of Patchwarden's mailslot; empty when unknown

    /// Gathers everything for reports written into `folder`, labelled `where`.
    static void Capture(const std::string& folder, const char* where);
    static const CrashEnvironment& Current();
};
