// The windows a user opens beside the always-on-top pet, on a desktop with a window manager: each dialog to
// answer comes up where the pet stands at its start, after a click on the pet has given the pet the keyboard
// focus, and the pet window must not lie over it in the window manager's stacking order (a child window,
// Renewhand started from the settings dialog, must not lie under its parent either). The main menu and the
// particle editor are ordinary windows under the pet, centred wholly on screens of several sizes.
#include "HearthlingWebSupport.h"

#include "app/menu/MenuCommandIds.h"
#include "platform/tetherline/Tetherline.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr UINT kWmClose = 0x0010;
const QSize kAboutSize(331, 174);
const QSize kSettingsSize(331, 331);
const QSize kExitSize(330, 173);
const QSize kRenewhandSize(480, 352);
const QSize kLoginSize(331, 234);
// The settings dialog's "自动升级" button (62 by 21 at 23,262).
const QPoint kUpdateButton(23 + 31, 262 + 10);

/// Whether a picture holds more than one colour: a window or button drawn, not a blank still to be painted.
bool Drawn(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return true;
    return false;
}

/// The managed windows in the window manager's stacking order (bottom first) and their places.
class Desk
{
public:
    static constexpr const char* kTooltipType = "_NET_WM_WINDOW_TYPE_TOOLTIP";

    std::vector<Window> Stacking()
    {
        XSync(tree_.XDisplay(), False);
        return tree_.Stacking();
    }

    /// Place in the stacking order, -1 when the window manager does not list it.
    int IndexOf(Window window)
    {
        const std::vector<Window> windows = Stacking();
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i] == window)
                return static_cast<int>(i);
        return -1;
    }

    /// The window with the window manager's frame around it (_NET_FRAME_EXTENTS), in screen pixels.
    QRect FrameRect(Window window) { return tree_.FrameRect(window); }

    QRect Rect(Window window) { return tree_.Rect(window); }

    /// The window with the keyboard focus as the window manager tells it (_NET_ACTIVE_WINDOW), 0 when none.
    Window Active() { return tree_.Active(); }

    /// A viewable window of the process typed as a tooltip (a toolkit tooltip is not managed: searched in the
    /// whole tree).
    std::optional<Window> Tooltip(pid_t pid)
    {
        const std::vector<Window> tips = Typed(pid, kTooltipType);
        return tips.empty() ? std::nullopt : std::optional<Window>(tips.front());
    }

    /// The viewable pop-up menus of the process (the menu and each sub-menu opened from it), bottom first: its
    /// windows the window manager does not manage (override-redirect), tooltips left out.
    std::vector<Window> Menus(pid_t pid)
    {
        return tree_.FindAll([&](Window w, const XWindowAttributes& a)
                             { return a.override_redirect && Pid(w) == pid && !HasType(w, kTooltipType); });
    }

    /// The viewable windows of the process of this window type (_NET_WM_WINDOW_TYPE_...), searched in the whole
    /// tree: the toolkit's pop-ups are not managed.
    std::vector<Window> Typed(pid_t pid, const char* typeName)
    {
        return tree_.FindAll([&](Window w, const XWindowAttributes&) { return Pid(w) == pid && HasType(w, typeName); });
    }

    /// Whether the window says it is of this type (_NET_WM_WINDOW_TYPE lists it).
    bool HasType(Window window, const char* typeName) { return tree_.Lists(window, "_NET_WM_WINDOW_TYPE", typeName); }

    /// The process that owns the window (_NET_WM_PID), 0 when it does not say.
    pid_t Pid(Window window) { return tree_.Pid(window); }

private:
    hltest::XWindowTree tree_;
};

struct WindowCase
{
    const char* name;
    /// Logged in to the stand-in pet server (the guide and the update button need an account).
    bool online;
};

class WindowsFixture : public WebWindowFixture
{
protected:
    WindowsFixture() = default;
    explicit WindowsFixture(QSize screen) : WebWindowFixture(screen) {}

