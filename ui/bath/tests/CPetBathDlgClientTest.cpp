// The bath's tool bar in the assembled client: a bath started by its URL command brings the bar up under
// the pet; the cleanser button and rubbing the pet build lather, the shower button and rubbing rinse it, and
// the exit button ends the bath so the pet plays again.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 20000;
const QSize kBarSize(221, 35);
constexpr int kLatherLevel = 245;
/// More foam pixels than this, over what the pet showed before, are lather a rubbing built.
constexpr int kLatherGrowth = 150;
/// The lather's bubbles live up to three seconds after the water took their emitter away.
constexpr int kRinseMs = 6000;

/// The lather seen on the pet: the pixels of the pet window bright enough to be foam. The coat's white is
/// shaded by the light, the lather is near pure white.
int LatherPixels(const QImage& shot)
{
    int bright = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb c = shot.pixel(x, y);
            if (std::min({qRed(c), qGreen(c), qBlue(c)}) >= kLatherLevel)
                ++bright;
        }
    return bright;
}

/// Holds the left button and moves over the pet window's grid, as a hand with the tool would. The real
/// pointer goes along (the tool follows the point under it); its button is held down on the desktop
/// outside the pet, so the pet window sees only the moves the test posts.
void Rub(AssembledClient& client, uitest::ClientXDriver& x, const QRect& pet)
{
    ASSERT_TRUE(client.PostPaced(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pet.width() / 2, pet.height() / 2)));
    x.MoveTo(QPoint(1, 1));
    x.Press(true);
    for (int y = pet.height() / 6; y < pet.height() * 5 / 6; y += 12)
        for (int dx = pet.width() / 6; dx < pet.width() * 5 / 6; dx += 12)
        {
            x.MoveTo(pet.topLeft() + QPoint(dx, y));
            ASSERT_TRUE(client.PostPaced(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dx, y)));
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
    x.Press(false);
    ASSERT_TRUE(client.PostPaced(WM_LBUTTONUP, 0, MAKELPARAM(pet.width() / 2, pet.height() / 2)));
}

TEST(CPetBathDlgClientTest, TheBarDrivesABathAndThePetPlaysAgainAfterIt)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.AddScript("zz_bath_bar_probe.lua",
                     "function event_aWash_fin(dog) print('PROBE-WASH-FIN') end\n"
                     "local start = ball_start\n"
                     "function ball_start(t) start(t) t:Trace('bath test: ball started', 'light green') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    // The pet window is mapped at the corner in the toolkit's size and takes its place and the pet's size for the
    // first frame: the start-up is over once the dialogs held back for after that frame are made.
    ASSERT_TRUE(client.WaitForLog("the modeless dialogs are made", kWaitMs)) << client.Log();
    // The bar is placed against the pet window as it stands when the bar shows: a busy window manager carries
    // out the window's size and place seconds after the first frame, so the bar is asked for once it stands still.
    std::optional<QRect> pet = x.WaitForPlacedPetWindow(kWaitMs);
    ASSERT_TRUE(pet.has_value()) << "the pet window never stood still at its own size\n" << client.Log();

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
    const std::optional<QRect> bar = x.WaitForWindow(kBarSize, kWaitMs);
    ASSERT_TRUE(bar) << "no bath bar\n" << client.Log();
    pet = x.FindPetWindow();
    ASSERT_TRUE(pet);
    EXPECT_LT(std::abs(bar->center().x() + 10 - pet->center().x()), 2) << "centred under the pet, 10 to the left";
    EXPECT_TRUE(bar->top() > pet->top() && bar->top() < pet->bottom()) << "it overlaps the pet window's bottom";
    // During the bath the pet plays no game: asked for now, none has started by the time the bath ends.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));

    // The cleanser, then rubbing: lather grows on the pet. The click reaches the bar through the desktop and
    // the rubbing through the window socket, so a first rubbing may come before the tool is in hand.
    const int clean = LatherPixels(x.Grab(*pet));
    x.Click(bar->topLeft() + QPoint(66 + 16, 1 + 16));
    int soaped = clean;
    for (int rub = 0; rub < 3 && soaped < clean + kLatherGrowth; ++rub)
    {
        Rub(client, x, *pet);
        hltest::WaitFor([&] { return (soaped = LatherPixels(x.Grab(*pet))) >= clean + kLatherGrowth; }, 2000);
    }
    EXPECT_GE(soaped, clean + kLatherGrowth) << "the rubbing built no lather\n" << client.Log();
    if (const char* shot = std::getenv("HL_BATH_SCREENSHOT"))
        EXPECT_EQ(0, std::system(("import -window root '" + std::string(shot) + "'").c_str()));
    // The shower: rubbing rinses the lather.
    x.Click(bar->topLeft() + QPoint(1 + 16, 1 + 16));
    int rinsed = soaped;
    // Rinsed: at least half of the lather the rubbing built is gone.
    const int rinsedLevel = clean + (soaped - clean) / 2;
    for (int rub = 0; rub < 3 && rinsed > rinsedLevel; ++rub)
    {
        Rub(client, x, *pet);
        hltest::WaitFor([&] { return (rinsed = LatherPixels(x.Grab(*pet))) <= rinsedLevel; }, kRinseMs);
    }
    EXPECT_LE(rinsed, rinsedLevel) << "the shower rinsed nothing\n" << client.Log();
    std::cout << "foam pixels: " << clean << " before the bath, " << soaped << " after soaping, " << rinsed
              << " after rinsing\n";
    x.Click(bar->topLeft() + QPoint(155 + 16, 1 + 16));
    EXPECT_TRUE(client.WaitForLog("PROBE-WASH-FIN", kWaitMs)) << client.Log();
    EXPECT_EQ(client.CountInLog("PROBE-WASH-FIN"), 1) << "one click, one finish";
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kBarSize); }, kWaitMs)) << "the bar stays after the exit";
    EXPECT_EQ(client.CountInLog("bath test: ball started"), 0) << "a game started during the bath";

    // After the bath the pet plays again.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    EXPECT_TRUE(client.WaitForLog("bath test: ball started", kWaitMs)) << client.Log();
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace
