#pragma once
#include "renewhand/UpdateEntry.h"

#include <cstdint>
#include <string>
#include <vector>

/// What the checking step learnt from the version list.
struct UpdateQuery
{
    std::vector<UpdateEntry> entries;
    std::uint32_t listIndex = 0; ///< lowered to the last entry when the list is shorter
    std::string newVersion;      ///< the version of entries[listIndex]
    bool updateFound = false;    ///< a strictly newer installer that may be downloaded
    bool unverifiable = false;   ///< a strictly newer installer is offered, but the list gives no digest to check it
    std::string reason;          ///< why there is no update, for the log
};

/// The user agent of every request to the jump-link server.
inline constexpr const char* kRenewhandUserAgent = "TumblekinServer";

/// Asks the jump-link server for the version list ("/93500/<minutes since 1970>", no cache, one bounded read)
/// through the services' HTTP client and clock, and compares the chosen entry with currentVersion.
/// Never throws: every failure is an answer without update.
UpdateQuery QueryUpdateList(const std::string& jumpServer, const std::string& currentVersion, std::uint32_t listIndex);