    /// Every window of `upper` that overlaps `lower` is stacked above it; what overlaps is told.
    void ExpectNotCovered(Window upper, Window lower, const char* what, const char* by)
    {
        const QRect up = desk_.Rect(upper);
        const QRect low = desk_.Rect(lower);
        ASSERT_FALSE(up.isEmpty()) << what << " is not shown";
        const bool overlaps = up.intersects(low);
        std::cout << what << " at " << up.x() << "," << up.y() << " " << up.width() << "x" << up.height() << "; " << by
                  << " at " << low.x() << "," << low.y() << " " << low.width() << "x" << low.height()
                  << (overlaps ? ": they overlap" : ": apart") << std::endl;
        if (!overlaps)
            return;
        // The window manager may still be stacking a window it has just mapped: what counts is where it settles.
        WaitFor([&] { return desk_.IndexOf(upper) > desk_.IndexOf(lower); }, 3000);
        EXPECT_GT(desk_.IndexOf(upper), desk_.IndexOf(lower)) << by << " lies over " << what;
    }

    /// Waits (bounded, generously: the machine may be busy) until the window manager has placed and stacked a
    /// window it has just mapped: its place and the stacking order stand still, and where it overlaps `lower` it
    /// is stacked above it. What is then seen is for ExpectNotCovered to judge.
    void WaitPlacedAbove(Window window, Window lower)
    {
        hltest::WaitUntilStill([&] { return std::make_pair(desk_.Rect(window), desk_.Stacking()); }, 20000, 2, 200,
                               [](const auto& seen) { return !seen.first.isEmpty(); });
        WaitFor(
            [&] {
                return !desk_.Rect(window).intersects(desk_.Rect(lower)) ||
                       desk_.IndexOf(window) > desk_.IndexOf(lower);
            },
            10000);
    }

    /// Waits until the client is logged in to the stand-in server and shows it: the login dialog it shows at its
    /// start has gone and the pet's first record has come (the console is switched on for it).
    void WaitLoggedIn(AssembledClient& client, const AssembledPetServer& server)
    {
        // A login that does not come may have left a box up: the window titles name it.
        ASSERT_TRUE(server.WaitForLogin()) << testing::PrintToString(AssembledClient::WindowTitles()) << "\n"
                                           << client.Log();
        ASSERT_TRUE(client.ShowConsole());
        ASSERT_TRUE(client.WaitForLog("HandlDogProtocal", 30000)) << client.Log();
        ASSERT_TRUE(windowTree_.WaitGone(windowTree_.OwnSized(kLoginSize), 30000))
            << "the login dialog stayed after the login\n"
            << client.Log();
    }

    /// Opens the case's window; returns it (and for Renewhand the settings dialog it came from).
    std::optional<Window> Open(AssembledClient& client, const WindowCase& c, AssembledPetServer* server,
                               std::optional<Window>& parent)
    {
        const std::string name = c.name;
        if (name == "about")
        {
            EXPECT_TRUE(client.Post(WM_COMMAND, MenuCmd::About));
            return windows_.WaitForSize(kAboutSize.width(), kAboutSize.height(), kPageWaitMs);
        }
        if (name == "settings")
        {
            EXPECT_TRUE(client.Post(WM_COMMAND, MenuCmd::Settings));
            return windows_.WaitForSize(kSettingsSize.width(), kSettingsSize.height(), kPageWaitMs);
        }
        if (name == "exit")
        {
            EXPECT_TRUE(client.Post(kWmClose));
            return windows_.WaitForSize(kExitSize.width(), kExitSize.height(), kPageWaitMs);
        }
        if (name == "renewhand")
        {
            EXPECT_TRUE(client.Post(WM_COMMAND, MenuCmd::Settings));
            parent = windows_.WaitForSize(kSettingsSize.width(), kSettingsSize.height(), kPageWaitMs);
            if (!parent)
                return std::nullopt;
            // The button is enabled as the dialog shows with the account in: the user clicks it once, on the
            // dialog standing still and drawn, and the wizard comes.
            std::optional<Window> wizard;
            const bool took = x_.ClickOnce(
                *parent, kUpdateButton,
                [&] { return (wizard = windows_.Find(windows_.Tree().OwnSized(kRenewhandSize))).has_value(); }, 60000);
            EXPECT_TRUE(took) << "a click on 自动升级 did not start Renewhand";
            return wizard;
        }
        ADD_FAILURE() << "no such case " << name;
        return std::nullopt;
    }

