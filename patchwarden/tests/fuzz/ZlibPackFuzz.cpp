// The bytes are a ".kz" file as downloaded, possibly cut short or not zlib at all. Unpacking reports
// success only for a stream that ended properly.
#include "patchwarden/ZlibPack.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> copy(data, data + size);
    std::FILE* source = size > 0 ? fmemopen(copy.data(), copy.size(), "rb") : std::tmpfile();
    char* out = nullptr;
    std::size_t outSize = 0;
    std::FILE* target = open_memstream(&out, &outSize);
    if (source == nullptr || target == nullptr)
        std::abort();
    const int result = hl::ZlibPack::UnpackFile(source, target);
    std::fclose(source);
    std::fclose(target);
    if (result == 0)
    {
        // The same bytes through zlib in one go must give the same file.
        std::vector<std::uint8_t> whole(outSize + 1);
        uLongf wholeSize = static_cast<uLongf>(whole.size());
        uLong used = static_cast<uLong>(size);
        if (uncompress2(whole.data(), &wholeSize, data, &used) != Z_OK || wholeSize != outSize ||
            (outSize > 0 && std::memcmp(whole.data(), out, outSize) != 0))
            std::abort();
    }
    std::free(out);
    return 0;
}
