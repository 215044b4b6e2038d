#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Renewhand's arguments: the client's version and, optionally, an index into the version list.
struct RenewhandCommandLine
{
    std::string currentVersion; ///< at most kMaxVersionBytes, cut at a character boundary
    std::uint32_t listIndex = 0;

    static constexpr std::size_t kMaxVersionBytes = 99;

    /// args exclude the program's name. Empty without the version.
    static std::optional<RenewhandCommandLine> Parse(const std::vector<std::string>& args);
};