    Desk desk_;
    uitest::ClientXDriver x_;
};

class HearthlingWindowsAbovePetTest : public WindowsFixture, public testing::WithParamInterface<WindowCase>
{
};

TEST_P(HearthlingWindowsAbovePetTest, OpensAboveThePetAtItsStart)
{
    const WindowCase& c = GetParam();
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    std::unique_ptr<AssembledPetServer> server;
    if (c.online)
        server = std::make_unique<AssembledPetServer>();
    AssembledClient client(Options(server.get()));
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    if (server)
        ASSERT_NO_FATAL_FAILURE(WaitLoggedIn(client, *server));
    PetLook look;
    const Window pet = PetWindow(client, look);
    ASSERT_NE(pet, 0u);
    // The user has just used the pet: the click gives it the keyboard focus.
    const QPoint onPet = windows_.Tree().OnThePet(pet);
    x_.Click(onPet);
    if (!WaitFor([&] { return desk_.Active() == pet; }, 10000))
        std::cout << "the click at " << onPet.x() << "," << onPet.y() << " did not give the pet the keyboard"
                  << std::endl;

    std::optional<Window> parent;
    const std::optional<Window> window = Open(client, c, server.get(), parent);
    ASSERT_TRUE(window.has_value()) << c.name << " did not open; windows: "
                                    << ::testing::PrintToString(AssembledClient::WindowTitles()) << "\n"
                                    << client.Log();
    WaitPlacedAbove(*window, pet);
    ExpectNotCovered(*window, pet, c.name, "the pet");
    if (parent)
        WaitPlacedAbove(*window, *parent);
    if (parent)
        ExpectNotCovered(*window, *parent, c.name, "the settings dialog it was started from");
    if (std::string(c.name) == "renewhand")
        if (const pid_t wizard = desk_.Pid(*window); wizard > 0 && wizard != client.Pid())
            kill(wizard, SIGTERM);

    if (std::string(c.name) == "exit")
        x_.Click(desk_.Rect(*window).topLeft() + QPoint(73 + 31, 135 + 10)); // "确 定": the client closes
    else if (std::string(c.name) == "about")
    {
        x_.Click(desk_.Rect(*window).topLeft() + QPoint(250 + 31, 134 + 10)); // "确 定": the box goes
        ASSERT_TRUE(client.Close());
    }
    else
        ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

// The pet stands still at its start place.
const char* const kStillPet = R"(
function LoadStateTransitOdds(odds)
    odds:InsertState("c_Stand", 600)
    odds:InsertTransition("c_Stand", "c_Stand", 1)
end
)";

struct ScreenCase
{
    QSize screen;
    /// "main menu" or "editor".
    const char* window;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.window << " on " << c.screen.width() << "x" << c.screen.height();
}

class HearthlingWindowsOnScreenTest : public WindowsFixture, public testing::WithParamInterface<ScreenCase>
{
protected:
    HearthlingWindowsOnScreenTest() : WindowsFixture(GetParam().screen) {}
};

// The main menu and the particle editor open centred on a screen of the case's size, wholly on it, as ordinary
// windows: the pet, always on top, stays above them where they overlap. The user then reaches their buttons:
// the menu's close button and the editor's "确定" each put the window away.
TEST_P(HearthlingWindowsOnScreenTest, OpensWhollyOnTheScreenUnderThePetAndItsButtonPutsItAway)
{
    const ScreenCase& c = GetParam();
    const bool editor = std::string(c.window) == "editor";
    ASSERT_FALSE(jump_.Origin().empty()) << jump_.Log();
    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", kStillPet);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    PetLook look;
    const Window pet = PetWindow(client, look);
    ASSERT_NE(pet, 0u);
    ASSERT_TRUE(windowTree_.WaitUntilPlaced(pet, 30000).has_value()) << "the pet window did not take its place";

    ASSERT_TRUE(editor ? client.PostUrl("tumblekin://doaction/id=16&action=edit")
                       : client.PostUrl("tumblekin://doaction/id=2&url=" + jump_.Origin() + "/1000/"));
    const std::optional<Window> window = windows_.WaitForTitle(editor ? "粒子编辑" : "翻滚仔-菜单", kPageWaitMs);
    ASSERT_TRUE(window.has_value()) << c.window << " did not open\n" << client.Log();
    // Where it stands once the window manager has framed, placed and stacked it.
    hltest::WaitUntilStill([&] { return std::make_pair(desk_.FrameRect(*window), desk_.Stacking()); }, 20000, 2, 200,
                           [](const auto& seen) { return !seen.first.isEmpty(); });
    const QRect screen(QPoint(0, 0), c.screen);
    const QRect frame = desk_.FrameRect(*window);
    const QRect petRect = desk_.Rect(pet);
    std::cout << c.window << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
              << " on " << c.screen.width() << "x" << c.screen.height() << "; the pet window at " << petRect.x() << ","
              << petRect.y() << " " << petRect.width() << "x" << petRect.height() << std::endl;
    EXPECT_TRUE(screen.contains(frame)) << c.window << " reaches past the screen's edge";
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2) << c.window << " is not centred";
    if (frame.intersects(petRect))
        EXPECT_TRUE(windowTree_.StackedAbove(pet, *window)) << c.window << " lies over the pet";

    // The button a user presses to put the window away: the menu's close button at the top right; the editor's
    // "确定" at the foot of its left column, as wide as the column.
    // One click, as the user makes it on the window they see standing still and drawn.
    const QRect inner = desk_.Rect(*window);
    const QPoint offset = editor ? QPoint(40, inner.height() - 1 - 20) : QPoint(358, 14);
    EXPECT_TRUE(screen.contains(inner.topLeft() + offset));
    EXPECT_TRUE(x_.ClickToClose(*window, offset, 30000))
        << "a click at " << offset.x() << "," << offset.y() << " inside " << c.window << " did not put it away\n"
        << client.Log();

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

