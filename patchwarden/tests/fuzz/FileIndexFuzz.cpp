// The bytes are a "filelist.xml" as the FTP server hands it over. Reading it may fail but changes nothing
// then; what the comparison asks to download is always a file the local list already has, so a server's
// list cannot name a path outside the content folder.
#include "patchwarden/FileIndex.h"
#include "platform/tests/fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const hl::fuzz::FuzzFile file(".xml");
    hl::FileIndex local;
    local.files = {{"Binaries/Hearthling", "0123456789ABCDEF0123456789ABCDEF"}, {"scripts/dog.lua", "00"}};
    local.hashCode = "local";
    hl::FileIndex server = local;
    if (!server.LoadFileIndex(file.Write(data, size)))
    {
        if (server.files != local.files || server.hashCode != local.hashCode)
            std::abort();
        return 0;
    }
    for (const std::string& path : hl::FileIndex::DiffFileIndex(local, server))
        if (local.files.count(path) == 0)
            std::abort();
    server.OverallDigest();
    return 0;
}
