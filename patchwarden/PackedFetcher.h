#pragma once
#include "patchwarden/ZlibPack.h"
#include "platform/FtpClient.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hl
{
/// Fetches content files that may lie on the server plain or packed (name + ".kz"), preferring the packed form.
/// A local file is replaced only by a complete copy whose MD5 matches the server's list; until then the old copy
/// stays usable and the transfer waits in a ".part" file that the next attempt continues.
class PackedFetcher
{
public:
    enum class Result
    {
        Ok,
        NotFound,       ///< neither form exists on the server
        Corrupt,        ///< the ".kz" is no complete zlib stream
        DigestMismatch, ///< the fetched bytes are not those of the server's list
        TooLarge,       ///< the file, plain or inflated, is larger than the caller allows
        Transfer,       ///< the transfer broke off
        NoRoom,         ///< the file, plain or inflated, does not fit in the disk's free space
        CutShort,       ///< the ".kz" stops before its end (the transfer ended early, or the server's size was wrong)
        WriteFailed, ///< a local file could not be written (a folder that cannot be written, or something in the way)
    };

    explicit PackedFetcher(FtpClient& ftp) : ftp_(ftp) {}

    /// The size of the packed form, else of the plain one; false when neither exists.
    bool GetPackedSize(const std::string& remoteName, std::uint64_t& size);
    /// expectedDigest: 32 hexadecimal digits from the server's list, or empty when there is none to compare.
    /// maxBytes bounds the plain file (as fetched or inflated); nothing past it reaches the disk.
    /// The packed form also stays beside the plain file (localPath + ".kz").
    Result GetPacked(const std::string& remoteName, const std::string& localPath, const std::string& expectedDigest,
                     std::uint64_t maxBytes = ZlibPack::kMaxContentBytes);
    /// A file without a digest that the caller checks by reading it (the server's file list): what arrives until
    /// the server ends the transfer is taken, whatever size the server announced; it is fetched from its start.
    Result GetUnlisted(const std::string& remoteName, const std::string& localPath, std::uint64_t maxBytes);

    static const char* Describe(Result result);

    /// Free bytes of the file system that holds folder; replaceable so that a small disk can be tried.
    std::function<std::uint64_t(const std::string& folder)> freeSpace = FreeSpace;
    static std::uint64_t FreeSpace(const std::string& folder);
    /// Left free on the disk when a file is bounded by the free space.
    static constexpr std::uint64_t kDiskReserve = 1u << 20;

private:
    Result Get(const std::string& remoteName, const std::string& localPath, const std::string& digest,
               std::uint64_t maxBytes, bool trustSize);
    Result FetchPlain(const std::string& remoteName, const std::string& localPath, const std::string& digest,
                      std::uint64_t maxBytes, bool trustSize);
    Result FetchPacked(const std::string& remoteName, const std::string& localPath, const std::string& digest,
                       std::uint64_t maxBytes);
    /// maxBytes, or less when the disk that takes localPath has less room; roomBound tells which bound it is.
    std::uint64_t Bound(const std::string& localPath, std::uint64_t maxBytes, bool& roomBound) const;

    FtpClient& ftp_;
};
} // namespace hl
