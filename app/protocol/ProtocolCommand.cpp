#include "app/protocol/ProtocolCommand.h"

#include "platform/TextUtil.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr char kSeparator = '&';
// The two characters that close an event (a slash and the URL's closing quote or similar) are not part of it.
constexpr std::size_t kEventTail = 2;
} // namespace

ProtocolCommand ProtocolCommand::Parse(const std::string& raw)
{
    std::string text = raw;
    std::replace(text.begin(), text.end(), '"', ' ');

    ProtocolCommand command;
    std::string value;
    if (GetValue(value, "EVENT", text, kSeparator, '/'))
    {
        if (value.size() > kEventTail)
        {
            command.kind = Event;
            command.eventName = value.substr(0, value.size() - kEventTail);
            command.eventNameAsWritten = value.substr(0, value.find_first_of("/ "));
        }
        return command;
    }
    std::string id;
    if (!GetValue(value, "doAction", text, kSeparator, '/') || !GetValue(id, "id", value, kSeparator, '='))
        return command;
    command.kind = Action;
    command.actionId = std::atoi(id.c_str());
    RestAfter(command.params, kSeparator, text);
    return command;
}
