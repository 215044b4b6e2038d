#include "app/input/PetFootPositions.h"

#include <algorithm>

namespace
{
// Indexed by the window-size preset: 240 x 180, 320 x 240 and 400 x 300.
constexpr PetFootPositions kFeet[] = {
    {92, 116, 126, 130},
    {114, 160, 170, 175},
    {160, 200, 210, 215},
};
} // namespace

PetFootPositions PetFootPositions::ForPreset(int preset)
{
    return kFeet[std::clamp(preset, 0, 2)];
}
