// The joins between the client's parts, seen in the assembled client on a desktop of its own (window manager,
// compositor, and for the tray a real tray host): a menu command during a bath is refused in the skinned box;
// a double click on the ball brings the toy console back; the skeleton chain controller takes the frame events
// from the first frame; closing the pet window while the pet works asks first; resting the cursor on the tray
// icon shows the status card, and the card goes when the pointer leaves the icon or opens its menu from beside
// the card's rounded corner; the top started through the fetch game explains the top on its console; the guide's
// exit question is the skinned box above the pet.
// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include "app/menu/MenuCommandIds.h"
#include "platform/PetWindowNames.h"
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetMessage.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/ClientXDriver.h"
#include "testsupport/DesktopSession.h"
#include "testsupport/Wait.h"
#include "testsupport/XWindowTree.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
constexpr int kExitWaitMs = 40000;
constexpr int kWindowWaitMs = 15000;
// The client's windows, by their size: the artwork plus one pixel.
const QSize kMessageBox(331, 174);
const QSize kExitDialog(330, 173);
const QSize kToyConsole(241, 181);
const QSize kToyCover(650, 320);
const QSize kStatusCard(142, 233);
const QSize kAskBubble(66, 92);
// The message box's buttons (62 by 20): OK alone, or OK and cancel.
const QPoint kLonelyOk(250 + 31, 134 + 10);
const QPoint kOk(73 + 31, 134 + 10);
const QPoint kCancel(185 + 31, 134 + 10);

/// The close request a window manager sends for the window's close button.
void RequestClose(hltest::XWindowTree& windows, Window window)
{
    Display* display = windows.XDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

/// A tray host (trayer) at the bottom right of the test's desktop, ended with the test.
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

private:
    pid_t pid_ = -1;
};

PetMessage GuideTask(const std::string& title, const std::string& lua)
{
    auto message = std::make_unique<PetMessage>();
    message->type = PetMessage::kGuideTask;
    std::strncpy(message->title, title.c_str(), sizeof message->title - 1);
    std::strncpy(message->body, lua.c_str(), sizeof message->body - 1);
    return *message;
}

// Starts the client; a skip or a failure of the start ends the test.
#define BEGIN(client)                                                                                                  \
    Begin(client);                                                                                                     \
    if (IsSkipped() || HasFatalFailure())                                                                              \
    return

// Starts the client on a desktop with a tray host; a skip or a failure of the start ends the test.
#define TRAY_BEGIN()                                                                                                   \
    TrayBegin();                                                                                                       \
    if (IsSkipped() || HasFatalFailure())                                                                              \
    return

