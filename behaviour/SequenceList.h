#pragma once
#include <luabind/object.hpp>

#include <deque>

/// The script values a sequence plays, one after the other, and the sequence's priority.
/// Each value normally is a sequence-entry table; the values belong to the interpreter they came from.
struct SequenceList
{
    SequenceList() = default;
    ~SequenceList() { Clear(); }
    SequenceList(const SequenceList&) = default;
    SequenceList& operator=(const SequenceList&) = default;

    void PushEvent(const luabind::object& value) { Events.push_back(value); }
    void SetPriority(int priority) { Priority = priority; }
    /// Empties the events and resets the priority; run before the interpreter that owns them closes.
    void Clear()
    {
        Events.clear();
        Priority = 0;
    }

    std::deque<luabind::object> Events;
    int Priority = 0;
};
