#pragma once
#include <cstddef>
#include <string>

/// Sets the user name that names the dump copy; reduced to characters safe in a file name.
void SetCrashUserName(const std::string& name);
std::string GetCrashUserName();
/// Copies the safe user name into `out` without locking or allocating (for the fatal-signal path).
void CopyCrashUserName(char* out, std::size_t capacity);
/// The user name reduced to letters, digits, '-', '_', '.' and non-ASCII characters, at most 255 bytes.
std::string SafeFileNamePart(const std::string& name);

/// Writes ERRORLOG.TXT and CRASH.DMP into `folder` and tells the user. 1 the first time in a process when
/// the report could be written and no debugger is attached, 0 otherwise (then the failure goes on to the
/// system).
int WriteCrashReport(const std::string& folder, const std::string& what, const char* where);

/// True for the first caller in a process only: every crash path reports at most once.
bool TakeCrashReportTurn();
/// True when a debugger traces the process (then the crash goes on to it).
bool DebuggerAttached();

/// Copies the dump to " <user>.dmp", asks Patchwarden to upload it and releases a waiting Patchwarden.
/// `currentDirectory` is the client's Binaries folder.
void CrashHandler(const std::string& currentDirectory);