INSTANTIATE_TEST_SUITE_P(Screens, HearthlingWindowsOnScreenTest,
                         testing::Values(ScreenCase{{1280, 800}, "main menu"}, ScreenCase{{1280, 800}, "editor"},
                                         ScreenCase{{1920, 1080}, "main menu"}, ScreenCase{{1920, 1080}, "editor"}),
                         [](const testing::TestParamInfo<ScreenCase>& info)
                         {
                             std::string name = std::string(info.param.window) + "_" +
                                                std::to_string(info.param.screen.width()) + "x" +
                                                std::to_string(info.param.screen.height());
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

/// A tray host (trayer) at the bottom right that reserves no room of the working area, ended with the test.
class TrayHost
{
public:
    TrayHost()
    {
        const char* argv[] = {"trayer",  "--edge",   "bottom", "--align",       "right", "--widthtype",
                              "request", "--height", "32",     "--SetDockType", "true",  nullptr};
        if (posix_spawnp(&pid_, "trayer", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
    }
    ~TrayHost()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

using HearthlingTipPanelTest = WindowsFixture;

/// Pixels in the middle third of the picture dark enough to be a glyph's ink on the button's yellow face.
int InkPixels(const QImage& picture)
{
    int ink = 0;
    for (int y = picture.height() / 3; y < 2 * picture.height() / 3; ++y)
        for (int x = picture.width() / 3; x < 2 * picture.width() / 3; ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            ink += c.green() < 120;
        }
    return ink;
}

TEST_F(HearthlingTipPanelTest, AServerTipStandsAboveABottomPanelWithItsCloseCrossDrawn)
{
    if (std::system("command -v trayer >/dev/null") != 0)
        GTEST_SKIP() << "needs trayer";
    TrayHost tray;
    ASSERT_TRUE(tray.Started()) << "trayer could not be started";
    std::optional<Window> panel;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            for (Window w : desk_.Stacking())
                if (desk_.Pid(w) == tray.Pid() && !desk_.Rect(w).isEmpty())
                    panel = w;
            return panel.has_value();
        },
        15000))
        << "the tray host did not come up";
    AssembledPetServer server;
    AssembledClient client(Options(&server));
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();

    PetMessage tip;
    tip.type = 0;
    std::strncpy(tip.title, "翻滚仔的信", sizeof tip.title - 1);
    std::strncpy(tip.body, kTipBody, sizeof tip.body - 1);
    server.Server().PushMessages({tip});
    const std::optional<Window> window = windows_.WaitForSize(241, 161, kPageWaitMs);
    ASSERT_TRUE(window.has_value()) << client.Log();
    const QRect bar = desk_.Rect(*panel);
    const QRect screen(0, 0, 1920, 1080);
    // The slide ends where the tip stands wholly above the panel. The tip rises by the clock over its slide
    // time (1500 ms) however seldom a busy client gets to move it, and a busy client can leave it standing for
    // some hundreds of milliseconds on its way: the tip is followed (bounded) until it has risen that far, and a
    // tip that never gets there is told by where it stopped. A tip that rose past it would still be moving
    // then: it is followed for another slide time and judged where it is after that.
    std::vector<QRect> track;
    const auto follow = [&]
    {
        const QRect at = desk_.Rect(*window);
        if (track.empty() || track.back() != at)
            track.push_back(at);
        return at;
    };
    WaitFor([&] { return follow().bottom() + 1 <= bar.top(); }, 30000, 20);
    hltest::WatchFor([&] { follow(); }, 1500, 20);
    const QRect shown = follow();
    std::string way = "; its way:";
    for (const QRect& at : track)
        way += " " + std::to_string(at.x()) + "," + std::to_string(at.y());
    std::cout << "tip at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
              << "; panel at " << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height() << std::endl;
    EXPECT_FALSE(shown.intersects(bar)) << "the tip stands over the panel" << way;
    EXPECT_TRUE(screen.contains(shown)) << "the tip is not wholly on the screen" << way;
    EXPECT_EQ(shown.bottom() + 1, bar.top()) << "the tip does not stand on the panel" << way;
    EXPECT_EQ(shown.right() + 1, screen.right() + 1 - 10) << "the tip is not 10 pixels from the right edge" << way;
    // Its close button (34 by 22 at 198,0) shows a cross, not a blank box.
    const QImage close = windows_.Grab(*window).copy(198, 0, 34, 22);
    EXPECT_GT(InkPixels(close), 6) << "the close button is blank";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

using HearthlingLoginCommandTest = WindowsFixture;

// The login command brings the dialog out of the tray and gives it the keyboard every time, also when the dialog
// was up and the user had worked in it before turning to the pet.
TEST_F(HearthlingLoginCommandTest, TheLoginCommandGivesTheDialogTheKeyboardAgain)
{
    const QSize loginSize(331, 234);
    AssembledClient client(Options());
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    PetLook look;
    const Window pet = PetWindow(client, look);
    ASSERT_NE(pet, 0u);

    ASSERT_TRUE(client.Post(WM_COMMAND, MenuCmd::Login));
    const std::optional<Window> login = windows_.WaitForSize(loginSize.width(), loginSize.height(), kPageWaitMs);
    ASSERT_TRUE(login.has_value()) << client.Log();
    // The user works in the dialog (a press on its picture, once it is drawn: its pixels stand still), then
    // turns to the pet; the press gives the dialog the keyboard.
    hltest::WaitUntilStill([&] { return windows_.Grab(*login); }, 20000, 2, 200, Drawn);
    x_.Click(desk_.Rect(*login).topLeft() + QPoint(20, 120));
    WaitFor([&] { return desk_.Active() == *login; }, 10000);
    // The dialog may stand over part of the pet: the user clicks the part they see.
    const QPoint onPet = windows_.Tree().OnThePet(pet, desk_.Rect(*login));
    x_.Click(onPet);
    const QRect petRect = desk_.Rect(pet), loginRect = desk_.Rect(*login);
    ASSERT_TRUE(WaitFor([&] { return desk_.Active() == pet; }, 5000))
        << "the click at " << onPet.x() << "," << onPet.y() << " did not give the pet the keyboard; active window "
        << desk_.Active() << " (pet " << pet << " at " << petRect.x() << "," << petRect.y() << " " << petRect.width()
        << "x" << petRect.height() << ", login " << *login << " at " << loginRect.x() << "," << loginRect.y() << ")\n"
        << client.Log();

    ASSERT_TRUE(client.Post(WM_COMMAND, MenuCmd::Login));
    EXPECT_TRUE(WaitFor([&] { return desk_.Active() == *login; }, 5000))
        << "the login dialog did not take the keyboard; active window " << desk_.Active();
    EXPECT_GT(desk_.IndexOf(*login), desk_.IndexOf(pet)) << "the pet lies over the login dialog";

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

/// The client's icon docked in the tray host (its only small window), once there.
std::optional<Window> TrayIcon(Desk& desk, Windows& windows, pid_t client)
{
    return windows.Find([&](Window w, const XWindowAttributes& a)
                        { return a.width <= 48 && a.height <= 48 && a.width > 4 && desk.Pid(w) == client; });
}

using HearthlingLoggedInElsewhereTest = WindowsFixture;

/// The toolkit shows a tooltip this long after the pointer's last move over its widget.
constexpr int kTooltipWakeMs = 700;
/// How long the pointer rests on the tray icon with the status card up, watching for a tooltip over the card:
/// with the tooltip not held back it came 0.5 to 0.6 s after the card showed (a load of 18 on 8 processors).
constexpr int kTooltipRestMs = 5000;
/// A tooltip over the card for this long is not one on its way out.
constexpr int kTooltipStaysMs = 1000;

// The tray while logged in: the status card names the owner and no tooltip covers it. Then the same account
// logs in on another computer: what the user is given is the tray's: the logged-out icon and,
// resting on it, the tooltip "此账号在异地登录,本地退出" (a line of fourteen characters; the logged-in one,
// "我是Snow", is a third of it), and no status card any more.
TEST_F(HearthlingLoggedInElsewhereTest, TheTrayTellsTheLoginElsewhere)
{
    if (std::system("command -v trayer >/dev/null") != 0)
        GTEST_SKIP() << "needs trayer";
    TrayHost tray;
    ASSERT_TRUE(tray.Started()) << "trayer could not be started";
    AssembledPetServer server;
    AssembledClient client(Options(&server));
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.WaitForLog("HandlDogProtocal")) << client.Log();
    std::optional<Window> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon(desk_, windows_, client.Pid())).has_value(); }, 20000))
        << "the client's icon did not dock in the tray";
    const QRect iconRect = desk_.Rect(*icon);
    const QImage before = windows_.Grab(*icon);

    // Logged in, resting on the icon shows the status card (at the tray's next look at the pointer, a quarter
    // second at most): its first row names the owner. The icon's tooltip would come 0.7 s after the pointer's
    // last move over the icon, placed by the cursor and so over the card's last rows; with the card up it is held
    // back. The pointer rests on the icon with the card up for several times that, and no tooltip may stay over
    // the card meanwhile (one that came before the card, on a busy machine, goes as the card comes: the toolkit
    // lets a tooltip go in 0.3 s).
    const auto rest = std::chrono::steady_clock::now();
    const auto since = [](std::chrono::steady_clock::time_point start)
    { return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(); };
    x_.MoveTo(iconRect.center());
    const std::optional<Window> card = windows_.WaitForSize(142, 233, 10000);
    ASSERT_TRUE(card.has_value()) << "no status card";
    std::cout << "the card came " << since(rest) << " ms after the pointer" << std::endl;
    const auto cardShown = std::chrono::steady_clock::now();
    const QRect cardRect = desk_.Rect(*card);
    QRect tipOverCard;
    std::optional<std::chrono::steady_clock::time_point> coveredSince;
    const auto tipStaysOverCard = [&]
    {
        const std::optional<Window> shown = desk_.Tooltip(client.Pid());
        const QRect tipRect = shown ? desk_.Rect(*shown) : QRect();
        if (!tipRect.intersects(cardRect) || !windows_.Viewable(*card))
        {
            coveredSince.reset();
            return false;
        }
        tipOverCard = tipRect;
        const auto now = std::chrono::steady_clock::now();
        if (!coveredSince)
            coveredSince = now;
        return now - *coveredSince >= std::chrono::milliseconds(kTooltipStaysMs);
    };
    EXPECT_FALSE(WaitFor(tipStaysOverCard, kTooltipRestMs + kTooltipStaysMs))
        << "the tooltip covers the card: the tooltip at " << tipOverCard.x() << "," << tipOverCard.y() << " "
        << tipOverCard.width() << "x" << tipOverCard.height() << ", the card at " << cardRect.x() << "," << cardRect.y()
        << " " << cardRect.width() << "x" << cardRect.height() << ", " << since(cardShown) - kTooltipStaysMs
        << " ms after the card came (first seen)";
    const auto ownerInk = [&]
    {
        const QImage cardShot = windows_.Grab(*card);
        int ink = 0;
        for (int y = 30; y < 46; ++y)
            for (int x = 37; x < 134; ++x)
                ink += qGray(cardShot.pixel(x, y)) < 100;
        return ink;
    };
    EXPECT_TRUE(WaitFor([&] { return ownerInk() > 10; }, 10000)) << "the owner's row is empty";
    x_.MoveTo(QPoint(100, 100));
    ASSERT_TRUE(WaitFor([&] { return !windows_.Viewable(*card); }, 10000)) << "the card stayed";

    TetherlineOptions tls;
    tls.caFile = server.CaFile();
    INetClient* other = CreateTetherline(tls);
    ASSERT_NE(other, nullptr);
    ISessionChannel* session = other->CreateSessionChannel("127.0.0.1", server.Port());
    ASSERT_NE(session, nullptr);
    PetUser user;
    EXPECT_GT(session->Login(&user, server.UserName(), server.Digest()), 0);
    EXPECT_TRUE(client.WaitForLog("sendReLogin:此账号在异地登录")) << client.Log();
    EXPECT_TRUE(WaitFor([&] { return windows_.Grab(*icon) != before; }, 10000)) << "the icon did not change";

    // A tooltip of before (one that stayed on a card) has gone with the pointer.
    EXPECT_TRUE(WaitFor([&] { return !desk_.Tooltip(client.Pid()); }, 15000)) << "the tooltip stayed";
    // Resting on the icon shows the tooltip. The toolkit takes a move to where it last saw the pointer (the icon's
    // middle, before the pointer left for a place outside the client's windows) for no move, and merges moves that
    // come together into the last: so the pointer steps onto one of two points of the icon by turns, one step per
    // look, each look long enough after its step for the tooltip to come, for as long as a busy machine may take.
    const QPoint spots[] = {iconRect.center() + QPoint(1, 1), iconRect.center()};
    int steps = 0;
    std::optional<Window> tip;
    WaitFor(
        [&]
        {
            if ((tip = desk_.Tooltip(client.Pid())).has_value())
                return true;
            x_.MoveTo(spots[steps++ % 2]);
            return false;
        },
        30000, kTooltipWakeMs * 2);
    std::cout << "the tooltip came after " << steps << " steps onto the icon" << std::endl;
    EXPECT_TRUE(tip.has_value()) << "resting on the icon shows no tooltip; the icon at " << iconRect.x() << ","
                                 << iconRect.y() << ", now at " << desk_.Rect(*icon).x() << "," << desk_.Rect(*icon).y()
                                 << "\n"
                                 << client.Log();
    if (tip)
        EXPECT_GT(desk_.Rect(*tip).width(), 140) << "the tooltip is too short for the login-elsewhere line";
    EXPECT_FALSE(windows_.Find([](Window, const XWindowAttributes& a) { return a.width == 142 && a.height == 233; }))
        << "the status card shows for an account logged in elsewhere";

    session->Release();
    other->Release();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

