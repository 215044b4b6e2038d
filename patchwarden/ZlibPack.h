#pragma once
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

namespace hl
{
/// The ".kz" form of a content file: the plain bytes as one zlib stream, nothing else.
class ZlibPack
{
public:
    /// Deflates source into target in 16 KB chunks. 0 on success, -1 on a read error or short write, else zlib's
    /// code.
    static int PackFile(std::FILE* source, std::FILE* target, int level);
    /// Inflates source into target. 0 when the stream ended properly, -3 when the input ended first (or the data is
    /// not a zlib stream), -1 on a read or write error, kTooLarge once the output would pass maxBytes (nothing past
    /// the bound is written), else zlib's code.
    static int UnpackFile(std::FILE* source, std::FILE* target, std::uint64_t maxBytes = kUnbounded);

    /// Inflates the file at packedPath into a temporary sibling of targetPath and renames it over targetPath only
    /// when the stream ended properly within maxBytes; otherwise the temporary file is removed and targetPath stays
    /// as it was.
    static int UnpackToFile(const std::string& packedPath, const std::string& targetPath,
                            std::uint64_t maxBytes = kUnbounded);
    /// Packs sourcePath into targetPath (replacing it) at zlib's default level.
    static int PackToFile(const std::string& sourcePath, const std::string& targetPath);

    /// The "zpipe: ..." line for a zlib result code (nothing for codes it has no words for).
    static void ReportZlibError(int code, std::ostream& out);

    /// Code for a file that could not be opened (the caller words it).
    static constexpr int kOpenFailed = -100;
    /// Code for a stream that inflates to more than the caller allows (a packed bomb).
    static constexpr int kTooLarge = -101;
    /// Code for an inflation whose output found no room on the disk (UnpackToFile only).
    static constexpr int kNoRoom = -102;

    /// True when the packed file is a zlib stream that stops before its end (a transfer cut short), false when it
    /// is complete or its data is wrong.
    static bool EndsEarly(const std::string& packedPath);

    static constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();
    /// Largest content file a packed form may inflate to. The pet's biggest files (meshes, sounds) are a few MB; the
    /// bound leaves ample room and keeps a bomb from filling the disk.
    static constexpr std::uint64_t kMaxContentBytes = 256ull << 20;
    /// Suffix of the temporary an inflation writes; a leftover from a killed run is removed at the next start.
    static constexpr const char* kTemporarySuffix = ".inflating";
};
} // namespace hl
