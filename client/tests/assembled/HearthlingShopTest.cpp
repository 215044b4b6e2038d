// The shop page in the assembled client, link by link, as a user follows it: every "tumblekin://" link of the
// page changes what the pet window shows or brings up a window; none does nothing without a word. The hat the
// shop lets the user try on is seen on the pet's head.
#include "testsupport/AssembledClient.h"
#include <gtest/gtest.h>

#include "client/tests/assembled/HearthlingWebSupport.h"

// After the test framework: Xlib's macros (None, Bool) clash with names inside it.
#include "testsupport/ClientXDriver.h"
// The X driver brings in the toolkit's types before Xlib, which the pixels need too.
#include "client/tests/assembled/BathLook.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using assembled::Frame;
using assembled::PetWindowPixels;

/// A pet that stands still, so that what a link changes stands out from its rest.
const char* const kStillPet = R"(
function LoadStateTransitOdds(odds)
    odds:InsertState("c_Stand", 600)
    odds:InsertTransition("c_Stand", "c_Stand", 1)
end
function DogBegin(dog) gDog = dog end
)";

/// The page's links to the client, in the page's order, with their "&amp;" read as "&".
std::vector<std::string> ClientLinks(const std::filesystem::path& page)
{
    std::ifstream in(page);
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    std::vector<std::string> links;
    const std::regex href("href=\"(tumblekin://[^\"]+)\"");
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it)
        links.push_back(std::regex_replace((*it)[1].str(), std::regex("&amp;"), "&"));
    return links;
}

/// The page's link to the client whose text is `text`, with its "&amp;" read as "&"; empty when there is none.
std::string ClientLinkNamed(const std::filesystem::path& page, const std::string& text)
{
    std::ifstream in(page);
    std::stringstream content;
    content << in.rdbuf();
    const std::string html = content.str();
    const std::regex anchor("href=\"(tumblekin://[^\"]+)\"[^>]*>([^<]*)<");
    for (std::sregex_iterator it(html.begin(), html.end(), anchor), end; it != end; ++it)
        if ((*it)[2].str() == text)
            return std::regex_replace((*it)[1].str(), std::regex("&amp;"), "&");
    return {};
}

std::optional<std::filesystem::path> FindPage(const std::filesystem::path& root, const std::string& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename() == "index.html" && entry.path().parent_path().filename() == folder)
            return entry.path();
    return std::nullopt;
}

/// The page's buttons (the shop's list of links, drawn in their fill colour), in reading order, in the window's
/// own pixels: each a blob of its fill colour larger than a glyph.
std::vector<QRect> PageButtons(const QImage& page)
{
    // Its fill, and the lighter one under the pointer.
    constexpr QRgb kButtonFill = 0xf6c35a;
    constexpr QRgb kHoverFill = 0xffd978;
    std::vector<QRect> buttons;
    std::vector<char> seen(static_cast<size_t>(page.width()) * page.height(), 0);
    auto fill = [&](int x, int y) { return Near(page.pixel(x, y), kButtonFill) || Near(page.pixel(x, y), kHoverFill); };
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
        {
            if (seen[static_cast<size_t>(y) * page.width() + x] || !fill(x, y))
                continue;
            QRect box(x, y, 1, 1);
            int count = 0;
            std::vector<QPoint> open{{x, y}};
            seen[static_cast<size_t>(y) * page.width() + x] = 1;
            while (!open.empty())
            {
                const QPoint p = open.back();
                open.pop_back();
                ++count;
                box = box.united(QRect(p, QSize(1, 1)));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                {
                    const QPoint q = p + step;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= page.width() || q.y() >= page.height())
                        continue;
                    char& mark = seen[static_cast<size_t>(q.y()) * page.width() + q.x()];
                    if (!mark && fill(q.x(), q.y()))
                    {
                        mark = 1;
                        open.push_back(q);
                    }
                }
            }
            if (count > 300)
                buttons.push_back(box);
        }
    // Reading order: rows of buttons from the top, each from the left.
    std::sort(buttons.begin(), buttons.end(),
              [](const QRect& a, const QRect& b)
              { return std::abs(a.top() - b.top()) > 5 ? a.top() < b.top() : a.left() < b.left(); });
    return buttons;
}

/// Red pixels (the hat's) in the top part of the pet's outline: the head of the standing husky.
int RedOnTheHead(const Frame& frame, const Frame& reference)
{
    const assembled::Box pet = assembled::Outline(reference);
    int red = 0;
    for (int y = std::max(0, pet.top - 30); y < pet.top + pet.Height() / 2; ++y)
        for (int x = pet.left + pet.Width() / 2; x <= pet.right; ++x)
        {
            const std::uint32_t p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
            red += assembled::Channel(p, 16) > 150 && assembled::Channel(p, 8) < 90 && assembled::Channel(p, 0) < 90
                       ? 1
                       : 0;
        }
    return red;
}

