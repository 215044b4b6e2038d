// The bytes are "UpdateServerList.txt". A list is all good or refused whole; a chosen entry's line, written
// as "UpdateServer.txt", reads back as the same server.
#include "patchwarden/ServerList.h"
#include "platform/tests/fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const hl::fuzz::FuzzFile list(".txt");
    static const hl::fuzz::FuzzFile choice(".txt");
    hl::ServerList servers;
    const auto status = servers.Load(list.Write(data, size), "/opt/pet");
    if (status != hl::ServerList::Status::Ok)
    {
        if (hl::ServerList::ErrorText(status) == nullptr)
            std::abort();
        return 0;
    }
    if (servers.Entries().empty())
        return 0;
    const hl::ServerList::Entry& last = servers.Entries().back();
    const std::string path = choice.Write(nullptr, 0);
    // A line the updaters would read cut is never written.
    const bool fits = last.line.size() <= hl::kServerFileLineBytes;
    if (servers.WriteChoice(path, last.record.name) != fits)
        std::abort();
    if (!fits)
        return 0;
    hl::ServerLine again;
    if (!hl::ReadServerFile(again, path, "/opt/pet") || again.ftpHost != last.record.ftpHost ||
        again.ftpPort != last.record.ftpPort || again.remoteContentDirectory != last.record.remoteContentDirectory)
        std::abort();
    return 0;
}
