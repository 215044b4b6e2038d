#pragma once
// The yellow halo and what it looks like in the pet window's pixels: golden pixels, red and green strong and blue weak,
// which the husky (grey, white and black) never shows.
#include "client/tests/assembled/PetWindowPixels.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace assembled
{
/// The yellow halo's template and its script in the install, and the URL command that shows it on the pet.
inline const char* const kHaloTemplate = "Quor/Customize/YellowAureola";
inline const char* const kHaloScript = "Content/particle/quor_glow.particle";
inline const char* const kShowHalo =
    "tumblekin://doaction/id=17&pname=glow&scriptname=Quor/Customize/YellowAureola&xpos=0&node=DogNode";

/// Lets the yellow halo of the glow script emit: it ships without emission (the effects switch it on), and a test
/// that shows it by URL wants it drawn. False when the script holds no such halo.
inline bool LetTheHaloEmit(std::string& glow)
{
    const std::string::size_type rate = glow.find("emission_rate\t0");
    if (rate == std::string::npos)
        return false;
    glow.replace(rate, 15, "emission_rate\t100");
    return true;
}

/// A start script under which the pet stands still at its start place, so that what changes in its window is what
/// the test brought (add it with AssembledClient::AddScript).
inline const char* const kStillPet = R"(
function LoadStateTransitOdds(odds)
    odds:InsertState("c_Stand", 600)
    odds:InsertTransition("c_Stand", "c_Stand", 1)
end
)";

/// The golden pixels of one frame.
inline int HaloPixels(const PetWindowPixels::Frame& frame)
{
    int golden = 0;
    for (std::uint32_t p : frame.pixels)
    {
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r >= 120 && g >= 80 && r - b >= 80 && g - b >= 40)
            ++golden;
    }
    return golden;
}

/// The most golden pixels the pet window shows in a frame within the time, looking until there are `enough`.
inline int MostHaloPixels(PetWindowPixels& pet, int enough, int timeoutMs)
{
    int most = 0;
    hltest::WaitFor(
        [&]
        {
            if (const auto frame = pet.Grab())
                most = std::max(most, HaloPixels(*frame));
            return most >= enough;
        },
        timeoutMs, 100);
    return most;
}
} // namespace assembled
