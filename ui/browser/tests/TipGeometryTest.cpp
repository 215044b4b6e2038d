/*
 * Tests the tip window's placement math on a 1920 by 1080 desktop, with rects given as left, top,
 * right, bottom. It covers sliding in from below the screen to the bottom right beside any
 * taskbar, sliding out by steps, finding a taskbar from its edge or from the work area, cutting
 * the work area at panels, and placing a tip over the pet.
 */
#include "ui/browser/TipGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// Lets gtest print a failing ScreenRect as its four edges.
std::ostream& operator<<(std::ostream& os, const ScreenRect& r)
{
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

const ScreenRect kDesktop{0, 0, 1920, 1080};
const ScreenRect kNoTaskbar{};
const ScreenRect kBottomBar{0, 1040, 1920, 1080};
const ScreenRect kRightBar{1860, 0, 1920, 1080};

struct SlideInCase
{
    const char* name;
    ScreenRect taskbar;
    int remaining;
    int total;
    ScreenRect expected;
};

class TipGeometrySlideInTest : public testing::TestWithParam<SlideInCase>
{
};

TEST_P(TipGeometrySlideInTest, RisesToStandAboveTheBottomOrTheTaskbar)
{
    const SlideInCase& c = GetParam();
    // Once arrived, the 241 by 161 tip's right edge is 10 left of the screen or bar (1920 - 10 =
    // 1910) and its bottom sits on the bottom or on the bar. Before that it has risen 161 * (total
    // - remaining) / total, truncated: 161 * 750 / 1500 = 80, so its top is 1080 - 80 = 1000.
    EXPECT_EQ(TipGeometry::SlideInRect(241, 161, kDesktop, c.taskbar, c.remaining, c.total), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TipGeometrySlideInTest,
    testing::Values(SlideInCase{"start, below the screen", kNoTaskbar, 1500, 1500, {1669, 1080, 1910, 1241}},
                    SlideInCase{"half way, truncated", kNoTaskbar, 750, 1500, {1669, 1000, 1910, 1161}},
                    SlideInCase{"arrived", kNoTaskbar, 0, 1500, {1669, 919, 1910, 1080}},
                    SlideInCase{"arrived above a bottom taskbar", kBottomBar, 0, 1500, {1669, 879, 1910, 1040}},
                    SlideInCase{"arrived left of a right taskbar", kRightBar, 0, 1500, {1609, 919, 1850, 1080}},
                    SlideInCase{"a slide of no length stands", kNoTaskbar, 0, 0, {1669, 919, 1910, 1080}}));

TEST(TipGeometryTest, DropsByAFifthOfTheDistanceRunSoFar)
{
    const ScreenRect shown{1669, 919, 1910, 1080};
    // A third of the slide: dy = 500 * 161 / 1500 = 53, moved by 53 / 5 = 10.
    EXPECT_EQ(TipGeometry::SlideOutRect(shown, kNoTaskbar, 1000, 1500), (ScreenRect{1669, 929, 1910, 1090}));
    // With all of the slide still remaining nothing has run, so the tip stays put.
    EXPECT_EQ(TipGeometry::SlideOutRect(shown, kNoTaskbar, 1500, 1500), shown);
    // A bottom taskbar drops it by a fifth of the bar each step, a right one moves it right.
    EXPECT_EQ(TipGeometry::SlideOutRect(shown, kBottomBar, 1000, 1500), (ScreenRect{1669, 927, 1910, 1088}));
    EXPECT_EQ(TipGeometry::SlideOutRect(shown, kRightBar, 1000, 1500), (ScreenRect{1681, 929, 1922, 1090}));
}

TEST(TipGeometryTest, EdgeAndWorkArea)
{
    EXPECT_EQ(TipGeometry::EdgeOf(kBottomBar), TaskbarEdge::Bottom);
    EXPECT_EQ(TipGeometry::EdgeOf(kRightBar), TaskbarEdge::Right);
    EXPECT_EQ(TipGeometry::EdgeOf(ScreenRect{0, 0, 1920, 40}), TaskbarEdge::None); // at the top: ignored
    EXPECT_EQ(TipGeometry::EdgeOf(kNoTaskbar), TaskbarEdge::None);
    // The taskbar is the strip of desktop that the work area leaves out; when none is left out,
    // the result is the empty rect.
    EXPECT_EQ(TipGeometry::TaskbarFromWorkArea(kDesktop, {0, 0, 1920, 1040}), kBottomBar);
    EXPECT_EQ(TipGeometry::TaskbarFromWorkArea(kDesktop, {0, 0, 1860, 1080}), kRightBar);
    EXPECT_EQ(TipGeometry::TaskbarFromWorkArea(kDesktop, kDesktop), kNoTaskbar);
    EXPECT_EQ(TipGeometry::StartRect(241, 161, kDesktop), (ScreenRect{1669, 1080, 1910, 1241}));
}

struct PanelCase
{
    const char* name;
    ScreenRect workArea;
    std::vector<ScreenRect> panels;
    ScreenRect expected;
};

class TipGeometryPanelTest : public testing::TestWithParam<PanelCase>
{
};

TEST_P(TipGeometryPanelTest, TheWorkAreaEndsAtABottomOrRightPanel)
{
    // A panel touching the bottom or right edge ends the work area even when the work area already
    // leaves it out. Panels at the top or left, or of no size, change nothing.
    EXPECT_EQ(TipGeometry::WorkAreaBesidePanels(kDesktop, GetParam().workArea, GetParam().panels), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, TipGeometryPanelTest,
    testing::Values(
        // A tray host at the bottom right that reserves nothing still ends the area above it.
        PanelCase{"trayWithoutStrut", kDesktop, {{1856, 1048, 1920, 1080}}, {0, 0, 1920, 1048}},
        // One that reserves its row changes nothing more.
        PanelCase{"trayWithStrut", {0, 0, 1920, 1048}, {{1856, 1048, 1920, 1080}}, {0, 0, 1920, 1048}},
        PanelCase{"rightBar", kDesktop, {{1860, 0, 1920, 1080}}, {0, 0, 1860, 1080}},
        // Panels at the top or the left are no taskbar for the tip.
        PanelCase{"topBar", kDesktop, {{0, 0, 1920, 30}}, kDesktop},
        PanelCase{"leftBar", kDesktop, {{0, 0, 60, 1080}}, kDesktop}, PanelCase{"none", kDesktop, {}, kDesktop},
        PanelCase{"empty", kDesktop, {{1900, 1080, 1900, 1080}}, kDesktop}),
    [](const testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

struct AboveCase
{
    const char* name;
    ScreenRect pet;
    ScreenRect expected;
};

class TipGeometryAbovePetTest : public testing::TestWithParam<AboveCase>
{
};

TEST_P(TipGeometryAbovePetTest, CentredAboveAndKeptOnTheDesktop)
{
    const AboveCase& c = GetParam();
    // The 211 by 154 tip is centred on the pet: 800 + (300 - 211) / 2 = 844. Its bottom stands 90
    // below the pet's top (500 + 90 = 590). When its top would then be off the desktop (0 + 90 -
    // 154 = -64), its top stands 90 above the pet's bottom instead (300 - 90 = 210). Last, it is
    // pushed inside the desktop's left and right edges.
    EXPECT_EQ(TipGeometry::AbovePet(c.pet, 211, 154, kDesktop), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TipGeometryAbovePetTest,
    testing::Values(AboveCase{"room above", {800, 500, 1100, 800}, {844, 436, 1055, 590}},
                    AboveCase{"pet at the top: below the line", {800, 0, 1100, 300}, {844, 210, 1055, 364}},
                    AboveCase{"left edge: pushed right", {-200, 500, 0, 800}, {0, 436, 211, 590}},
                    AboveCase{"right edge: pushed left", {1850, 500, 2150, 800}, {1709, 436, 1920, 590}}));
} // namespace
