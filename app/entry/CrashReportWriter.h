#pragma once
#include <csignal>
#include <cstdint>
#include <ucontext.h>

class CrashText;

/// One failure to report: a fatal signal (with its context) or an exception that left the run.
struct CrashEvent
{
    int signal = 0;                      ///< 0 for an exception
    const siginfo_t* info = nullptr;     ///< the signal's details, when there is a signal
    const ucontext_t* context = nullptr; ///< the registers at the failure (or where it was caught)
    const char* failure = "";            ///< the failure in words
};

/// Writes ERRORLOG.TXT and CRASH.DMP for one failure with async-signal-safe calls only.
class CrashReportWriter
{
public:
    /// The exception code the report names for an event (the codes the report format knows).
    static std::uint32_t ExceptionCode(const CrashEvent& event);
    /// The description of an exception code; "an Unknown exception type" for codes not in the table.
    static const char* Describe(std::uint32_t code);

    /// The stack lines of the words in [from, end): four words a line with their address, the words in hex
    /// and as characters; a short last line padded to the full width. A word that cannot be read ends the
    /// dump with a line saying so.
    static void WriteStackRange(CrashText& out, std::uintptr_t from, std::uintptr_t end);

    /// Writes both files into the environment's folder. False when ERRORLOG.TXT could not be created
    /// (then no dump is written either).
    static bool Write(const CrashEvent& event);
};
