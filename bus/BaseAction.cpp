/*
 * Defines the fixed id ranges of the six handlers and the queue scan they share. ScanQueue walks
 * the bus by index and acts on ids inside the acting spans. For ids inside the removal range it
 * removes the message and consumes its count without advancing, so the next message slides into
 * the same index. Ids outside that range are stepped over and stay queued.
 */
#include "bus/BaseAction.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

namespace
{
// An empty span: no id satisfies 0 <= id <= -1.
constexpr std::pair<int, int> kNone{0, -1};

// Indexed by ActionKind. Each handler takes a block of ids; the ids around its named ones are taken without
// effect.
const ActionRanges kRanges[] = {
    {38, 56, {{{Msg::Coat, Msg::Bath}, kNone}}},                                                 // Avatar
    {57, 62, {{{Msg::SendText, Msg::Reconnect}, kNone}}},                                        // Net
    {27, 31, {{{Msg::ConsoleLine, Msg::CommandLine}, kNone}}},                                   // Help
    {32, 37, {{{Msg::DownloadRequest, Msg::Upload}, kNone}}},                                    // File
    {63, 67, {{{Msg::StartToy, Msg::TireToy}, kNone}}},                                          // Toy
    {1, 26, {{{Msg::ResizeWindow, Msg::DoubleClickPet}, {Msg::TouchBorder, Msg::TrayBalloon}}}}, // Interactive
};
} // namespace

bool ActionRanges::ActsOn(int id) const
{
    for (const auto& span : acts)
    {
        if (id >= span.first && id <= span.second)
            return true;
    }
    return false;
}

const ActionRanges& RangesOf(ActionKind kind)
{
    return kRanges[static_cast<int>(kind)];
}

void BaseAction::ScanQueue(CMessageSystem* bus, const ActionRanges& ranges)
{
    ParamList params;
    int index = 0;
    for (;;)
    {
        // GetMessageAt returns 0 past the end of the queue, which ends the scan.
        const int id = bus->GetMessageAt(index, params);
        if (id == 0)
            return;
        if (ranges.ActsOn(id))
            Act(id, params);
        if (ranges.Removes(id))
        {
            ParamList removed;
            bus->RemoveMessageAt(index, removed);
            bus->ConsumeMessage(id);
        }
        else
        {
            ++index;
        }
    }
}
