/*
 * Reads switches of a command line by name. The name is found case-insensitively anywhere in the
 * line, and the text after it up to the next blank is its value. The bool, string and integer
 * readers then check that value for a leading separator and convert it.
 */
#include "app/settings/CommandLineSwitches.h"

#include <cctype>
#include <cstdlib>

namespace
{
std::string UpperCase(const std::string& text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

/// The value's offset and length in the line, or false when the name does not occur.
bool FindSwitchValue(const std::string& name, const std::string& commandLine, std::size_t& begin, std::size_t& length)
{
    if (name.empty())
        return false;
    // Both sides are upper-cased byte by byte, so offsets in the copy match the original; only the
    // first occurrence counts.
    const std::size_t at = UpperCase(commandLine).find(UpperCase(name));
    if (at == std::string::npos)
        return false;
    begin = at + name.size();
    const std::size_t blank = commandLine.find(' ', begin);
    length = (blank == std::string::npos ? commandLine.size() : blank) - begin;
    return true;
}

} // namespace

bool ParseSwitchBool(bool& out, const std::string& name, const std::string& commandLine)
{
    std::size_t begin = 0, length = 0;
    if (!FindSwitchValue(name, commandLine, begin, length))
        return false;
    const std::string value = UpperCase(commandLine.substr(begin, length));
    struct Word
    {
        const char* text;
        bool value;
    };
    // A bare name with nothing after it means true. Any other value, such as ":MAYBE", returns
    // false and leaves `out` unchanged.
    static const Word words[] = {{"", true},     {":1", true},   {":TRUE", true}, {":T", true},
                                 {":YES", true}, {":Y", true},   {":0", false},   {":FALSE", false},
                                 {":F", false},  {":NO", false}, {":N", false}};
    for (const Word& w : words)
    {
        if (value == w.text)
        {
            out = w.value;
            return true;
        }
    }
    return false;
}

bool ParseSwitchString(std::string& out, const std::string& name, const std::string& commandLine)
{
    std::size_t begin = 0, length = 0;
    if (!FindSwitchValue(name, commandLine, begin, length))
        return false;
    const std::string value = commandLine.substr(begin, length);
    if (value.empty() || (value[0] != ':' && value[0] != '/' && value[0] != '='))
        return false;
    out = value.substr(1);
    return true;
}

bool ParseSwitchInt(int& out, const std::string& name, const std::string& commandLine)
{
    std::size_t begin = 0, length = 0;
    if (!FindSwitchValue(name, commandLine, begin, length))
        return false;
    const std::string value = UpperCase(commandLine.substr(begin, length));
    if (value.empty() || (value[0] != ':' && value[0] != '='))
        return false;
    const std::string rest = value.substr(1);
    const int number = std::atoi(rest.c_str());
    // atoi gives 0 for non-numeric text, so 0 is accepted only when written as "0": ":X" fails and
    // ":0" succeeds.
    if (number == 0 && rest != "0")
        return false;
    out = number;
    return true;
}

bool ParseSwitchStringUntil(std::string& out, const std::string& name, const std::string& commandLine, char stop)
{
    std::string value;
    if (!ParseSwitchString(value, name, commandLine))
        return false;
    const std::size_t at = value.find(stop);
    // Cuts at the first `stop` character and keeps everything when there is none.
    out = at == std::string::npos ? value : value.substr(0, at);
    return true;
}
