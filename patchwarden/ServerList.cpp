#include "patchwarden/ServerList.h"

#include <fstream>

namespace hl
{
ServerList::Status ServerList::Load(const std::string& path, const std::string& currentDirectory)
{
    entries_.clear();
    std::ifstream in(path);
    if (!in)
        return Status::CannotOpen;
    std::string line;
    std::vector<Entry> read;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Entry entry;
        entry.line = CutLine(line, kServerListLineBytes);
        if (!ParseServerLine(entry.record, entry.line, currentDirectory))
            return Status::FormatError;
        read.push_back(std::move(entry));
    }
    entries_ = std::move(read);
    return Status::Ok;
}

const char* ServerList::ErrorText(Status status)
{
    return status == Status::CannotOpen ? "Can't open update server list file" : "UpdateServerList.txt format error";
}

bool ServerList::WriteChoice(const std::string& path, const std::string& name) const
{
    const Entry* chosen = nullptr;
    for (const Entry& entry : entries_)
        if (entry.record.name == name)
            chosen = &entry;
    // The updaters read only kServerFileLineBytes of "UpdateServer.txt": a longer line would name another
    // server than the one chosen, so the file keeps the one it has.
    if (!chosen || chosen->line.size() > kServerFileLineBytes)
        return false;
    std::ofstream out(path, std::ios::trunc);
    out << chosen->line << "\n";
    return static_cast<bool>(out.flush());
}
} // namespace hl
