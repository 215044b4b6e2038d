// The skinned dialogs on the assembled client, as the user sees them on a desktop with a window manager: the
// about box and the settings above the always-on-top pet, the exit question inside the screen, and the login
// dialog shown again after the account logged in elsewhere, whole (its controls drawn) and working, and shown at
// the start without taking the keyboard while a saved account logs in by itself.
#include "platform/PetWindowNames.h"
#include "platform/tetherline/Tetherline.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/DesktopSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr unsigned kAboutCommand = 40046;
constexpr unsigned kSettingsCommand = 40042;
constexpr unsigned kLoginCommand = 40048;
constexpr unsigned kRegisterCommand = 40049;
constexpr UINT kWmClose = 0x0010;
const QSize kAboutSize(331, 174);
const QSize kSettingsSize(331, 331);
const QSize kExitSize(330, 173);
const QSize kLoginSize(331, 234);
const QSize kMessageSize(331, 174);

/// Places in the window manager's stacking order (bottom first) of the viewable window of the pet (by its class) or
/// of a dialog (by its size); -1 when there is none.
class Stacking
{
public:
    int PetIndex()
    {
        return Find([&](Window w) { return tree_.Class(w) == hltest::XWindowTree::PetClass(); });
    }
    int DialogIndex(QSize size)
    {
        return Find([&](Window w)
                    { return tree_.Rect(w).size() == size && tree_.Class(w) != hltest::XWindowTree::PetClass(); });
    }

private:
    int Find(const std::function<bool(Window)>& match)
    {
        const std::vector<Window> windows = tree_.Stacking();
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (tree_.Viewable(windows[i]) && match(windows[i]))
                return static_cast<int>(i);
        return -1;
    }

    hltest::XWindowTree tree_;
};

/// How many different colours the picture holds: a window whose controls were never drawn is one flat colour.
int Colours(const QImage& image)
{
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

/// What the X server saw since the watch began, from the events on the root: the windows it was asked to show
/// (map and reparent events: a window shown for a moment is seen, however short the moment), and each window the
/// window manager made the active one, the one with the keyboard (_NET_ACTIVE_WINDOW).
class StartWatch
{
public:
    StartWatch() : display_(tree_.XDisplay())
    {
        if (!display_)
            return;
        activeAtom_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask | PropertyChangeMask);
        XSync(display_, False);
    }
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;

    /// Whether a window of the process of that size has been mapped (or framed by the window manager, which
    /// frames a window when it is asked to map it).
    bool Mapped(pid_t pid, QSize size)
    {
        Read();
        return Any(mapped_, pid, size);
    }
    /// Whether a window of the process of that size has been the active window.
    bool WasActive(pid_t pid, QSize size)
    {
        Read();
        return Any(active_, pid, size);
    }

private:
    void Read()
    {
        XSync(display_, False);
        while (XPending(display_) > 0)
        {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify)
                mapped_.push_back(event.xmap.window);
            else if (event.type == ReparentNotify && event.xreparent.parent != DefaultRootWindow(display_))
                mapped_.push_back(event.xreparent.window);
            else if (event.type == PropertyNotify && event.xproperty.atom == activeAtom_)
                active_.push_back(tree_.Active());
        }
    }

    bool Any(const std::vector<Window>& windows, pid_t pid, QSize size)
    {
        for (Window window : windows)
        {
            XWindowAttributes a;
            if (window != 0 && XGetWindowAttributes(display_, window, &a) && QSize(a.width, a.height) == size &&
                tree_.Pid(window) == pid)
                return true;
        }
        return false;
    }

    hltest::XWindowTree tree_;
    Display* display_;
    Atom activeAtom_ = 0;
    std::vector<Window> mapped_;
    std::vector<Window> active_;
};

class HearthlingDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!desktop.Ready())
            GTEST_SKIP() << "needs an X display";
    }

    hltest::DesktopSession desktop;
    uitest::ClientXDriver x;
    Stacking stacking;
};

TEST_F(HearthlingDialogsTest, TheAboutBoxAndTheSettingsShowAboveThePet)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(hltest::WaitFor([&] { return stacking.PetIndex() >= 0; }, 30000)) << client.Log();

    ASSERT_TRUE(client.Post(WM_COMMAND, kSettingsCommand));
    const std::optional<QRect> settings = x.WaitForWindow(kSettingsSize, 20000);
    ASSERT_TRUE(settings) << client.Log();
    EXPECT_GT(stacking.DialogIndex(kSettingsSize), stacking.PetIndex()) << "the pet covers the settings";
    EXPECT_TRUE(x.ClickToClose(kSettingsSize, QPoint(286 + 17, 6 + 9), 20000)); // its close button

    ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
    const std::optional<QRect> about = x.WaitForWindow(kAboutSize, 20000);
    ASSERT_TRUE(about) << client.Log();
    EXPECT_GT(stacking.DialogIndex(kAboutSize), stacking.PetIndex()) << "the pet covers the about box";
    EXPECT_TRUE(x.ClickToClose(kAboutSize, QPoint(250 + 31, 134 + 10), 20000)); // "确 定"

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

TEST(HearthlingDialogsBrowserTest, AMissingBrowserIsToldWithTheWindowsOwnLine)
{
    AssembledClient::Options options;
    options.env["TUMBLEKIN_BROWSER_MODULE"] = "/nonexistent/libhl_browser_pane.so";
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.WaitForLog("HandlDogProtocal")) << client.Log();
    // The registration page needs no login: the main menu opens it, and has no browser to open it in.
    ASSERT_TRUE(client.Post(WM_COMMAND, kRegisterCommand));
    EXPECT_TRUE(client.WaitForLog("CShapeMessageDlg::OnInitDialog:brower can not be got!", 20000)) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

