// The bath's tool bar in the assembled client: a bath started by its URL command brings the bar up under
// the pet; the cleanser button and rubbing the pet build lather, the shower button and rubbing rinse it, and
// the exit button ends the bath so the pet plays again.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 20000;
const QSize kBarSize(99, 35);

/// The lather count of the last console line "bath: tool <c>, lather <n>" for that tool; -1 when none.
int LatherAt(const std::string& log, char tool)
{
    const std::regex line(std::string("bath: tool ") + tool + ", lather ([0-9]+)");
    int lather = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        lather = std::stoi((*it)[1]);
    return lather;
}

std::optional<QRect> FindPet(uitest::ClientXDriver& x)
{
    for (const QSize size : {QSize(400, 300), QSize(320, 240), QSize(240, 180)})
        if (auto pet = x.FindWindow(size))
            return pet;
    return std::nullopt;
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
    std::optional<QRect> pet;
    ASSERT_TRUE(uitest::ClientXDriver::WaitFor([&] { return (pet = FindPet(x)).has_value(); }, kWaitMs));

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
    const std::optional<QRect> bar = x.WaitForWindow(kBarSize, kWaitMs);
    ASSERT_TRUE(bar) << "no bath bar\n" << client.Log();
    // The pet window took its place on the desktop by now (it starts at the corner).
    pet = FindPet(x);
    ASSERT_TRUE(pet);
    EXPECT_LT(std::abs(bar->center().x() + 10 - pet->center().x()), 2) << "centred under the pet, 10 to the left";
    EXPECT_TRUE(bar->top() > pet->top() && bar->top() < pet->bottom()) << "it overlaps the pet window's bottom";
    // During the bath the pet plays no game.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    EXPECT_FALSE(client.WaitForLog("bath test: ball started", 3000));

    // The cleanser, then rubbing: lather grows on the pet.
    x.Click(bar->topLeft() + QPoint(33 + 16, 1 + 16));
    ASSERT_TRUE(client.WaitForLog("bath: tool a, lather", kWaitMs)) << client.Log();
    Rub(client, x, *pet);
    if (const char* shot = std::getenv("HL_BATH_SCREENSHOT"))
        EXPECT_EQ(0, std::system(("import -window root '" + std::string(shot) + "'").c_str()));
    // The shower: the lather built so far is counted as the tool changes; rubbing rinses it.
    x.Click(bar->topLeft() + QPoint(1 + 16, 1 + 16));
    ASSERT_TRUE(client.WaitForLog("bath: tool c, lather", kWaitMs)) << client.Log();
    const int soaped = LatherAt(client.Log(), 'c');
    EXPECT_GT(soaped, 2) << "the rubbing built no lather\n" << client.Log();
    Rub(client, x, *pet);
    x.Click(bar->topLeft() + QPoint(65 + 16, 1 + 16));
    ASSERT_TRUE(client.WaitForLog("bath: tool b, lather", kWaitMs)) << client.Log();
    const int rinsed = LatherAt(client.Log(), 'b');
    EXPECT_LT(rinsed, soaped) << "the shower rinsed nothing\n" << client.Log();
    std::cout << "lather emitters: " << LatherAt(client.Log(), 'a') << " at the start, " << soaped << " after soaping, "
              << rinsed << " after rinsing\n";
    EXPECT_TRUE(client.WaitForLog("PROBE-WASH-FIN", kWaitMs)) << client.Log();
    EXPECT_EQ(client.CountInLog("bath: tool b"), 1) << "one click, one finish";
    EXPECT_TRUE(uitest::ClientXDriver::WaitFor([&] { return !x.FindWindow(kBarSize); }, kWaitMs))
        << "the bar stays after the exit";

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