/// The desktop of the test's own display and the pet window on it.
class HearthlingSeamsTest : public ::testing::Test
{
protected:
    void Begin(AssembledClient& client)
    {
        if (!client.Usable())
            GTEST_SKIP() << client.SkipReason();
        ASSERT_TRUE(desktop_.Ready());
        ASSERT_TRUE(client.Start());
        ASSERT_TRUE(client.WaitForWindow()) << client.Log();
        ASSERT_TRUE(pet_ = x_.WaitForPetWindow(kWindowWaitMs)) << "no pet window\n" << client.Log();
        petRect_ = x_.Rect(*pet_);
    }
    std::unique_ptr<AssembledPetServer> Server()
    {
        try
        {
            return std::make_unique<AssembledPetServer>();
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << "no pet server: " << e.what();
            return nullptr;
        }
    }
    void ClickIn(const QRect& window, QPoint at) { mouse_.Click(window.topLeft() + at); }
    void RightClick(QPoint at)
    {
        mouse_.MoveTo(at);
        XTestFakeButtonEvent(x_.XDisplay(), 3, True, 30);
        XTestFakeButtonEvent(x_.XDisplay(), 3, False, 30);
        XSync(x_.XDisplay(), False);
    }
    /// The pointer carried from `from` to `to` a few pixels at a time, as a hand moves it.
    void Glide(QPoint from, QPoint to)
    {
        constexpr int kStepPx = 3;
        const QPoint way = to - from;
        const int steps = std::max(1, std::max(std::abs(way.x()), std::abs(way.y())) / kStepPx);
        for (int i = 1; i <= steps; ++i)
        {
            mouse_.MoveTo(from + way * i / steps);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    /// A tray host, a pet server, the client logged in to it and its icon docked in the tray (icon_).
    void TrayBegin()
    {
        if (!desktop_.Ready() || std::system("command -v trayer >/dev/null") != 0)
            GTEST_SKIP() << "needs a display and trayer";
        tray_ = std::make_unique<TrayHost>();
        ASSERT_TRUE(tray_->Started()) << "trayer could not be started";
        ASSERT_TRUE(server_ = Server());
        AssembledClient::Options options;
        options.server = server_.get();
        client_ = std::make_unique<AssembledClient>(options);
        Begin(*client_);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(server_->WaitForLogin()) << client_->Log();
        // The client's icon docked in the tray host: its only small window, of the pet window's class name as its
        // instance name.
        icon_ = x_.WaitFor([&](Window w, const XWindowAttributes& a)
                           { return a.width > 4 && a.width <= 48 && a.height <= 48 && x_.Instance(w) == "Hearthling"; },
                           kWindowWaitMs);
        ASSERT_TRUE(icon_) << "the client's icon did not dock in the tray";
    }
    void EndClient(AssembledClient& client)
    {
        ASSERT_TRUE(client.Close());
        const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
        EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
        EXPECT_FALSE(client.CrashReportWritten());
    }

    hltest::DesktopSession desktop_;
    std::unique_ptr<TrayHost> tray_;
    std::unique_ptr<AssembledPetServer> server_;
    std::unique_ptr<AssembledClient> client_;
    std::optional<Window> icon_;
    uitest::ClientXDriver mouse_;
    hltest::XWindowTree& x_ = mouse_.Windows();
    std::optional<Window> pet_;
    QRect petRect_;
};

TEST_F(HearthlingSeamsTest, MenuCommandDuringABathShowsTheRefusalInTheSkinnedBoxAboveThePet)
{
    AssembledClient client;
    BEGIN(client);
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
    ASSERT_TRUE(client.WaitForLog("Mesh: Loading yuhua.mesh", 15000)) << client.Log();

    // The settings command from the pet's menu: refused while the pet bathes.
    ASSERT_TRUE(client.Post(WM_COMMAND, MenuCmd::Settings));
    const auto box = x_.WaitFor(x_.Sized(kMessageBox), kWindowWaitMs);
    ASSERT_TRUE(box) << "no refusal box; windows: " << ::testing::PrintToString(AssembledClient::WindowTitles());
    EXPECT_TRUE(x_.StackedAbove(*box, *pet_)) << "the box opened under the pet";
    const QRect boxRect = x_.Rect(*box);
    // One click: the pet window takes the pointer only on its own pixels during a bath too.
    ClickIn(boxRect, kLonelyOk);
    EXPECT_TRUE(x_.WaitGone(x_.Sized(kMessageBox), kWindowWaitMs)) << "one click on OK did not close the box";
    EndClient(client);
}

TEST_F(HearthlingSeamsTest, DoubleClickOnTheBallShowsTheToyConsoleAgain)
{
    AssembledClient client;
    client.AddScript("zz_seams_toy.lua",
                     "local start = ball_start\n"
                     "function ball_start(t) start(t) t:Trace('seams: ball started', 'light green') end\n"
                     "local stop = ball_stop\n"
                     "function ball_stop(t) stop(t) t:Trace('seams: ball stopped', 'light green') end\n");
    BEGIN(client);
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=toy&script=ball"));
    ASSERT_TRUE(client.WaitForLog("seams: ball started", 20000)) << client.Log();
    const auto console = x_.WaitFor(x_.Sized(kToyConsole), kWindowWaitMs);
    ASSERT_TRUE(console) << "the ball's game shows the toy console";
    // The user puts the console away; the game goes on.
    RequestClose(x_, *console);
    ASSERT_TRUE(x_.WaitGone(x_.Sized(kToyConsole), kWindowWaitMs));

    ASSERT_TRUE(client.Post(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(petRect_.width() / 2, petRect_.height() / 2)));
    EXPECT_TRUE(x_.WaitFor(x_.Sized(kToyConsole), kWindowWaitMs))
        << "the double click did not bring the toy console back\n"
        << client.Log();

    // The stopped toy takes the console away with its body.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("seams: ball stopped", 20000)) << client.Log();
    EXPECT_TRUE(x_.WaitGone(x_.Sized(kToyConsole), kWindowWaitMs));
    EndClient(client);
}

// The pages start the top through the fetch game ("toy" with the top's name): its console tells how to play with
// the top, as the top's own game does, and not how to play with the ball.
TEST_F(HearthlingSeamsTest, TheTopStartedThroughTheFetchGameExplainsTheTopOnItsConsole)
{
    AssembledClient client;
    BEGIN(client);
    ASSERT_TRUE(client.ShowConsole());
    mouse_.MoveTo(QPoint(10, 10));
    // The console's title and steps as the game started by the URL shows them; the game is stopped again after.
    const auto card = [&](const std::string& game)
    {
        EXPECT_TRUE(client.PostUrl("tumblekin://doaction/id=23&" + game));
        const std::optional<QRect> console = mouse_.WaitUntilStanding(kToyConsole, kWindowWaitMs);
        EXPECT_TRUE(console) << game << " showed no toy console\n" << client.Log();
        // The dust that the cover puts round the pet as its window widens, shown with the console, settles first.
        EXPECT_TRUE(x_.WaitGone(x_.OwnSized(kToyCover), kWindowWaitMs));
        const QImage texts = console ? mouse_.Grab(QRect(console->topLeft(), QSize(241, 100))) : QImage();
        EXPECT_TRUE(client.PostUrl("tumblekin://doaction/id=24"));
        EXPECT_TRUE(x_.WaitGone(x_.Sized(kToyConsole), kWindowWaitMs)) << game << " kept its console";
        return texts;
    };
    const QImage fetchedTop = card("toy=toy&script=spiralToy");
    const QImage top = card("toy=spiralToy&script=spiralToy");
    const QImage ball = card("toy=toy&script=ball");
    ASSERT_FALSE(top.isNull() || ball.isNull() || fetchedTop.isNull());
    ASSERT_NE(top, ball);
    EXPECT_EQ(fetchedTop, top) << "the top played through the fetch game explains another toy";
    EXPECT_NE(fetchedTop, ball) << "the top played through the fetch game explains the ball";
    EndClient(client);
}

TEST_F(HearthlingSeamsTest, SkeletonChainControllerTakesTheFrameEventsFromTheFirstFrame)
{
    AssembledClient client;
    BEGIN(client);
    EXPECT_TRUE(client.WaitForLog("BlendMaskController: taking the frame events")) << client.Log();
    EXPECT_EQ(client.CountInLog("BlendMaskController: taking the frame events"), 1) << "created once, kept";
    EXPECT_TRUE(client.WaitForLog("joins of the client connected")) << client.Log();
    EndClient(client);
}

TEST_F(HearthlingSeamsTest, ClosingThePetWindowWhileThePetWorksAsksAboveThePet)
{
    std::unique_ptr<AssembledPetServer> server = Server();
    ASSERT_TRUE(server);
    AssembledClient::Options options;
    options.server = server.get();
    AssembledClient client(options);
    client.AddScript("zz_seams_record.lua",
                     "local update = update_dog\n"
                     "function update_dog(dog, pet) update(dog, pet) print('SEAMS-RECORD') end\n");
    BEGIN(client);
    ASSERT_TRUE(server->WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.WaitForLog("SEAMS-RECORD", 20000)) << client.Log();

    // The server's record now says the pet is at work.
    StandinAccount account;
    account.name = server->UserName();
    account.userId = 1;
    account.petName = "Snow";
    PetDog working = PetServerStandin::DogOf(account);
    ASSERT_TRUE(working.SetStatusFlag(PetDog::kWorkingFlag, '1'));
    server->Server().PushDogs({working});
    ASSERT_TRUE(client.WaitForCount("SEAMS-RECORD", 2, 20000)) << client.Log();

    // Alt+F4 on the pet: the working question, not the exit dialog; cancelled, the client stays.
    ASSERT_TRUE(client.Post(WM_CLOSE));
    const auto box = x_.WaitFor(x_.Sized(kMessageBox), kWindowWaitMs);
    ASSERT_TRUE(box) << "no working question";
    EXPECT_FALSE(x_.Find(x_.Sized(kExitDialog))) << "the exit dialog came instead of the working question";
    EXPECT_TRUE(x_.StackedAbove(*box, *pet_)) << "the question opened under the pet";
    ClickIn(x_.Rect(*box), kCancel);
    ASSERT_TRUE(x_.WaitGone(x_.Sized(kMessageBox), kWindowWaitMs));
    EXPECT_TRUE(client.Running());
    EndClient(client);
}

TEST_F(HearthlingSeamsTest, RestingTheCursorOnTheTrayIconShowsTheStatusCard)
{
    TRAY_BEGIN();
    mouse_.MoveTo(x_.Rect(*icon_).center());
    const auto card = x_.WaitFor(x_.Sized(kStatusCard), 5000);
    EXPECT_TRUE(card) << "resting on the icon showed no status card";
    mouse_.MoveTo(QPoint(100, 100));
    EXPECT_TRUE(x_.WaitGone(x_.Sized(kStatusCard), 5000)) << "the card stayed after the cursor left";
    EndClient(*client_);
}

/// How the pointer, come onto the tray icon in small steps, puts the status card away: a step off the icon, or a
/// right click on it. Either way the pointer is one pixel up and left of where the card came, in the corner that
/// the card's rounded shape leaves out: beside the card, not on it.
enum class CardAway
{
    StepsAway,
    RightClick
};

class HearthlingTrayCardTest : public HearthlingSeamsTest, public ::testing::WithParamInterface<CardAway>
{
};

TEST_P(HearthlingTrayCardTest, TheCardGoesWhenThePointerLeavesTheIconBesideItsCorner)
{
    TRAY_BEGIN();
    const QRect icon = x_.Rect(*icon_);
    // The card comes where the pointer is at the tray's look, its corner a pixel up and left of it. Stepping off
    // the icon: the pointer rests on the icon's top-left pixel, so the corner is off the icon. The right click:
    // the pointer comes in past the icon's first two rows and columns and on to its middle, so the corner is on it.
    const QPoint edge = icon.topLeft();
    const QPoint start = edge - QPoint(120, 120);
    mouse_.MoveTo(start);
    if (GetParam() == CardAway::StepsAway)
        Glide(start, edge);
    else
    {
        Glide(start, edge - QPoint(1, 1));
        Glide(edge - QPoint(1, 1), edge + QPoint(2, 2));
        Glide(edge + QPoint(2, 2), icon.center());
    }
    const std::optional<Window> card = x_.WaitFor(x_.Sized(kStatusCard), 5000);
    ASSERT_TRUE(card) << "resting on the icon showed no status card";
    const QPoint corner = x_.Rect(*card).bottomRight();
    ASSERT_EQ(icon.contains(corner), GetParam() == CardAway::RightClick) << "the card came elsewhere";
    const QPoint rest = GetParam() == CardAway::StepsAway ? edge : icon.center();
    Glide(rest, corner);
    if (GetParam() == CardAway::RightClick)
        RightClick(corner);
    EXPECT_TRUE(x_.WaitGone(x_.Sized(kStatusCard), 5000)) << "the card stayed after the pointer left the icon";
    if (GetParam() == CardAway::RightClick)
    {
        // The click reached the icon: its menu opens, a window of the client's own beside the icon, and holds the
        // client's frames until it is put away.
        const auto menu = [&](Window w, const XWindowAttributes& a)
        { return w != *icon_ && a.width > 48 && x_.Class(w) == "Hearthling" && x_.Title(w) != "翻滚仔"; };
        ASSERT_TRUE(x_.WaitFor(menu, kWindowWaitMs)) << "the right click opened no menu";
        mouse_.Key(XK_Escape);
        ASSERT_TRUE(x_.WaitGone(menu, kWindowWaitMs)) << "Escape left the menu open";
    }
    EndClient(*client_);
}

INSTANTIATE_TEST_SUITE_P(Ways, HearthlingTrayCardTest, ::testing::Values(CardAway::StepsAway, CardAway::RightClick),
                         [](const auto& info)
                         { return info.param == CardAway::StepsAway ? "StepsAway" : "RightClick"; });

TEST_F(HearthlingSeamsTest, GuideExitQuestionIsTheSkinnedBoxAboveThePet)
{
    std::unique_ptr<AssembledPetServer> server = Server();
    ASSERT_TRUE(server);
    AssembledClient::Options options;
    options.server = server.get();
    AssembledClient client(options);
    BEGIN(client);
    ASSERT_TRUE(server->WaitForLogin()) << client.Log();
    // A task that waits for the user's answer keeps the guide running.
    server->Server().PushMessages({GuideTask("Seams", "task = { 'Start()', \"Finish('<p>done</p>')\" }")});
    // The ask bubble is a plain window without the dialogs' title.
    ASSERT_TRUE(x_.WaitFor(x_.Sized(kAskBubble, false), 30000)) << "the guide task did not start\n" << client.Log();

    ASSERT_TRUE(client.Post(WM_COMMAND, MenuCmd::Exit));
    const auto box = x_.WaitFor(x_.Sized(kMessageBox), kWindowWaitMs);
    ASSERT_TRUE(box) << "no skinned guide-exit question; windows: "
                     << ::testing::PrintToString(AssembledClient::WindowTitles());
    EXPECT_TRUE(x_.StackedAbove(*box, *pet_)) << "the question opened under the pet";
    // Confirmed: the task is given up and the client ends.
    ClickIn(x_.Rect(*box), kOk);
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}
} // namespace
