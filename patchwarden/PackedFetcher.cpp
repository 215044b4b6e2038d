#include "patchwarden/PackedFetcher.h"

#include "patchwarden/FileIndex.h"
#include "patchwarden/ZlibPack.h"

#include <cstdio>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <zlib.h>

namespace hl
{
namespace
{
bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

/// Puts replacement in target's place. The new copy takes the access mode of the file it replaces, which the
/// install gave it (a copy written under a strict umask would otherwise leave the file unreadable to others).
bool ReplaceKeepingMode(const std::string& replacement, const std::string& target)
{
    struct stat old
    {
    };
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::chmod(replacement.c_str(), old.st_mode & 0777);
    return std::rename(replacement.c_str(), target.c_str()) == 0;
}

/// Whether a transfer's failure was on our side: the file it goes into cannot be opened for writing.
bool CannotWrite(const std::string& path)
{
    const bool existed = Exists(path);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return true;
    std::fclose(file);
    if (!existed)
        std::remove(path.c_str());
    return false;
}

bool Matches(const std::string& path, const std::string& expected)
{
    return expected.empty() || ::strcasecmp(FileIndex::FileDigest(path).c_str(), expected.c_str()) == 0;
}

PackedFetcher::Result FromFtp(FtpClient::Error error, const std::string& localPath)
{
    switch (error)
    {
    case FtpClient::Error::NotFound:
        return PackedFetcher::Result::NotFound;
    case FtpClient::Error::TooLarge:
        return PackedFetcher::Result::TooLarge;
    default:
        return CannotWrite(localPath) ? PackedFetcher::Result::WriteFailed : PackedFetcher::Result::Transfer;
    }
}
} // namespace

bool PackedFetcher::GetPackedSize(const std::string& remoteName, std::uint64_t& size)
{
    return ftp_.GetSize(remoteName + ".kz", size) || ftp_.GetSize(remoteName, size);
}

PackedFetcher::Result PackedFetcher::GetPacked(const std::string& remoteName, const std::string& localPath,
                                               const std::string& expectedDigest, std::uint64_t maxBytes)
{
    // With a digest to check, what arrived decides, not the size the server announces; without one, that size
    // is all there is to tell a whole file from a cut one.
    return Get(remoteName, localPath, expectedDigest, maxBytes, expectedDigest.empty());
}

PackedFetcher::Result PackedFetcher::GetUnlisted(const std::string& remoteName, const std::string& localPath,
                                                 std::uint64_t maxBytes)
{
    // Without a digest a continued transfer could join two versions of the file: it starts from zero.
    std::remove((localPath + ".part").c_str());
    std::remove((localPath + ".kz.part").c_str());
    return Get(remoteName, localPath, "", maxBytes, false);
}

PackedFetcher::Result PackedFetcher::Get(const std::string& remoteName, const std::string& localPath,
                                         const std::string& digest, std::uint64_t maxBytes, bool trustSize)
{
    const Result packed = FetchPacked(remoteName, localPath, digest, maxBytes);
    if (packed != Result::NotFound)
        return packed;
    return FetchPlain(remoteName, localPath, digest, maxBytes, trustSize);
}

std::uint64_t PackedFetcher::FreeSpace(const std::string& folder)
{
    struct statvfs info
    {
    };
    if (::statvfs(folder.c_str(), &info) != 0)
        return UINT64_MAX; // unknown: the caller's own bound holds
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::uint64_t PackedFetcher::Bound(const std::string& localPath, std::uint64_t maxBytes, bool& roomBound) const
{
    const std::string::size_type slash = localPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : localPath.substr(0, slash);
    const std::uint64_t free = freeSpace ? freeSpace(folder) : UINT64_MAX;
    const std::uint64_t room = free > kDiskReserve ? free - kDiskReserve : 0;
    roomBound = room < maxBytes;
    return roomBound ? room : maxBytes;
}

PackedFetcher::Result PackedFetcher::FetchPacked(const std::string& remoteName, const std::string& localPath,
                                                 const std::string& digest, std::uint64_t maxBytes)
{
    const std::string part = localPath + ".kz.part";
    const std::string inflated = localPath + ".new";
    // A part left by an earlier run may belong to an older file: when the result is bad, fetch once from zero.
    for (bool resume = Exists(part), again = true; again; resume = false)
    {
        again = resume;
        bool roomBound = false;
        // A packed file tells its own end (the zlib stream's trailer), and the digest checks what it holds: the
        // size the server announces may be wrong and is not what decides.
        ftp_.trustServerSize = false;
        const bool fetched = ftp_.GetFile(remoteName + ".kz", part, resume, Bound(part, maxBytes, roomBound));
        ftp_.trustServerSize = true;
        if (!fetched)
        {
            if (ftp_.LastError() == FtpClient::Error::NotFound || ftp_.LastError() == FtpClient::Error::TooLarge)
                std::remove(part.c_str());
            if (ftp_.LastError() == FtpClient::Error::TooLarge && roomBound)
                return Result::NoRoom;
            return FromFtp(ftp_.LastError(), part);
        }
        // The inflated file is bounded by the room the packed one left.
        const int code = ZlibPack::UnpackToFile(part, inflated, Bound(inflated, maxBytes, roomBound));
        if (code != 0)
        {
            const bool cutShort = code == Z_DATA_ERROR && ZlibPack::EndsEarly(part);
            std::remove(part.c_str());
            if (again)
                continue;
            if (code == ZlibPack::kNoRoom || (code == ZlibPack::kTooLarge && roomBound))
                return Result::NoRoom;
            if (code == ZlibPack::kTooLarge)
                return Result::TooLarge;
            if (cutShort)
                return Result::CutShort;
            return code == ZlibPack::kOpenFailed ? Result::WriteFailed : Result::Corrupt;
        }
        if (!Matches(inflated, digest))
        {
            std::remove(inflated.c_str());
            std::remove(part.c_str());
            if (again)
                continue;
            return Result::DigestMismatch;
        }
        if (!ReplaceKeepingMode(inflated, localPath))
        {
            std::remove(inflated.c_str());
            return Result::WriteFailed;
        }
        std::rename(part.c_str(), (localPath + ".kz").c_str());
        return Result::Ok;
    }
    return Result::Corrupt;
}

PackedFetcher::Result PackedFetcher::FetchPlain(const std::string& remoteName, const std::string& localPath,
                                                const std::string& digest, std::uint64_t maxBytes, bool trustSize)
{
    const std::string part = localPath + ".part";
    for (bool resume = Exists(part), again = true; again; resume = false)
    {
        again = resume;
        bool roomBound = false;
        ftp_.trustServerSize = trustSize;
        const bool fetched = ftp_.GetFile(remoteName, part, resume, Bound(part, maxBytes, roomBound));
        ftp_.trustServerSize = true;
        if (!fetched)
        {
            if (ftp_.LastError() == FtpClient::Error::NotFound || ftp_.LastError() == FtpClient::Error::TooLarge)
                std::remove(part.c_str());
            if (ftp_.LastError() == FtpClient::Error::TooLarge && roomBound)
                return Result::NoRoom;
            return FromFtp(ftp_.LastError(), part);
        }
        if (!Matches(part, digest))
        {
            std::remove(part.c_str());
            if (again)
                continue;
            return Result::DigestMismatch;
        }
        return ReplaceKeepingMode(part, localPath) ? Result::Ok : Result::WriteFailed;
    }
    return Result::DigestMismatch;
}

const char* PackedFetcher::Describe(Result result)
{
    switch (result)
    {
    case Result::Ok:
        return "ok";
    case Result::NotFound:
        return "not on the server";
    case Result::Corrupt:
        return "packed file is damaged";
    case Result::DigestMismatch:
        return "digest does not match the server's list";
    case Result::TooLarge:
        return "file larger than allowed";
    case Result::Transfer:
        return "transfer failed";
    case Result::NoRoom:
        return "not enough room on the disk";
    case Result::CutShort:
        return "packed file ends early (the transfer was cut short or the server gave a wrong size)";
    case Result::WriteFailed:
        return "the local file cannot be written";
    }
    return "";
}
} // namespace hl
