// The bytes are a bitmap of the content folder (a height map). A bad header is refused before anything
// is allocated; a good one gives exactly width x height pixels.
#include "physics/BmpLoader.h"
#include "platform/tests/fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const hl::fuzz::FuzzFile file(".bmp");
    BmpLoader loader;
    if (!loader.LoadBmp(file.Write(data, size)))
    {
        if (loader.Error().empty())
            std::abort();
        return 0;
    }
    if (loader.width <= 0 || loader.height <= 0 || loader.width > BmpLoader::kMaxSide ||
        loader.height > BmpLoader::kMaxSide ||
        loader.rgb.size() != static_cast<std::size_t>(loader.width) * static_cast<std::size_t>(loader.height) * 3)
        std::abort();
    return 0;
}
