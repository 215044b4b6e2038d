#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hl
{
/// Where the updaters find their FTP servers: the record of one comma-separated server line, as stored in the first
/// line of "UpdateServer.txt" and, one per line, in "UpdateServerList.txt". Both updaters read the same line.
struct ServerLine
{
    std::string name;
    std::string ftpHost;
    /// Patchwarden: where "-post" uploads go; Renewhand: the folder of the installer files.
    std::string uploadDirectory;
    /// The current directory at parsing time followed by field 4, always ending in "/".
    std::string localContentDirectory;
    /// Field 5, always ending in "/" (or "\").
    std::string remoteContentDirectory;
    std::int32_t ftpPort = 0;
    /// Empty unless the line has 10 fields.
    std::string user;
    std::string password;
    std::string uploadHost;
    std::int32_t uploadPort = 0;
};

/// How much of a line each file is read with (longer lines are cut at a UTF-8 character boundary).
constexpr std::size_t kServerFileLineBytes = 199;
constexpr std::size_t kServerListLineBytes = 1023;

/// The pieces between runs of separator characters; empty pieces are skipped, so a field cannot be empty.
std::vector<std::string> SplitFields(const std::string& line, const std::string& separators);

/// Reads a port field the way a stream extracts an integer: leading blanks skipped, an optional sign and the leading
/// digits give the value; a field that does not begin with a number reads as 0, one out of range as the nearest limit.
std::int32_t ParsePortField(const std::string& field);

/// Fills the record from a line of exactly 8 or 10 fields (separated by ",", CR or LF) and returns true; any other
/// count leaves the record unchanged and returns false. currentDirectory is taken as it stands (no separator added
/// before field 4); backslashes of field 4 become "/" since local paths use "/".
bool ParseServerLine(ServerLine& record, const std::string& line, const std::string& currentDirectory);

/// Parses the first line of a text file. False when the file cannot be opened or has no first line; true otherwise,
/// also when the line is not valid (the record then stays unchanged).
bool ReadServerFile(ServerLine& record, const std::string& fileName, const std::string& currentDirectory);

/// The first lineBytes bytes of line, cut back to a UTF-8 character boundary.
std::string CutLine(const std::string& line, std::size_t lineBytes);

/// The process's current directory ("" when it cannot be read).
std::string CurrentDirectory();
} // namespace hl
