/*
 * Turns the comma-separated server line of the updaters into a ServerLine record. SplitFields cuts
 * the line into non-empty fields, ParsePortField reads the two port fields, and ParseServerLine
 * checks the field count before writing anything, so a rejected line leaves the record as it was.
 * ReadServerFile parses only a file's first line, cut to kServerFileLineBytes at a UTF-8 boundary.
 */
#include "platform/updater/ServerLine.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace hl
{
namespace
{
const char* const kSeparators = ",\r\n";

// "e" becomes "e/", "e\" stays as it is, and an empty text becomes "/".
std::string WithClosingSlash(std::string directory)
{
    if (directory.empty() || (directory.back() != '/' && directory.back() != '\\'))
        directory += '/';
    return directory;
}
} // namespace

std::vector<std::string> SplitFields(const std::string& line, const std::string& separators)
{
    std::vector<std::string> fields;
    // Each turn takes one field up to the next separator and then skips the whole run of
    // separators after it, so ",,a,,b" gives "a" and "b".
    std::string::size_type start = line.find_first_not_of(separators);
    while (start != std::string::npos)
    {
        const std::string::size_type end = line.find_first_of(separators, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(separators, end);
    }
    return fields;
}

std::int32_t ParsePortField(const std::string& field)
{
    const char* text = field.c_str();
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r')
        ++text;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // No digits after the blanks and optional sign reads as 0; otherwise the clamp folds
    // out-of-range values to the int32 limits, so "99999999999" gives 2147483647.
    if (end == text)
        return 0;
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool ParseServerLine(ServerLine& record, const std::string& line, const std::string& currentDirectory)
{
    const std::vector<std::string> fields = SplitFields(line, kSeparators);
    // The count is checked before any field is assigned, which is what keeps a rejected line from
    // touching the record.
    if (fields.size() != 8 && fields.size() != 10)
        return false;
    std::string localPart = fields[4];
    std::replace(localPart.begin(), localPart.end(), '\\', '/');

    record.name = fields[0];
    record.ftpHost = fields[1];
    record.ftpPort = ParsePortField(fields[2]);
    record.uploadDirectory = fields[3];
    record.localContentDirectory = WithClosingSlash(currentDirectory + localPart);
    record.remoteContentDirectory = WithClosingSlash(fields[5]);
    record.uploadHost = fields[6];
    record.uploadPort = ParsePortField(fields[7]);
    if (fields.size() == 10)
    {
        record.user = fields[8];
        record.password = fields[9];
    }
    return true;
}

std::string CutLine(const std::string& line, std::size_t lineBytes)
{
    return CutUtf8(line, lineBytes);
}

bool ReadServerFile(ServerLine& record, const std::string& fileName, const std::string& currentDirectory)
{
    std::ifstream in(fileName);
    std::string line;
    // getline drops the LF but keeps a CR; the CR is a separator, so it never reaches a field.
    if (!in || !std::getline(in, line))
        return false;
    ParseServerLine(record, CutLine(line, kServerFileLineBytes), currentDirectory);
    return true;
}

std::string CurrentDirectory()
{
    std::string buffer(4096, '\0');
    if (!::getcwd(buffer.data(), buffer.size()))
        return {};
    // getcwd ends the path with a NUL, so the buffer is shortened to the text before it.
    buffer.resize(buffer.find('\0'));
    return buffer;
}
} // namespace hl