TEST_F(HearthlingDialogsTest, TheExitQuestionOpensInsideTheScreen)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(hltest::WaitFor([&] { return stacking.PetIndex() >= 0; }, 30000)) << client.Log();
    ASSERT_TRUE(client.Post(kWmClose));
    const std::optional<QRect> exit = x.WaitForWindow(kExitSize, 20000);
    ASSERT_TRUE(exit) << client.Log();
    const QRect screen(0, 0, 1920, 1080);
    // The window manager may still move it into place: what counts is where it settles.
    std::optional<QRect> settled = exit;
    hltest::WaitFor(
        [&]
        {
            settled = x.FindWindow(kExitSize);
            return settled && screen.contains(*settled);
        },
        3000);
    ASSERT_TRUE(settled);
    EXPECT_TRUE(screen.contains(*settled)) << settled->x() << "," << settled->y();
    x.Click(settled->topLeft() + QPoint(73 + 31, 135 + 10)); // "确 定": the client closes
    const AssembledClient::Exit end = client.WaitForExit(40000);
    EXPECT_TRUE(end.Clean()) << end.Describe() << "\n" << client.Log();
}

// A start with a saved account that logs in by itself: the login dialog comes up at the first frame without
// taking the keyboard, its showing logs the account in, and logged in it goes.
TEST_F(HearthlingDialogsTest, AStartWithASavedAccountShowsTheLoginDialogWithoutTheKeyboardAndLogsIn)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    StartWatch watch;
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return watch.Mapped(client.Pid(), kLoginSize); }, 60000))
        << "no login dialog at the start\n"
        << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kLoginSize); }, 20000)) << "logged in, the dialog stays";
    EXPECT_FALSE(watch.WasActive(client.Pid(), kLoginSize)) << "the login dialog took the keyboard";
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

TEST_F(HearthlingDialogsTest, AfterALoginElsewhereTheLoginCommandShowsTheWholeDialogAndLogsInAgain)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.WaitForLog("HandlDogProtocal")) << client.Log();

    // The same account logs in from another computer: the client hears that it logged in elsewhere.
    TetherlineOptions tls;
    tls.caFile = server.CaFile();
    INetClient* other = CreateTetherline(tls);
    ASSERT_NE(other, nullptr);
    ISessionChannel* session = other->CreateSessionChannel("127.0.0.1", server.Port());
    ASSERT_NE(session, nullptr);
    PetUser user;
    EXPECT_GT(session->Login(&user, server.UserName(), server.Digest()), 0);
    EXPECT_TRUE(client.WaitForLog("sendReLogin:此账号在异地登录")) << client.Log();

    // 登录 in the tray: the dialog comes up drawn, and its login (the stored account logs in by itself) is
    // held by the server long enough to look at the dialog.
    const int logins = server.Server().Logins();
    server.Server().SetSilentLogins(true);
    ASSERT_TRUE(client.Post(WM_COMMAND, kLoginCommand));
    const std::optional<QRect> login = x.WaitForWindow(kLoginSize, 20000);
    ASSERT_TRUE(login) << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return Colours(x.Grab(*login)) > 50; }, 5000))
        << "the login dialog shows " << Colours(x.Grab(*login)) << " colours";
    EXPECT_TRUE(hltest::WaitFor([&] { return server.Server().Logins() > logins; }, 10000))
        << "the dialog did not log in";

    // That login goes unanswered: it is told in a box and the dialog stays for the user, who logs in again once
    // the server answers.
    const std::optional<QRect> box = x.WaitForWindow(kMessageSize, 30000);
    ASSERT_TRUE(box) << "the unanswered login was not told\n" << client.Log();
    EXPECT_TRUE(x.ClickToClose(kMessageSize, QPoint(250 + 31, 134 + 10), 20000)); // "确 定"
    const int loggedIn = client.CountInLog("登录成功");
    server.Server().SetSilentLogins(false);
    const std::optional<QRect> again = x.FindWindow(kLoginSize);
    ASSERT_TRUE(again) << "the login dialog went with the box";
    x.Click(again->topLeft() + QPoint(245 + 31, 200 + 10)); // "登 录"
    EXPECT_TRUE(client.WaitForCount("登录成功", loggedIn + 1, 30000)) << client.Log();
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kLoginSize); }, 10000));

    session->Release();
    other->Release();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

// The dialog's own login at the start that the pet server does not answer is told as the user's own would be:
// the result's box, the login-failed notice to the pet's script, and the dialog waiting for the user, who alone
// starts the next login.
TEST_F(HearthlingDialogsTest, AnUnansweredAutomaticLoginIsToldAndThePetHearsOfIt)
{
    AssembledPetServer server;
    server.Server().SetSilentLogins(true);
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_login_failed.lua", "function event_LoginFailed(dog) print('PROBE-LOGIN-FAILED') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    const std::optional<QRect> box = x.WaitForWindow(kMessageSize, 60000);
    ASSERT_TRUE(box) << "the unanswered login was not told\n" << client.Log();
    EXPECT_EQ(server.Server().Logins(), 1);
    EXPECT_TRUE(x.ClickToClose(kMessageSize, QPoint(250 + 31, 134 + 10), 20000)); // "确 定"
    EXPECT_TRUE(client.WaitForLog("login failed: 未知错误.", 20000)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("PROBE-LOGIN-FAILED", 20000)) << client.Log();
    EXPECT_TRUE(x.FindWindow(kLoginSize)) << "the login dialog does not wait for the user";
    // Longer than a try again by itself would wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    EXPECT_EQ(server.Server().Logins(), 1) << "the client logged in again by itself";
    EXPECT_FALSE(x.FindWindow(kMessageSize));

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace
