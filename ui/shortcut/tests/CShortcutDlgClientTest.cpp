// The shortcut bar in the assembled client: the cursor over the pet brings the bar up under it, and a click
// on a button reaches the pet window as its menu command (offline, the command asks for a login first).
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 20000;
const QSize kBarSize(131, 23);
const QSize kLoginNoticeSize(331, 174);

TEST(CShortcutDlgClientTest, TheCursorOverThePetShowsTheBarAndAButtonReachesTheClient)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    // The bar is placed against the pet window as it stands when the bar shows: the cursor comes once the window
    // stands still at its own size, which a busy window manager gives it seconds after the first frame.
    std::optional<QRect> pet = x.WaitForPlacedPetWindow(kWaitMs);
    ASSERT_TRUE(pet.has_value()) << "the pet window never stood still at its own size\n" << client.Log();

    // The cursor comes to rest over the pet: the pet window gets a plain move.
    std::optional<QRect> bar;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            pet = x.FindPetWindow();
            if (!pet)
                return false;
            x.MoveTo(pet->center());
            client.Post(WM_MOUSEMOVE, 0, MAKELPARAM(pet->width() / 2, pet->height() / 2));
            return (bar = x.WaitForWindow(kBarSize, 500)).has_value();
        },
        kWaitMs))
        << "no shortcut bar\n"
        << client.Log();
    pet = x.FindPetWindow();
    ASSERT_TRUE(pet);
    EXPECT_LT(std::abs(bar->center().x() + 25 - pet->center().x()), 2)
        << "centred under the pet, 25 to the left: bar " << bar->x() << "," << bar->y() << " pet " << pet->x() << ","
        << pet->y() << " " << pet->width() << "x" << pet->height();
    EXPECT_TRUE(bar->top() > pet->top() && bar->top() < pet->bottom()) << "it overlaps the pet window's bottom";
    if (const char* shot = std::getenv("HL_SHORTCUT_SCREENSHOT"))
        EXPECT_EQ(0, std::system(("import -window root '" + std::string(shot) + "'").c_str()));

    // "主食": its command needs a login, so offline the login notice comes up - the command reached the
    // pet window's command handling - and the bar goes.
    x.Click(bar->topLeft() + QPoint(3 + 10, 1 + 10));
    const std::optional<QRect> notice = x.WaitForWindow(kLoginNoticeSize, kWaitMs);
    ASSERT_TRUE(notice) << "the command did not reach the client\n" << client.Log();
    EXPECT_FALSE(x.FindWindow(kBarSize)) << "the bar stays after its click";
    // The notice's cancel ends it; only one notice came for one click.
    x.Click(notice->topLeft() + QPoint(286 + 17, 6 + 9));
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kLoginNoticeSize); }, kWaitMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(x.FindWindow(kLoginNoticeSize)) << "a second notice: the click acted twice";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
// The cursor rests where the pet window first comes up, before the first frames put it in its place on the
// desktop and give it its size: the bar that this brings up stands under the pet where the pet then stands, and
// stays there while the cursor rests on the pet (it came up under the pet's first place, in the top-left corner).
TEST(CShortcutDlgClientTest, TheBarThatCameUpAsThePetTookItsPlaceStandsUnderThePet)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    const QPoint firstPlace(40, 40);
    x.MoveTo(firstPlace);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    // The hand on the mouse moves a little over the window at its first place, until the window leaves it.
    std::optional<QRect> pet;
    int jiggle = 0;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            x.MoveTo(firstPlace + QPoint(++jiggle % 2, 0));
            pet = x.FindPetWindow();
            return pet && !pet->contains(firstPlace);
        },
        kWaitMs, 20))
        << "the pet window never left its first place\n"
        << client.Log();
    // Then it rests on the pet until the window stands still at its own size.
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            pet = x.FindPetWindow();
            if (!pet)
                return false;
            x.MoveTo(pet->center());
            const std::optional<QRect> still = x.WaitForPlacedPetWindow(2000);
            return still && still->contains(pet->center());
        },
        kWaitMs))
        << "the pet window never stood still at its own size\n"
        << client.Log();
    pet = x.FindPetWindow();
    ASSERT_TRUE(pet);
    std::optional<QRect> bar;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            x.MoveTo(pet->center() + QPoint(++jiggle % 2, 0));
            client.Post(WM_MOUSEMOVE, 0, MAKELPARAM(pet->width() / 2, pet->height() / 2));
            return (bar = x.WaitForWindow(kBarSize, 500)).has_value();
        },
        kWaitMs))
        << "no shortcut bar\n"
        << client.Log();
    EXPECT_LT(std::abs(bar->center().x() + 25 - pet->center().x()), 2)
        << "centred under the pet, 25 to the left: bar " << bar->x() << "," << bar->y() << " pet " << pet->x() << ","
        << pet->y() << " " << pet->width() << "x" << pet->height();
    EXPECT_TRUE(bar->top() > pet->top() && bar->top() < pet->bottom())
        << "it overlaps the pet window's bottom: bar " << bar->x() << "," << bar->y() << " pet " << pet->x() << ","
        << pet->y() << " " << pet->width() << "x" << pet->height();

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace
