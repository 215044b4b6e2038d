#pragma once
#include "platform/updater/ServerLine.h"

#include <string>
#include <vector>

namespace hl
{
/// The servers offered by the chooser: "UpdateServerList.txt", one server line per text line.
class ServerList
{
public:
    struct Entry
    {
        ServerLine record;
        /// The line as it stands in the file (written to "UpdateServer.txt" when chosen).
        std::string line;
    };
    enum class Status
    {
        Ok,
        CannotOpen,
        FormatError,
    };

    /// Reads every line; the first invalid one (a blank line too) makes the whole list a format error.
    Status Load(const std::string& path, const std::string& currentDirectory);
    /// The message box text for a status other than Ok.
    static const char* ErrorText(Status status);

    /// Writes the line of the entry named name (the last one when several share it) as the only line of path.
    /// A name that matches no entry writes nothing and returns false.
    bool WriteChoice(const std::string& path, const std::string& name) const;

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
} // namespace hl
