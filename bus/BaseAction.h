#pragma once
#include "bus/ActionMessage.h"

#include <array>
#include <utility>

class CMessageSystem;

/// The ids one handler acts on and the wider range it takes out of the queue, acting or not.
struct ActionRanges
{
    int removeFirst;
    int removeLast;
    /// Up to two inclusive spans of acted-on ids; an unused span is {0, -1}.
    std::array<std::pair<int, int>, 2> acts;

    bool ActsOn(int id) const;
    bool Removes(int id) const { return id >= removeFirst && id <= removeLast; }
};

/// The six handlers of the client, in dispatch order (the interactive handler is the frame handler, last).
enum class ActionKind
{
    Avatar,
    Net,
    Help,
    File,
    Toy,
    Interactive
};

/// The fixed ranges of each handler. The removal ranges are disjoint and together cover 1 to 67.
const ActionRanges& RangesOf(ActionKind kind);

/// A message handler: takes the messages of its removal range out of the queue and acts on those it handles.
class BaseAction
{
public:
    virtual ~BaseAction() = default;
    virtual void ProcessMessages(CMessageSystem* bus) = 0;

protected:
    /// The scan every handler runs: walks the queue from the front, acts on the ids the ranges act on and
    /// removes every id of the removal range. Messages posted by an action land behind the scan position and
    /// are seen by this same scan. No bus lock is held while an action runs, so actions may post.
    void ScanQueue(CMessageSystem* bus, const ActionRanges& ranges);
    /// The action for one message.
    virtual void Act(int id, const ParamList& params) = 0;
};
