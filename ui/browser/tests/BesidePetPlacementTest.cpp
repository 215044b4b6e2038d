#include "ui/browser/BesidePetPlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
/// Left, top, right, bottom: told in a failure's message.
std::vector<int> Corners(const ScreenRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

const ScreenRect kScreen{0, 0, 1920, 1080};

struct PlaceCase
{
    const char* name;
    ScreenRect pet;
    ScreenRect place;
    ScreenRect expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class BesidePetPlacementTest : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(BesidePetPlacementTest, ThePetStaysInViewAndTheWindowOnItsScreen)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(Corners(BesidePetPlacement::Place(c.pet, c.place, kScreen)), Corners(c.expected));
}

// The main menu (411 x 285) and the particle editor (1273 x 720), centred on the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, BesidePetPlacementTest,
    testing::Values(
        PlaceCase{
            "its own place leaves the pet in view", {100, 100, 300, 300}, {754, 397, 1165, 682}, {754, 397, 1165, 682}},
        PlaceCase{
            "touching the pet's edge is beside it", {654, 397, 754, 682}, {754, 397, 1165, 682}, {754, 397, 1165, 682}},
        // Above is the shortest way off the pet: 242 pixels, against 243 below and 305 or more sideways.
        PlaceCase{"over the pet it goes above", {860, 440, 1060, 640}, {754, 397, 1165, 682}, {754, 155, 1165, 440}},
        PlaceCase{"no room above: below", {860, 100, 1060, 300}, {754, 50, 1165, 335}, {754, 300, 1165, 585}},
        PlaceCase{
            "at the screen's left edge: to the right", {0, 400, 200, 600}, {100, 397, 511, 682}, {200, 397, 611, 682}},
        // No room beside the pet on the screen: past its bottom edge (520 pixels down) rather than its right
        // (977 across), its title row on the screen.
        PlaceCase{"too large for the room beside the pet: past the screen's edge",
                  {1100, 500, 1300, 700},
                  {323, 180, 1596, 900},
                  {323, 700, 1596, 1420}},
        PlaceCase{"the editor over the pet in the middle",
                  {700, 450, 900, 650},
                  {323, 180, 1596, 900},
                  {323, 650, 1596, 1370}},
        // Left is 96 pixels away, below 120.
        PlaceCase{"the editor beside a pet at the top right",
                  {1500, 100, 1700, 300},
                  {323, 180, 1596, 900},
                  {227, 180, 1500, 900}},
        PlaceCase{"a pet nothing uncovers: where the least of it is covered",
                  {100, 100, 1800, 1000},
                  {754, 397, 1165, 682},
                  {1509, 0, 1920, 285}},
        PlaceCase{"no pet drawn: its own place, as it is", {}, {1800, 900, 2211, 1185}, {1800, 900, 2211, 1185}}));
} // namespace