using HearthlingHelpCommandTest = WindowsFixture;

// 帮助 in the pet's menu, chosen as a user does (right click on the pet, the last item's sub-menu, its first
// item): the help page opens in the user's browser once.
TEST_F(HearthlingHelpCommandTest, HelpFromThePetsMenuOpensOneBrowser)
{
    const std::filesystem::path bin =
        std::filesystem::temp_directory_path() / ("hl-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(bin);
    const std::filesystem::path calls = bin / "calls.txt";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\necho \"$@\" >> '" << calls.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    AssembledPetServer server;
    AssembledClient::Options options = Options(&server);
    options.env["PATH"] = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_NO_FATAL_FAILURE(WaitLoggedIn(client, server));
    PetLook look;
    const Window pet = PetWindow(client, look);
    ASSERT_NE(pet, 0u);
    const auto lines = [&]
    {
        std::ifstream in(calls);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    };

    // The pet's body is drawn around the middle of its window: a right click there opens its menu.
    x_.MoveTo(windows_.Tree().OnThePet(pet));
    {
        Display* d = XOpenDisplay(nullptr);
        XTestFakeButtonEvent(d, 3, True, 30);
        XTestFakeButtonEvent(d, 3, False, 30);
        XSync(d, False);
        XCloseDisplay(d);
    }
    std::vector<Window> menus;
    ASSERT_TRUE(WaitFor([&] { return (menus = desk_.Menus(client.Pid())).size() == 1; }, 20000))
        << "the pet's menu did not open\n"
        << client.Log();
    // It takes keys once it is up as the user sees it: drawn, its pixels standing still.
    hltest::WaitUntilStill([&] { return windows_.Grab(menus[0]); }, 20000, 2, 200, Drawn);
    x_.Key(XK_Up);    // the last item: the 帮助 sub-menu
    x_.Key(XK_Right); // opened, its first item 帮助
    ASSERT_TRUE(WaitFor([&] { return desk_.Menus(client.Pid()).size() == 2; }, 20000))
        << "the 帮助 sub-menu did not open\n"
        << client.Log();
    x_.Key(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !lines().empty(); }, 10000)) << "no browser was asked\n" << client.Log();
    // A second ask would follow the first at once: none may come meanwhile (an absence, watched for a time).
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const std::vector<std::string> asked = lines();
    ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(asked);
    EXPECT_NE(asked[0].find("/91000/"), std::string::npos) << asked[0];

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    std::filesystem::remove_all(bin);
}

INSTANTIATE_TEST_SUITE_P(Windows, HearthlingWindowsAbovePetTest,
                         testing::Values(WindowCase{"about", false}, WindowCase{"settings", false},
                                         WindowCase{"exit", false}, WindowCase{"renewhand", true}),
                         [](const testing::TestParamInfo<WindowCase>& info)
                         {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });
} // namespace
