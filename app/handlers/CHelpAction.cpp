/*
 * Takes help-range messages off the bus and acts on them. ProcessMessages records the bus and
 * scans the queue, and Act sends console lines to WriteConsoleLine and command lines to
 * RunCommandLine; anything else is dropped. A console line's colour comes from a name in the table
 * or, after one of the number names, from the next parameter. Command lines go to the installed
 * handler, or back to the bus as a red console line when none is set.
 */
#include "app/handlers/CHelpAction.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/CConsole.h"

#include <loki/Singleton.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{
// Index 7 in the colour table is "white"; a line with this attribute is written without a colour
// name.
constexpr int kDefaultAttribute = 7;

// The console colours in attribute order: the attribute of a name is its index.
constexpr const char* kColourNames[] = {
    "black", "blue",       "green",       "lake blue",    "red",       "purple",       "yellow",       "white",
    "gray",  "light blue", "light green", "light green2", "light red", "light purple", "light yellow", "light white",
};

// Names that take the attribute number from the next parameter.
constexpr const char* kNumberNames[] = {"index", "null", "id", "color"};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsNumberName(const std::string& name)
{
    return std::any_of(std::begin(kNumberNames), std::end(kNumberNames), [&name](const char* n) { return name == n; });
}
} // namespace

CHelpAction::CHelpAction() = default;

CHelpAction::~CHelpAction() = default;

CHelpAction& CHelpAction::Instance()
{
    return Loki::SingletonHolder<CHelpAction>::Instance();
}

// A linear search over the sixteen names where the index is the attribute: "Light Red" lowers to
// "light red" and gives 12.
int CHelpAction::ColourAttribute(const std::string& name)
{
    const std::string lower = Lower(name);
    for (int i = 0; i < static_cast<int>(std::size(kColourNames)); ++i)
    {
        if (lower == kColourNames[i])
            return i;
    }
    return kDefaultAttribute;
}

CConsole& CHelpAction::Console()
{
    // A null console_ (the default) is resolved on every call, so SetConsole takes effect from the
    // next line on.
    return console_ ? *console_ : CConsole::Instance();
}

void CHelpAction::ProcessMessages(CMessageSystem* bus)
{
    bus_ = bus;
    ScanQueue(bus, RangesOf(ActionKind::Help));
}

void CHelpAction::Act(int id, const ParamList& params)
{
    if (id == Msg::ConsoleLine)
        WriteConsoleLine(params);
    else if (id == Msg::CommandLine)
        RunCommandLine(params);
    // Msg::Warning: the report is only taken out of the queue.
}

void CHelpAction::WriteConsoleLine(const ParamList& params)
{
    CConsole& console = Console();
    // A line that arrives while the console is hidden is dropped here, not kept for later.
    if (!console.IsShown() || params.empty())
        return;
    int attribute = kDefaultAttribute;
    if (params.size() >= 2)
    {
        const std::string name = Lower(params[1]);
        // After "index", "null", "id" or "color", the third parameter is read with atoi: ("text",
        // "color", "12") writes light red. The write masks the attribute with 0x0F, so 20 indexes
        // entry 4, "red".
        if (IsNumberName(name))
            attribute = params.size() >= 3 ? std::atoi(params[2].c_str()) : kDefaultAttribute;
        else
            attribute = ColourAttribute(name);
    }
    // The terminal shows the attribute's foreground colour; the default colour is the terminal's own.
    if (attribute == kDefaultAttribute)
        console.WriteLine(params[0]);
    else
        console.WriteLine(params[0], kColourNames[attribute & 0x0F]);
}

void CHelpAction::RunCommandLine(const ParamList& params)
{
    if (params.empty())
        return;
    // Without a handler the line is not run; it is posted back as a light red console line
    // instead.
    if (command_)
        command_(params[0]);
    else if (bus_)
        bus_->Post(Msg::ConsoleLine, "%s%s", ("protocal (not run): " + params[0]).c_str(), "light red");
}