TEST(HearthlingShopTest, EveryLinkOfTheShopPageShowsWhatItDidAndTheHatSitsOnTheHead)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", kStillPet);
    // The page server, for the page's close link: it closes the main menu the shop stands in.
    JumpStandin jump(client.WorkDir() / "jump");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    Windows windows;
    ASSERT_TRUE(windows.Ready());
    PetWindowPixels pixels;
    ASSERT_TRUE(pixels.Find(20000)) << "no pet window";
    const std::optional<Frame> settled = pixels.Settled(20000);
    ASSERT_TRUE(settled.has_value());
    const int rest = pixels.MostChangedFrom(*settled, 2000);

    const std::optional<std::filesystem::path> shop = FindPage(client.Root(), "10000");
    ASSERT_TRUE(shop.has_value()) << "no shop page in the install root";
    const std::vector<std::string> links = ClientLinks(*shop);
    ASSERT_GE(links.size(), 5u) << "the shop page's links to the client";

    bool hatSeen = false;
    for (const std::string& link : links)
    {
        SCOPED_TRACE(link);
        // The page's close link closes the main menu the page stands in: it is opened with the page first.
        const bool closesTheMenu = link.find("id=1&") == std::string::npos && link.size() >= 4 &&
                                   link.compare(link.size() - 4, 4, "id=1") == 0;
        if (closesTheMenu)
        {
            ASSERT_FALSE(jump.Origin().empty()) << "no page server";
            ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + jump.Origin() + "/10000/"));
            const std::optional<Window> menu = windows.Tree().WaitForTitle("翻滚仔-菜单", kPageWaitMs);
            ASSERT_TRUE(menu.has_value()) << "the shop does not open\n" << client.Log();
            ASSERT_TRUE(client.PostUrl(link));
            EXPECT_TRUE(hltest::WaitFor([&] { return !windows.Viewable(*menu); }, 10000))
                << "the close link leaves the main menu open";
            continue;
        }
        const bool wears = link.find("id=7&") != std::string::npos || link.find("id=11&") != std::string::npos;
        const bool takesOff = link.find("id=8&") != std::string::npos || link.find("id=12&") != std::string::npos;
        if (wears || takesOff)
        {
            // The hat comes onto the head, or goes from it.
            ASSERT_TRUE(client.PostUrl(link));
            int red = wears ? 0 : 1000;
            hltest::WaitFor(
                [&]
                {
                    if (const std::optional<Frame> now = pixels.Grab())
                        red = RedOnTheHead(*now, *settled);
                    return wears ? red > 40 : red < 10;
                },
                10000);
            if (wears)
            {
                EXPECT_GT(red, 40) << "no hat on the head";
                hatSeen = hatSeen || red > 40;
                if (red <= 40)
                    if (const std::optional<Frame> now = pixels.Grab())
                        assembled::SaveFrame(*now, (client.WorkDir() / "hat.ppm").string());
            }
            else
                EXPECT_LT(red, 10) << "the hat stays on";
            continue;
        }
        std::optional<Frame> before = pixels.Grab();
        ASSERT_TRUE(before.has_value());
        const size_t windowsBefore = AssembledClient::WindowTitles().size();
        ASSERT_TRUE(client.PostUrl(link));
        // What the link did: the pet window's pixels change well beyond its rest (a toy takes the wide window
        // and gives it back), or another window comes up.
        int changed = 0;
        bool window = false;
        hltest::WaitFor(
            [&]
            {
                if (const std::optional<Frame> now = pixels.Grab())
                    changed = std::max(changed, PetWindowPixels::Changed(*before, *now));
                window = AssembledClient::WindowTitles().size() > windowsBefore;
                return changed > std::max(3 * rest, rest + 150) || window;
            },
            15000);
        EXPECT_TRUE(changed > std::max(3 * rest, rest + 150) || window)
            << "the link changed " << changed << " pixels (at rest " << rest << ") and brought up no window";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    EXPECT_TRUE(hatSeen);

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

