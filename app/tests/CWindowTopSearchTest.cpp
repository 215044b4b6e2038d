/*
 * Checks how CWindowTopSearch::Find picks, from an ordered desktop window list, the window whose
 * top edge the pet's feet can be set down on, and where SetDownPosition then puts the pet. Each
 * SearchCase pairs a window list with the handle expected back. The fixture's FakeStates marks
 * hidden and maximised windows by handle number before the search. PetFootPositions::ForPreset
 * supplies the foot line and foot span the search compares against.
 */
#include "app/input/CWindowTopSearch.h"
#include "app/tests/InputFixture.h"

namespace
{
using inputtest::FakeStates;

// The pet's own handle; hiddenAndPetSkipped lists a window with it to show the search passes over
// the pet itself.
constexpr HWND kPet = 1;
// The pet window at (600, 400); with preset 2 its feet stand on y 610 between x 760 and 800.
const RECT kPetRect{600, 400, 1000, 700};

struct SearchCase
{
    const char* name;
    std::vector<DesktopWindowInfo> windows;
    HWND expected; ///< 0: no set-down
    int preset = 2;
};

// Bottom defaults to 1000, below every top used here, so cases vary only left, top and right.
DesktopWindowInfo Window(HWND handle, long left, long top, long right, long bottom = 1000)
{
    return DesktopWindowInfo{RECT{left, top, right, bottom}, handle, "w"};
}

class CWindowTopSearchTest : public testing::TestWithParam<SearchCase>
{
protected:
    FakeStates states_;
};

TEST_P(CWindowTopSearchTest, FindsTheFirstReachableTopUnderTheFeet)
{
    const SearchCase& c = GetParam();
    // Handles from 90 up are maximised, from 80 up hidden, in every case.
    for (const DesktopWindowInfo& w : c.windows)
    {
        if (w.handle >= 90)
            states_.maximised.insert(w.handle);
        else if (w.handle >= 80)
            states_.hidden.insert(w.handle);
    }
    const auto found =
        CWindowTopSearch::Find(c.windows, kPet, kPetRect, PetFootPositions::ForPreset(c.preset), states_);
    // An empty result counts as handle 0, the value a case expects when no window qualifies.
    EXPECT_EQ(found ? found->handle : 0, c.expected);
}

// The expected handles fix these rules. A top from the foot line to 20 below it qualifies. A
// window narrower than 500 is passed over. The window's span must touch the feet's span, with both
// ends included. A maximised window met before a match ends the search, and a null handle ends the
// list.
INSTANTIATE_TEST_SUITE_P(
    input, CWindowTopSearchTest,
    testing::Values(SearchCase{"topOnTheFootLine", {Window(5, 500, 610, 1100)}, 5},
                    SearchCase{"topTwentyBelow", {Window(5, 500, 630, 1100)}, 5},
                    SearchCase{"topTwentyOneBelow", {Window(5, 500, 631, 1100)}, 0},
                    SearchCase{"topAboveTheFeet", {Window(5, 500, 609, 1100)}, 0},
                    SearchCase{"narrow499Skipped", {Window(5, 300, 615, 799), Window(6, 300, 615, 800)}, 6},
                    SearchCase{"rightEdgeAtLeftFoot", {Window(5, 260, 615, 760)}, 5},
                    SearchCase{"rightEdgeLeftOfFoot", {Window(5, 259, 615, 759)}, 0},
                    SearchCase{"leftEdgeAtRightFoot", {Window(5, 800, 615, 1300)}, 5},
                    SearchCase{"leftEdgeRightOfFoot", {Window(5, 801, 615, 1301)}, 0},
                    SearchCase{"maximisedFirstStops", {Window(90, 0, 0, 1920), Window(5, 500, 615, 1100)}, 0},
                    SearchCase{"maximisedAfterMatch", {Window(5, 500, 615, 1100), Window(90, 0, 0, 1920)}, 5},
                    SearchCase{
                        "hiddenAndPetSkipped",
                        {Window(80, 500, 615, 1100), Window(kPet, 600, 400, 1000, 700), Window(6, 500, 620, 1100)},
                        6},
                    SearchCase{"nullHandleEnds", {Window(0, 0, 0, 10), Window(5, 500, 615, 1100)}, 0},
                    // Preset 0: feet at y 126 between x 92 and 116.
                    SearchCase{"smallPreset", {Window(5, 500, 610, 1100), Window(6, 500, 526, 1100)}, 6, 0}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST(CWindowTopSearchSetDownTest, FeetLandOnTheTopEdge)
{
    // Preset 1 puts the feet 175 below the pet's top, so x stays 600 and y becomes 615 - 175 =
    // 440.
    const POINT p =
        CWindowTopSearch::SetDownPosition(kPetRect, RECT{500, 615, 1100, 900}, PetFootPositions::ForPreset(1));
    EXPECT_EQ(p.x, 600);
    EXPECT_EQ(p.y, 615 - 175);
}
} // namespace
