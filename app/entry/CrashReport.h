#pragma once
#include <string>

/// Sets the user name that names the dump copy; reduced to characters safe in a file name.
void SetCrashUserName(const std::string& name);
std::string GetCrashUserName();
/// The user name reduced to letters, digits, '-', '_', '.' and non-ASCII characters, at most 255 bytes.
std::string SafeFileNamePart(const std::string& name);

/// Writes ERRORLOG.TXT and CRASH.DMP into `folder`. 1 the first time in a process when the report could be
/// written, 0 otherwise (then the failure goes on to the system).
int WriteCrashReport(const std::string& folder, const std::string& what, const char* where);

/// Copies the dump to " <user>.dmp", asks Patchwarden to upload it and releases a waiting Patchwarden.
/// `currentDirectory` is the client's Binaries folder.
void CrashHandler(const std::string& currentDirectory);
