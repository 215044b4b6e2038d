#pragma once
#include "renewhand/UpdateEntry.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

/// The version list could not be read (not JSON, no "files", a member missing or of the wrong kind).
class VersionListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The JSON document that names the installers on offer, and the rules an entry must meet to be installed.
class VersionList
{
public:
    /// Only this much of the server's answer is read.
    static constexpr std::size_t kMaxBytes = 1024;

    /// The entries of "files" in order. Throws VersionListError.
    static std::vector<UpdateEntry> Parse(const std::string& text);

    /// Four numbers from "a.b.c.d"; each piece is read like atoi. False with fewer than three dots.
    static bool SplitVersion(const std::string& text, std::array<std::uint32_t, 4>& out);
    /// True only when candidate is strictly newer than current (and both split).
    static bool IsNewer(const std::string& candidate, const std::string& current);

    /// A name that stays inside the download folder: no "/", "\\", "..", no leading "-", not empty.
    static bool IsBareFileName(const std::string& name);
    /// Why this entry may not be downloaded and started; empty when it may.
    static std::string RefusalOf(const UpdateEntry& entry);
    /// True when the entry carries an MD5 digest (32 hexadecimal digits) to check its installer against.
    static bool HasDigest(const UpdateEntry& entry);
};
