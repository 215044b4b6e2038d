/*
 * Sorts patchwarden's arguments into a run kind. The first switch found ends parsing and keeps
 * every later argument as rest. The relaunch marker anywhere before it marks the second stage, and
 * all other arguments pass through.
 */
#include "patchwarden/CommandLine.h"

#include <strings.h>

namespace hl
{
const char* const CommandLine::kRelaunchMarker = "{3d8f6b2a-91c4-4e7a-b0d5-6f2e8c1a4b97}";

namespace
{
struct Switch
{
    const char* slash;
    const char* dash;
    CommandLine::Run run;
};

// Compared without regard to case, in this order.
const Switch kSwitches[] = {
    {"/a", "-a", CommandLine::Run::PackIndex},  {"/e", "-e", CommandLine::Run::UnpackIndex},
    {"/d", "-d", CommandLine::Run::Download},   {"/post", "-post", CommandLine::Run::Upload},
    {"/test", "-test", CommandLine::Run::Test},
};

bool SameIgnoringCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}
} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    CommandLine line;
    bool secondStage = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (SameIgnoringCase(arg, kRelaunchMarker))
        {
            secondStage = true;
            continue;
        }
        // For example, {"x", "-D", "f1"} gives Download, with passThrough {"x"} and rest {"f1"}.
        for (const Switch& s : kSwitches)
            if (SameIgnoringCase(arg, s.slash) || SameIgnoringCase(arg, s.dash))
            {
                line.run = s.run;
                line.rest.assign(args.begin() + static_cast<long>(i) + 1, args.end());
                return line;
            }
        line.passThrough.push_back(arg);
    }
    line.run = secondStage ? Run::SecondStage : Run::FirstStage;
    if (secondStage)
        for (std::size_t i = 0; i < 3 && i < args.size(); ++i)
            line.direct = line.direct || args[i] == "-direct";
    return line;
}
} // namespace hl