// The hat tried on ("试戴帽子") is not worn: the link that takes off what the head wears ("脱下头上的") leaves it on,
// and a second hat put on the head by URL command 9 stays when the tried-on one comes off with its own link
// ("摘下帽子").
TEST(HearthlingShopTest, TheHatTriedOnIsNotWorn)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", kStillPet);
    // The second hat: the shop's hat under a name of its own.
    std::ifstream hat(client.Root() / "Content/model/maozi.mesh", std::ios::binary);
    std::stringstream hatBytes;
    hatBytes << hat.rdbuf();
    ASSERT_FALSE(hatBytes.str().empty()) << "no hat in the content";
    client.WriteFile("Content/model/maozi2.mesh", hatBytes.str());
    const std::string secondHatOn = "tumblekin://doAction/id=9&bone=Bip02 Head&item=maozi2.mesh";
    const std::string secondHatOff = "tumblekin://doAction/id=10&bone=Bip02 Head&item=maozi2.mesh";
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    PetWindowPixels pixels;
    ASSERT_TRUE(pixels.Find(20000)) << "no pet window";
    const std::optional<Frame> settled = pixels.Settled(20000);
    ASSERT_TRUE(settled.has_value());
    const int rest = pixels.MostChangedFrom(*settled, 2000);
    const std::optional<std::filesystem::path> shop = FindPage(client.Root(), "10000");
    ASSERT_TRUE(shop.has_value()) << "no shop page in the install root";
    const std::string tryOn = ClientLinkNamed(*shop, "试戴帽子");
    const std::string takeOffTried = ClientLinkNamed(*shop, "摘下帽子");
    const std::string takeOffHead = ClientLinkNamed(*shop, "脱下头上的");
    ASSERT_FALSE(tryOn.empty() || takeOffTried.empty() || takeOffHead.empty()) << "the shop's three links";

    // The red on the head once `done` holds for it, or after the wait.
    int red = 0;
    const auto redOnceIt = [&](const std::function<bool()>& done)
    {
        hltest::WaitFor(
            [&]
            {
                if (const std::optional<Frame> now = pixels.Grab())
                    red = RedOnTheHead(*now, *settled);
                return done();
            },
            10000);
    };
    // A coat (not red) sent after the links: the pet's messages are handled in order, so once the coat shows the
    // links before it have been handled. A new coat changes about the whole coat (3100 to 3900 pixels), the
    // standing pet's own motion up to 1200 on a loaded machine: twice the rest lies between the two, where three
    // times it once stood above the coat's change.
    const auto coatShows = [&](const std::string& coat)
    {
        const std::optional<Frame> before = pixels.Grab();
        if (!before || !client.PostUrl("tumblekin://doAction/id=4&skin=" + coat))
            return false;
        int changed = 0;
        const bool shown = hltest::WaitFor(
            [&]
            {
                if (const std::optional<Frame> now = pixels.Grab())
                    changed = std::max(changed, PetWindowPixels::Changed(*before, *now));
                return changed > std::max(2 * rest, rest + 150);
            },
            10000);
        if (!shown)
            std::cerr << "coat " << coat << " changed " << changed << " pixels, at rest " << rest << std::endl;
        return shown;
    };

    ASSERT_TRUE(client.PostUrl(tryOn));
    redOnceIt([&] { return red > 40; });
    ASSERT_GT(red, 40) << "no hat on the head";
    ASSERT_TRUE(client.PostUrl(takeOffHead));
    ASSERT_TRUE(coatShows("2"));
    redOnceIt([] { return true; });
    EXPECT_GT(red, 40) << "taking off what the head wears took off the tried-on hat";

    // Command 9 waits for the file handler's answer that its mesh is there, so the second hat may come after the
    // coat: the tried-on hat is off once the coat shows, and any red after that is the second hat's.
    ASSERT_TRUE(client.PostUrl(secondHatOn));
    ASSERT_TRUE(client.PostUrl(takeOffTried));
    ASSERT_TRUE(coatShows("0"));
    redOnceIt([&] { return red > 40; });
    EXPECT_GT(red, 40) << "the head did not take the second hat beside the tried-on one";
    ASSERT_TRUE(client.PostUrl(secondHatOff));
    redOnceIt([&] { return red < 10; });
    EXPECT_LT(red, 10) << "a hat stays on";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

// The timed wear takes the hat off by itself when its time is up.
TEST(HearthlingShopTest, TheTimedHatComesOffByItself)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", kStillPet);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    PetWindowPixels pixels;
    ASSERT_TRUE(pixels.Find(20000)) << "no pet window";
    const std::optional<Frame> settled = pixels.Settled(20000);
    ASSERT_TRUE(settled.has_value());
    ASSERT_TRUE(client.PostUrl("tumblekin://doAction/id=11&bone=0&item=1&time=3"));
    int most = 0;
    hltest::WaitFor(
        [&]
        {
            if (const std::optional<Frame> now = pixels.Grab())
                most = std::max(most, RedOnTheHead(*now, *settled));
            return most > 40;
        },
        10000);
    EXPECT_GT(most, 40) << "no hat on the head";
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    const std::optional<Frame> after = pixels.Grab();
    ASSERT_TRUE(after.has_value());
    EXPECT_LT(RedOnTheHead(*after, *settled), 10) << "the hat stays on after its time";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
