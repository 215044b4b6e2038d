#include "platform/CConsole.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <loki/Singleton.h>

namespace
{
struct NamedColour
{
    const char* name;
    const char* sequence;
};

// The sixteen console colours, in the console's own order, as terminal colours.
const NamedColour kColours[] = {
    {"black", "\x1b[30m"},     {"blue", "\x1b[34m"},         {"green", "\x1b[32m"},        {"lake blue", "\x1b[36m"},
    {"red", "\x1b[31m"},       {"purple", "\x1b[35m"},       {"yellow", "\x1b[33m"},       {"white", "\x1b[37m"},
    {"gray", "\x1b[90m"},      {"light blue", "\x1b[94m"},   {"light green", "\x1b[92m"},  {"light green2", "\x1b[96m"},
    {"light red", "\x1b[91m"}, {"light purple", "\x1b[95m"}, {"light yellow", "\x1b[93m"}, {"light white", "\x1b[97m"},
};

constexpr const char* kReset = "\x1b[0m";

constexpr const char* kPasswordKey = "password=";
// Where a value in an address ends: at the next parameter or the fragment, or where the address itself ends in
// a line of text.
constexpr const char* kValueEnds = "&# \t\r\n\"'<>)]";
} // namespace

CConsole::CConsole() : output_(&std::cout) {}

CConsole& CConsole::Instance()
{
    return Loki::SingletonHolder<CConsole>::Instance();
}

// The terminal the client was started from is the console; showing and hiding only switch the handler's output.
void CConsole::Show()
{
    shown_ = true;
}

void CConsole::Hide()
{
    shown_ = false;
}

void CConsole::WriteLine(const std::string& text)
{
    WriteLine(text, std::string());
}

void CConsole::WriteLine(const std::string& text, const std::string& colour)
{
    const std::string sequence = ColourSequence(colour);
    if (sequence.empty())
        *output_ << Masked(text) << '\n';
    else
        *output_ << sequence << Masked(text) << kReset << '\n';
    output_->flush();
}

std::string CConsole::Masked(std::string text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t keyLength = std::strlen(kPasswordKey);
    for (std::size_t at = lower.find(kPasswordKey); at != std::string::npos; at = lower.find(kPasswordKey, at + 1))
    {
        const std::size_t start = at + keyLength;
        const std::size_t end = std::min(text.find_first_of(kValueEnds, start), text.size());
        text.replace(start, end - start, "***");
        lower.replace(start, end - start, "***");
    }
    return text;
}

std::string CConsole::ColourSequence(const std::string& colour)
{
    for (const NamedColour& entry : kColours)
    {
        if (colour == entry.name)
            return entry.sequence;
    }
    return std::string();
}
