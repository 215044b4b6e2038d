/*
 * Parses chain files one line at a time. Each line is split into words, and the first word picks
 * the statement. An open/closed flag keeps bone lines between chain and end. Every error throws
 * ChainFileError with the file name and line number, so the first bad line ends the load with no
 * partial result.
 */
#include "presentation/ik/ChainFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <locale>
#include <set>
#include <sstream>

namespace Ossel
{
namespace
{
/// Splits a line into words; a double-quoted run is one word (bone names hold spaces).
std::vector<std::string> Words(const std::string& line, const std::string& where)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (std::isspace(static_cast<unsigned char>(line[i])))
        {
            ++i;
            continue;
        }
        // A '#' starts a comment only at the start of a word; inside an unquoted word it stays
        // part of the word.
        if (line[i] == '#')
            break;
        if (line[i] == '"')
        {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                throw ChainFileError(where + "a quoted name has no closing quote");
            // Rejecting an empty quoted name means every word returned is non-empty.
            if (close == i + 1)
                throw ChainFileError(where + "a quoted name is empty");
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t j = i;
        // An unquoted word ends at whitespace or a quote, so abc"d e" gives two words, abc and d
        // e.
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != '"')
            ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

float Number(const std::string& word, const std::string& where)
{
    std::istringstream in(word);
    // The classic locale makes '.' the decimal point, whatever the global locale is.
    in.imbue(std::locale::classic());
    float value = 0;
    // The eof check rejects trailing text: "45deg" reads 45 but leaves "deg" unread, so it fails.
    // Values outside ±360 fail too.
    if (!(in >> value) || !in.eof() || value < -360.f || value > 360.f)
        throw ChainFileError(where + "\"" + word + "\" is not an angle in degrees");
    return value;
}

void CheckChain(const ChainRecord& chain, const std::string& where)
{
    if (chain.entries.empty())
        throw ChainFileError(where + "chain \"" + chain.name + "\" has no bones");
    if (chain.solver == "twobone" && chain.entries.size() != 3)
        throw ChainFileError(where + "two-bone chain \"" + chain.name + "\" needs exactly three bones");
}
} // namespace

std::vector<ChainRecord> ChainFile::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ChainFileError(path + ": cannot be opened: " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        throw ChainFileError(path + ": cannot be read");
    return Parse(text.str(), path);
}

std::vector<ChainRecord> ChainFile::Parse(const std::string& text, const std::string& name)
{
    std::vector<ChainRecord> chains;
    std::set<std::string> names;
    bool open = false;
    int lineNumber = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        const std::string where = name + ":" + std::to_string(lineNumber) + ": ";
        // Drops the CR of a CRLF line ending, which reaches this point because the file is read in
        // binary mode.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = Words(line, where);
        if (w.empty())
            continue;
        if (w[0] == "chain")
        {
            if (open)
                throw ChainFileError(where + "chain \"" + chains.back().name + "\" is not ended");
            if (w.size() != 3)
                throw ChainFileError(where + "expected: chain <name> <ccd|twobone>");
            if (w[2] != "ccd" && w[2] != "twobone")
                throw ChainFileError(where + "unknown solver \"" + w[2] + "\"");
            // Chain names must be unique across the whole file.
            if (!names.insert(w[1]).second)
                throw ChainFileError(where + "chain \"" + w[1] + "\" is named twice");
            chains.push_back({w[1], w[2], {}});
            open = true;
        }
        else if (w[0] == "bone")
        {
            if (!open)
                throw ChainFileError(where + "a bone outside a chain");
            // Three words for a bone without limits, nine for one with all six; any count in
            // between is rejected.
            if (w.size() != 3 && w.size() != 9)
                throw ChainFileError(where + "expected: bone \"<bone>\" \"<parent>\" and none or six limits");
            EntryRecord entry{w[1], w[2], {}};
            for (size_t i = 3; i < w.size(); ++i)
                entry.limits.push_back(Number(w[i], where));
            // Each pair is max then min; equal values pass and hold that axis at one angle.
            for (size_t i = 0; i < entry.limits.size(); i += 2)
                if (entry.limits[i] < entry.limits[i + 1])
                    throw ChainFileError(where + "a limit's maximum is below its minimum");
            auto& entries = chains.back().entries;
            // Every bone after the first must be the parent named on the line before, so the list
            // runs from the end bone toward the root without gaps.
            if (!entries.empty() && entries.back().parent != entry.bone)
                throw ChainFileError(where + "\"" + entry.bone + "\" is not the parent of \"" + entries.back().bone +
                                     "\" named before");
            entries.push_back(std::move(entry));
        }
        else if (w[0] == "end")
        {
            if (!open)
                throw ChainFileError(where + "an end without a chain");
            if (w.size() != 1)
                throw ChainFileError(where + "nothing may follow end");
            // The two-bone count of three is checked only here at end, not while bones are being
            // added.
            CheckChain(chains.back(), where);
            open = false;
        }
        else
            throw ChainFileError(where + "unknown statement \"" + w[0] + "\"");
    }
    // A file that ends inside a chain is an error; an empty file, or one with only comments, gives
    // no chains.
    if (open)
        throw ChainFileError(name + ": chain \"" + chains.back().name + "\" is not ended before the end of the file");
    return chains;
}
} // namespace Ossel
