#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CSystemSetting;

/// The binary archive of hearthling.cfg: a fixed header, then the saved fields in their fixed order.
/// Files are written with the line-end translation of a text-mode stream (LF on disk as CR LF).
namespace SettingsArchive
{
enum class ReadResult
{
    Complete,   ///< every field was read
    Incomplete, ///< the header was good, the fields stop early or are wrong; the fields before kept
    BadHeader   ///< nothing was taken from the file
};

std::vector<std::uint8_t> Encode(const CSystemSetting& settings);
ReadResult Decode(const std::vector<std::uint8_t>& bytes, CSystemSetting& settings);

/// Text-mode translation: LF -> CR LF on the way out, CR LF -> LF on the way in.
std::vector<std::uint8_t> ToDisk(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> FromDisk(const std::vector<std::uint8_t>& bytes);
} // namespace SettingsArchive