// The user clicks the shop page's "玩球": the game widens the pet window, which may reach over the page, and the
// pet plays in view: the pet window stays above the page (an ordinary window, raised once as it opened), and the
// screen shows the pet's own pixels where the two overlap.
TEST(HearthlingShopTest, ThePetPlaysBallInViewOverTheShopPage)
{
    // A window manager stacks the windows as on a user's desktop.
    hltest::DesktopSession desktop;
    ASSERT_TRUE(desktop.Ready());
    // The page server the client trusts: the commands of its pages reach the client.
    JumpStandin jump(std::filesystem::temp_directory_path() / ("hl-shop-" + std::to_string(::getpid())));
    ASSERT_FALSE(jump.Origin().empty()) << "no page server";
    AssembledClient::Options options;
    options.env["TUMBLEKIN_JUMP_SERVER"] = jump.Origin();
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", kStillPet);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", 30000)) << client.Log();
    uitest::ClientXDriver x;
    hltest::XWindowTree& tree = x.Windows();
    const std::optional<Window> pet = tree.WaitForPetWindow(30000);
    ASSERT_TRUE(pet.has_value()) << client.Log();
    const std::optional<QRect> placed = tree.WaitUntilPlaced(*pet, 30000);
    ASSERT_TRUE(placed.has_value()) << "the pet window did not take its place";

    const std::optional<std::filesystem::path> shop = FindPage(client.Root(), "10000");
    ASSERT_TRUE(shop.has_value()) << "no shop page in the install root";
    const std::vector<std::string> links = ClientLinks(*shop);
    const auto ball = std::find(links.begin(), links.end(), ClientLinkNamed(*shop, "玩球"));
    ASSERT_NE(ball, links.end()) << "no 玩球 on the shop page";
    const size_t ballButton = static_cast<size_t>(ball - links.begin());

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=2&url=" + jump.Origin() + "/10000/"));
    const std::optional<Window> menu = tree.WaitForTitle("翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(menu.has_value()) << "the shop does not open\n" << client.Log();
    std::vector<QRect> buttons;
    // The page's area in the menu window, below its title row, whose artwork has the buttons' colours.
    const QRect pageArea(7, 31, 396, 252);
    ASSERT_TRUE(hltest::WaitFor(
        [&] { return (buttons = PageButtons(tree.Grab(*menu).copy(pageArea))).size() > ballButton; }, kPageWaitMs))
        << buttons.size() << " buttons seen on the shop page\n"
        << client.Log();

    // The click on "玩球", again while the page was still settling and took none.
    const QSize wide(650, 350);
    std::optional<QRect> playing;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            x.Click(tree.Rect(*menu).topLeft() + pageArea.topLeft() + buttons[ballButton].center());
            return (playing = x.WaitForPetWindow(wide, 5000)).has_value();
        },
        40000))
        << "玩球 at " << buttons[ballButton].x() << "," << buttons[ballButton].y() << " of the page at "
        << tree.Rect(*menu).x() << "," << tree.Rect(*menu).y() << " started no game\n"
        << client.Log();

    // While the pet plays: the pet's opaque pixels over the page are on the screen.
    int overPage = 0;
    int shown = 0;
    hltest::WaitFor(
        [&]
        {
            const QRect petRect = tree.Rect(*pet);
            const QRect page = tree.Rect(*menu);
            const QImage own = tree.Grab(*pet);
            const QImage screen = x.Grab(petRect);
            overPage = shown = 0;
            for (int y = 0; y < own.height() && y < screen.height(); ++y)
                for (int xx = 0; xx < own.width() && xx < screen.width(); ++xx)
                {
                    const QRgb p = own.pixel(xx, y);
                    if (qAlpha(p) != 255 || !page.contains(petRect.topLeft() + QPoint(xx, y)))
                        continue;
                    ++overPage;
                    const QRgb s = screen.pixel(xx, y);
                    shown +=
                        std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s)) <=
                        48;
                }
            return overPage >= 200 && shown >= overPage * 9 / 10;
        },
        20000);
    std::cout << "the pet window at " << tree.Rect(*pet).x() << "," << tree.Rect(*pet).y() << " "
              << tree.Rect(*pet).width() << "x" << tree.Rect(*pet).height() << ", the page at " << tree.Rect(*menu).x()
              << "," << tree.Rect(*menu).y() << "; " << shown << " of the pet's " << overPage
              << " pixels over the page seen" << std::endl;
    EXPECT_GE(overPage, 200) << "the playing pet does not reach over the page: the case this test is for";
    EXPECT_GE(shown, overPage * 9 / 10) << "the page hides the playing pet";
    EXPECT_TRUE(tree.StackedAbove(*pet, *menu)) << "the page lies over the pet window";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

} // namespace
