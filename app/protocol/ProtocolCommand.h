#pragma once
#include <string>

/// One command of the "tumblekin://" URL protocol as the pet window receives it: a script event or a numbered
/// action with its parameter text. Lookups are byte-wise, keys ignore letter case, values keep theirs.
struct ProtocolCommand
{
    enum Kind
    {
        None,
        Event,
        Action
    };

    Kind kind = None;
    /// The event name without its two closing characters (Event only).
    std::string eventName;
    /// The event name as a link written without a closing quote gives it: the text after "EVENT/" up to its
    /// next '/' or blank (Event only). "EVENT/close/" gives "close" where eventName is "clos".
    std::string eventNameAsWritten;
    /// The decimal action id, 0 for non-numeric text (Action only).
    int actionId = 0;
    /// Everything after the first '&' of the whole text; empty when there is none (Action only).
    std::string params;

    /// Reads a command text. Double quotes count as blanks. "EVENT/" wins over "doAction/"; an event name of
    /// fewer than three characters leaves nothing after dropping its two closing characters and is no command.
    static ProtocolCommand Parse(const std::string& text);
};
