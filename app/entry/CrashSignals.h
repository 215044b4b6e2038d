#pragma once
#include <string>

/// The last-chance crash path for failures no try block can catch: fatal signals and std::terminate.
/// Each writes the crash report once per process, hands the dump to Patchwarden for upload, has the user told
/// by a process of its own, and then lets the process end as it would have without the handlers.
class CrashSignals
{
public:
    /// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and the terminate handler.
    /// Reports go into `folder` (the client's Binaries folder), labelled `where`. `boxProgram`, when given, is
    /// started with the crash box's argument alone (CrashBox) to tell the user; the failing process itself cannot
    /// show a window any more.
    static void Install(const std::string& folder, const char* where, const std::string& boxProgram = std::string());

    /// Copies the dump to " <user>.dmp", starts Patchwarden's upload of it and the box program, and writes
    /// "opened" into the mailslot, with async-signal-safe calls only.
    static void HandOver();
};
