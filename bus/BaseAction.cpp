#include "bus/BaseAction.h"

#include "bus/CMessageSystem.h"

namespace
{
constexpr std::pair<int, int> kNone{0, -1};

// Indexed by ActionKind.
const ActionRanges kRanges[] = {
    {38, 56, {{{39, 55}, kNone}}}, // Avatar
    {57, 62, {{{58, 61}, kNone}}}, // Net
    {27, 31, {{{28, 30}, kNone}}}, // Help
    {32, 37, {{{33, 36}, kNone}}}, // File
    {63, 67, {{{64, 66}, kNone}}}, // Toy
    {1, 26, {{{2, 4}, {9, 25}}}},  // Interactive: 1, 5 to 8 and 26 are taken without effect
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
