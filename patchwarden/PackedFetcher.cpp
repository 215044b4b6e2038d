#include "patchwarden/PackedFetcher.h"

#include "patchwarden/FileIndex.h"
#include "patchwarden/ZlibPack.h"

#include <cstdio>
#include <strings.h>
#include <sys/stat.h>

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

bool Matches(const std::string& path, const std::string& expected)
{
    return expected.empty() || ::strcasecmp(FileIndex::FileDigest(path).c_str(), expected.c_str()) == 0;
}

PackedFetcher::Result FromFtp(FtpClient::Error error)
{
    switch (error)
    {
    case FtpClient::Error::NotFound:
        return PackedFetcher::Result::NotFound;
    case FtpClient::Error::TooLarge:
        return PackedFetcher::Result::TooLarge;
    default:
        return PackedFetcher::Result::Transfer;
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
    const Result packed = FetchPacked(remoteName, localPath, expectedDigest, maxBytes);
    if (packed != Result::NotFound)
        return packed;
    return FetchPlain(remoteName, localPath, expectedDigest, maxBytes);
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
        if (!ftp_.GetFile(remoteName + ".kz", part, resume, maxBytes))
        {
            if (ftp_.LastError() == FtpClient::Error::NotFound || ftp_.LastError() == FtpClient::Error::TooLarge)
                std::remove(part.c_str());
            return FromFtp(ftp_.LastError());
        }
        const int code = ZlibPack::UnpackToFile(part, inflated, maxBytes);
        if (code != 0)
        {
            std::remove(part.c_str());
            if (again)
                continue;
            if (code == ZlibPack::kTooLarge)
                return Result::TooLarge;
            return code == ZlibPack::kOpenFailed ? Result::Transfer : Result::Corrupt;
        }
        if (!Matches(inflated, digest))
        {
            std::remove(inflated.c_str());
            std::remove(part.c_str());
            if (again)
                continue;
            return Result::DigestMismatch;
        }
        if (std::rename(inflated.c_str(), localPath.c_str()) != 0)
        {
            std::remove(inflated.c_str());
            return Result::Transfer;
        }
        std::rename(part.c_str(), (localPath + ".kz").c_str());
        return Result::Ok;
    }
    return Result::Corrupt;
}

PackedFetcher::Result PackedFetcher::FetchPlain(const std::string& remoteName, const std::string& localPath,
                                                const std::string& digest, std::uint64_t maxBytes)
{
    const std::string part = localPath + ".part";
    for (bool resume = Exists(part), again = true; again; resume = false)
    {
        again = resume;
        if (!ftp_.GetFile(remoteName, part, resume, maxBytes))
        {
            if (ftp_.LastError() == FtpClient::Error::NotFound || ftp_.LastError() == FtpClient::Error::TooLarge)
                std::remove(part.c_str());
            return FromFtp(ftp_.LastError());
        }
        if (!Matches(part, digest))
        {
            std::remove(part.c_str());
            if (again)
                continue;
            return Result::DigestMismatch;
        }
        return std::rename(part.c_str(), localPath.c_str()) == 0 ? Result::Ok : Result::Transfer;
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
    }
    return "";
}
} // namespace hl
