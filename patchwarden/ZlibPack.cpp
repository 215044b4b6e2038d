/*
 * Converts content files to and from a single zlib stream, passing 16 KB chunks through stack
 * buffers. PackFile and UnpackFile work on open streams, and the path wrappers open the files
 * around them; UnpackToFile inflates into a temporary sibling that replaces the target only on
 * success. EndsEarly inflates without keeping output to tell a cut-short stream from a whole or
 * broken one, and ReportZlibError words the resulting codes.
 */
#include "patchwarden/ZlibPack.h"

#include "patchwarden/PatchPaths.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <zlib.h>

namespace hl
{
namespace
{
// Size of each input and output buffer; every call keeps two such arrays on the stack.
constexpr std::size_t kChunk = 16384;

struct FileCloser
{
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool DiskFull(int error)
{
    // Errors meaning the disk, quota or file size limit is used up; UnpackToFile reports these as
    // kNoRoom instead of Z_ERRNO.
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}
} // namespace

int ZlibPack::PackFile(std::FILE* source, std::FILE* target, int level)
{
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK)
        return Z_STREAM_ERROR;
    unsigned char in[kChunk];
    unsigned char out[kChunk];
    int flush = Z_NO_FLUSH;
    do
    {
        stream.avail_in = static_cast<uInt>(std::fread(in, 1, kChunk, source));
        if (std::ferror(source))
        {
            deflateEnd(&stream);
            return Z_ERRNO;
        }
        // The read that reaches end of file is fed with Z_FINISH, which also ends the outer loop;
        // an empty source still yields a complete stream with header and trailer.
        flush = std::feof(source) ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = in;
        // Output is drained until deflate leaves part of the buffer free, since a full buffer
        // means more compressed bytes may be pending.
        do
        {
            stream.avail_out = kChunk;
            stream.next_out = out;
            deflate(&stream, flush);
            const std::size_t have = kChunk - stream.avail_out;
            if (std::fwrite(out, 1, have, target) != have || std::ferror(target))
            {
                deflateEnd(&stream);
                return Z_ERRNO;
            }
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return Z_OK;
}

int ZlibPack::UnpackFile(std::FILE* source, std::FILE* target, std::uint64_t maxBytes)
{
    std::uint64_t written = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Z_STREAM_ERROR;
    unsigned char in[kChunk];
    unsigned char out[kChunk];
    int result = Z_OK;
    do
    {
        stream.avail_in = static_cast<uInt>(std::fread(in, 1, kChunk, source));
        if (std::ferror(source))
        {
            inflateEnd(&stream);
            return Z_ERRNO;
        }
        // Input ran out before Z_STREAM_END: result is still Z_OK or Z_BUF_ERROR here, and the
        // final return turns that into Z_DATA_ERROR.
        if (stream.avail_in == 0)
            break;
        stream.next_in = in;
        do
        {
            stream.avail_out = kChunk;
            stream.next_out = out;
            result = inflate(&stream, Z_NO_FLUSH);
            // No preset dictionary is ever supplied, so a stream that asks for one counts as bad
            // data.
            if (result == Z_NEED_DICT)
                result = Z_DATA_ERROR;
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            {
                inflateEnd(&stream);
                // Z_STREAM_ERROR is passed on as Z_DATA_ERROR, so callers see damaged input rather
                // than the compression-level wording.
                return result == Z_STREAM_ERROR ? Z_DATA_ERROR : result;
            }
            const std::size_t have = kChunk - stream.avail_out;
            // written never exceeds maxBytes, so the subtraction cannot wrap; with maxBytes 20000
            // the first 16384-byte chunk is written, then 16384 > 3616 stops before the second.
            if (have > maxBytes - written)
            {
                inflateEnd(&stream);
                return kTooLarge;
            }
            written += have;
            if (std::fwrite(out, 1, have, target) != have || std::ferror(target))
            {
                inflateEnd(&stream);
                return Z_ERRNO;
            }
        } while (stream.avail_out == 0);
    } while (result != Z_STREAM_END);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

int ZlibPack::UnpackToFile(const std::string& packedPath, const std::string& targetPath, std::uint64_t maxBytes)
{
    File source(std::fopen(packedPath.c_str(), "rb"));
    if (!source)
        return kOpenFailed;
    const std::string temporary = PatchPaths::TemporaryFor(targetPath, kTemporarySuffix);
    int result = kOpenFailed;
    {
        File target(std::fopen(temporary.c_str(), "wb"));
        if (!target)
            return kOpenFailed;
        // Cleared so that an errno left by an earlier call is not read as a disk-full write
        // failure.
        errno = 0;
        result = UnpackFile(source.get(), target.get(), maxBytes);
        if (result == Z_ERRNO && DiskFull(errno))
            result = kNoRoom;
        errno = 0;
        if (std::fflush(target.get()) != 0 && result == Z_OK)
            result = DiskFull(errno) ? kNoRoom : Z_ERRNO;
    }
    // Only a complete, bounded inflation replaces targetPath; any other result deletes the
    // temporary and leaves the old file.
    if (result == Z_OK && std::rename(temporary.c_str(), targetPath.c_str()) != 0)
        result = Z_ERRNO;
    if (result != Z_OK)
        std::remove(temporary.c_str());
    return result;
}

bool ZlibPack::EndsEarly(const std::string& packedPath)
{
    File source(std::fopen(packedPath.c_str(), "rb"));
    if (!source)
        return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    unsigned char in[kChunk];
    unsigned char out[kChunk];
    int result = Z_OK;
    // Z_STREAM_END or a data error ends the scan with a result the return maps to false; running
    // out of input while still OK maps to true.
    while (result == Z_OK || result == Z_BUF_ERROR)
    {
        stream.avail_in = static_cast<uInt>(std::fread(in, 1, kChunk, source.get()));
        if (stream.avail_in == 0)
            break;
        stream.next_in = in;
        do
        {
            stream.avail_out = kChunk;
            stream.next_out = out;
            result = inflate(&stream, Z_NO_FLUSH);
        } while (result == Z_OK && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    // The input ran out while the stream was still sound.
    return result == Z_OK || result == Z_BUF_ERROR;
}

int ZlibPack::PackToFile(const std::string& sourcePath, const std::string& targetPath)
{
    File source(std::fopen(sourcePath.c_str(), "rb"));
    if (!source)
        return kOpenFailed;
    // Replaced, not written through: a link in its place must not lead the bytes elsewhere.
    std::remove(targetPath.c_str());
    File target(std::fopen(targetPath.c_str(), "wb"));
    if (!target)
        return kOpenFailed;
    int result = PackFile(source.get(), target.get(), Z_DEFAULT_COMPRESSION);
    // Write errors still held in the buffer surface at flush and override a Z_OK from PackFile.
    if (std::fflush(target.get()) != 0)
        result = Z_ERRNO;
    return result;
}

void ZlibPack::ReportZlibError(int code, std::ostream& out)
{
    out << "zpipe: ";
    switch (code)
    {
    case Z_VERSION_ERROR:
        out << "zlib version mismatch!\n";
        break;
    case Z_MEM_ERROR:
        out << "out of memory\n";
        break;
    case Z_DATA_ERROR:
        out << "invalid or incomplete deflate data\n";
        break;
    case Z_STREAM_ERROR:
        out << "invalid compression level\n";
        break;
    case Z_ERRNO:
        out << "error reading or writing a file\n";
        break;
    case kTooLarge:
        out << "inflated data larger than allowed\n";
        break;
    case kNoRoom:
        out << "no room left on the disk\n";
        break;
    // Codes without words, such as kOpenFailed, leave only the "zpipe: " prefix, with no line end.
    default:
        break;
    }
}
} // namespace hl
