#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace hl
{
/// The MD5 list of a content folder ("filelist.xml"): each file's digest keyed by its path relative to the folder.
class FileIndex
{
public:
    enum Mode
    {
        IndexOnly = 0,
        IndexAndPack = 1,
        IndexAndUnpack = 2,
    };

    /// The overall digest (32 upper-case hexadecimal digits); empty until built or loaded.
    std::string hashCode;
    /// Relative path ("/" between folders) -> digest, in byte order of the paths.
    std::map<std::string, std::string> files;
    /// File or folder names left out of the listing (exact, case counts).
    std::vector<std::string> exclusions;

    /// Relative paths of the files under root/folder ("." or "" is the top), each folder's files sorted by name,
    /// then its subfolders' lists in name order.
    std::vector<std::string> ListFiles(const std::string& root, const std::string& folder, bool recurse) const;
    bool IsExcluded(const std::string& name) const;

    /// Adds every file under root to the map (the top "filelist.xml" excepted) and sets hashCode; packs or unpacks
    /// as the mode says. Problems are written to log.
    void BuildFileIndex(const std::string& root, Mode mode, std::ostream& log);

    /// False when any part of the writing failed (a full disk included).
    bool SaveFileIndex(const std::string& fileName) const;
    /// Reads a list; false (and the list unchanged) when it cannot be read, is larger than kMaxListBytes, nests its
    /// elements deeper than kMaxDepth or its root is no "FileList".
    bool LoadFileIndex(const std::string& fileName);

    /// A list of 100 000 files takes about 10 MB; anything far beyond that is no list of ours.
    static constexpr std::uint64_t kMaxListBytes = 64ull << 20;
    /// A list nests two levels; the XML reader recurses once per level, so a deep text must never reach it.
    static constexpr int kMaxDepth = 16;
    /// True when no element in the XML text lies deeper than maxDepth (counted on the raw text, before parsing).
    static bool NestingWithin(const std::string& text, int maxDepth);

    /// The server's paths whose local entry exists and has another digest, in the server list's order.
    static std::vector<std::string> DiffFileIndex(const FileIndex& local, const FileIndex& server);
    /// The listed paths under root where nothing is (the install lost them); names that would leave root are left
    /// out.
    std::vector<std::string> LackingUnder(const std::string& root) const;
    /// What an update fetches: the changed files (DiffFileIndex) and the lacking ones the server lists, in the
    /// server list's order.
    static std::vector<std::string> ToFetch(const FileIndex& local, const FileIndex& server,
                                            const std::vector<std::string>& lacking);
    /// The server's entries of the paths the local list holds, with the overall digest of that part.
    static FileIndex HeldPart(const FileIndex& local, const FileIndex& server);

    /// The digest of a file read in 1 KB blocks; empty when it cannot be read.
    static std::string FileDigest(const std::string& path);
    /// MD5 of the concatenated file digests in map order.
    std::string OverallDigest() const;
};
} // namespace hl
