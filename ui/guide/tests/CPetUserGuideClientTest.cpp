// The user guide and the server's tips in the assembled client: a task from the stand-in pet server runs
// through the real ask bubble and message window to its end and the client reports it completed; a server
// message slides in as a tip. The windows are found on the X display and clicked there (xdotool). Needs an X
// display and the laid-out install root; skipped otherwise.
// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include "platform/MD5.h"
#include "platform/tetherline/standin/PetServerStandin.h"
#include "platform/tetherline/standin/StandinCertificate.h"
#include "testsupport/BuildOutputs.h"
#include "testsupport/Wait.h"
#include "testsupport/XWindowTree.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}

PetMessage GuideMessage(std::uint8_t type, const char* title, const char* body)
{
    PetMessage m;
    m.type = type;
    std::strncpy(m.title, title, sizeof m.title - 1);
    std::strncpy(m.body, body, sizeof m.body - 1);
    return m;
}

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer{};
        size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

/// Every viewable window of the display that has a class (a program's own, not a window manager's frame).
std::vector<QRect> VisibleWindows(hltest::XWindowTree& windows)
{
    std::vector<QRect> rects;
    for (const Window w :
         windows.FindAll([&](Window w, const XWindowAttributes&) { return !windows.Class(w).empty(); }))
        if (const QRect rect = windows.Rect(w); !rect.isEmpty())
            rects.push_back(rect);
    return rects;
}

void ClickAt(int x, int y, int button = 1)
{
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

/// A viewable window of the display with exactly that size (the client's windows have sizes of their own); empty
/// when there is none.
QRect VisibleWindowOfSize(hltest::XWindowTree& windows, int width, int height)
{
    const std::optional<Window> found = windows.Find(windows.OwnSized(QSize(width, height)));
    return found ? windows.Rect(*found) : QRect();
}

/// Pixels of the guide's red ring in a part of the screen.
int RingPixels(const QRect& box, int height)
{
    const std::string rgb =
        Shell("import -window root -crop " + std::to_string(box.width()) + "x" + std::to_string(height) + "+" +
              std::to_string(box.x()) + "+" + std::to_string(box.y()) + " -depth 8 rgb:- 2>/dev/null");
    int count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    {
        const auto r = static_cast<unsigned char>(rgb[i]);
        const auto g = static_cast<unsigned char>(rgb[i + 1]);
        const auto b = static_cast<unsigned char>(rgb[i + 2]);
        if (r > 200 && g < 60 && b < 60)
            ++count;
    }
    return count;
}

void Shot(const char* name)
{
    if (const char* shots = std::getenv("HL_SCREENSHOT_DIR"))
        std::system(("import -window root '" + std::string(shots) + "/" + name + "'").c_str());
}

// The client's own window sizes: its artwork plus one pixel for the dialogs.
constexpr int kAskWidth = 66, kAskHeight = 92;
constexpr int kMessageWidth = 211, kMessageHeight = 154;
constexpr int kTipWidth = 241, kTipHeight = 161;
} // namespace

class CPetUserGuideClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* dist = std::getenv("HL_DIST_DIR");
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (!dist)
            HL_SKIP_UNBUILT() << "needs the laid-out install root (HL_DIST_DIR)";
        binaries = std::string(dist) + "/Binaries";
        if (access((binaries + "/Hearthling").c_str(), X_OK) != 0)
            HL_SKIP_UNBUILT() << "no client in " << binaries;
        std::ifstream marker(binaries + "/launch-marker.txt");
        std::getline(marker, launchMarker);
        char pattern[] = "/tmp/guide-client-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;

        StartServer({});
    }

    /// The stand-in, with messages it sends each account at its first registration.
    void StartServer(std::vector<PetMessage> welcome)
    {
        server.reset();
        PetServerStandin::Options options;
        options.certFile = certificate.CertFile();
        options.keyFile = certificate.KeyFile();
        options.accounts = {{"husky", Md5Hex(Md5Hex("secret")), 42, "Snow", false}};
        options.pushPetOnRegister = true;
        options.welcome = std::move(welcome);
        server = std::make_unique<PetServerStandin>(options);
        server->Start();
    }

    void TearDown() override
    {
        if (HasFailure() && !folder.empty())
        {
            std::ifstream log(folder + "/client.log");
            std::cerr << "client log:\n" << log.rdbuf() << "\n";
            // A box the client put up (a failed login waits on its user there) shows by its size.
            std::cerr << "windows on the screen:";
            for (const QRect& box : VisibleWindows(windows))
                std::cerr << " " << box.width() << "x" << box.height() << "+" << box.x() << "+" << box.y();
            std::cerr << "\n";
        }
        if (client > 0)
        {
            kill(client, SIGKILL);
            waitpid(client, nullptr, 0);
        }
        server.reset();
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    void StartClient()
    {
        setenv("TUMBLEKIN_RUNTIME_DIR", (folder + "/run").c_str(), 1);
        setenv("TUMBLEKIN_NET_CA_FILE", certificate.CertFile().c_str(), 1);
        setenv("TUMBLEKIN_JUMP_SERVER", "http://127.0.0.1:1", 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        const std::string program = binaries + "/Hearthling";
        std::vector<std::string> args = {program,
                                         launchMarker,
                                         "SETTING:" + folder + "/hearthling.cfg",
                                         "IP:127.0.0.1",
                                         "PORT:" + std::to_string(server->Port()),
                                         "USER:husky",
                                         "PASSWORD:" + Md5Hex(Md5Hex("secret")),
                                         "AUTOLOGIN:1"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = folder + "/client.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, binaries.c_str());
        ASSERT_EQ(posix_spawn(&client, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    bool Reported(const std::string& prefix) const
    {
        const auto texts = server->Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }

    StandinCertificate certificate;
    std::unique_ptr<PetServerStandin> server;
    std::string binaries, launchMarker, folder;
    pid_t client = 0;
    hltest::XWindowTree windows;
};

TEST_F(CPetUserGuideClientTest, TaskFromTheServerRunsAndIsReportedCompleted)
{
    StartClient();
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Registered() > 0; }, 90000)) << "the client did not log in";
    // The task asks first, shows a message to be read, then waits for the server's page end.
    server->PushMessages({GuideMessage(PetMessage::kGuideTask, "First steps",
                                       "task = { 'Start()', 'ShowRectangle2D()', \"ShowMessage('<p>hi</p>')\", "
                                       "'WaitMessageDlg()', 'PetURLEnd()', 'HideRectangle2D()', "
                                       "\"Finish('<p>done</p>')\" }")});
    QRect ask;
    ASSERT_TRUE(
        hltest::WaitFor([&] { return (ask = VisibleWindowOfSize(windows, kAskWidth, kAskHeight)).isValid(); }, 60000))
        << "no ask bubble";
    Shot("win-a-ask-bubble.png");
    EXPECT_TRUE(VisibleWindowOfSize(windows, kMessageWidth, kMessageHeight).isEmpty())
        << "the message waits for the answer";
    ClickAt(ask.x() + kAskWidth / 2, ask.y() + kAskHeight / 2);

    QRect message;
    ASSERT_TRUE(hltest::WaitFor(
        [&] { return (message = VisibleWindowOfSize(windows, kMessageWidth, kMessageHeight)).isValid(); }, 60000))
        << "the answer did not move the task on to its message";
    EXPECT_TRUE(VisibleWindowOfSize(windows, kAskWidth, kAskHeight).isEmpty()) << "the click put the bubble away";
    // The OK button of the message window.
    ClickAt(message.x() + 88 + 22, message.y() + 118 + 10);
    ASSERT_TRUE(
        hltest::WaitFor([&] { return VisibleWindowOfSize(windows, kMessageWidth, kMessageHeight).isEmpty(); }, 10000))
        << "OK did not close the message";

    // Now only the page end is awaited: a task that went on would report at once.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(Reported("12 ")) << "the task did not wait for its page";
    server->PushMessages({GuideMessage(PetMessage::kGuideUrlEnded, "", "")});
    EXPECT_TRUE(hltest::WaitFor([&] { return Reported("12 42 First steps"); }, 60000)) << "no completion report";
    EXPECT_FALSE(Reported("13 "));
    EXPECT_TRUE(
        hltest::WaitFor([&] { return VisibleWindowOfSize(windows, kMessageWidth, kMessageHeight).isValid(); }, 10000))
        << "the last words show in the message window";
}

TEST_F(CPetUserGuideClientTest, FlashingMenuItemIsTheAwaitedCommand)
{
    StartClient();
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Registered() > 0; }, 90000)) << "the client did not log in";
    server->PushMessages({GuideMessage(PetMessage::kGuideTask, "Menu",
                                       "task = { 'FlashMainMenu(\"主菜单\")', \"Finish('<p>ok</p>')\" }")});
    // The menu opened by a right click on the pet; once the task has run, its first item blinks in a red ring. A
    // menu opened before that is put away and opened again.
    QRect menu;
    std::vector<QRect> before;
    const auto openMenu = [&]
    {
        if (!before.empty())
        {
            // Whatever the last click opened is put away first, by a click beside it (Esc on the pet would ask
            // about leaving the running task).
            ClickAt(2, 2);
            hltest::WaitFor([&] { return VisibleWindows(windows).size() <= before.size(); }, 5000);
        }
        menu = {};
        // The pet stands in the middle of its window.
        before = VisibleWindows(windows);
        const std::optional<Window> pet = windows.PetWindow();
        if (!pet)
            return false;
        const QPoint onPet = windows.Rect(*pet).center();
        ClickAt(onPet.x(), onPet.y(), 3);
        // The menu is the window that came with the click.
        hltest::WaitFor(
            [&]
            {
                for (const QRect& box : VisibleWindows(windows))
                    if (box.width() < 400 && box.height() > 100 && box.height() < 600 &&
                        std::none_of(before.begin(), before.end(),
                                     [&](const QRect& b)
                                     { return b.x() == box.x() && b.y() == box.y() && b.width() == box.width(); }))
                        menu = box;
                return menu.isValid();
            },
            5000);
        return menu.isValid() && hltest::WaitFor([&] { return RingPixels(menu, 40) > 10; }, 3000);
    };
    ASSERT_TRUE(hltest::WaitFor(openMenu, 60000)) << "no menu with a blinking first item came up";
    Shot("win-a-menu-highlight.png");
    ClickAt(menu.x() + menu.width() / 2, menu.y() + 16);
    EXPECT_TRUE(hltest::WaitFor([&] { return Reported("12 42 Menu"); }, 30000)) << "the click did not count";
}

TEST_F(CPetUserGuideClientTest, NewUserIsWelcomedByAGuideTaskAtLogin)
{
    // What the stand-in does for a new user of scripts/run: the first task comes without being asked for.
    StartServer({GuideMessage(PetMessage::kGuideTask, "新手入门", "task = { 'Start()', \"Finish('<p>hi</p>')\" }")});
    StartClient();
    QRect ask;
    ASSERT_TRUE(
        hltest::WaitFor([&] { return (ask = VisibleWindowOfSize(windows, kAskWidth, kAskHeight)).isValid(); }, 90000))
        << "no welcome";
    ClickAt(ask.x() + kAskWidth / 2, ask.y() + kAskHeight / 2);
    EXPECT_TRUE(hltest::WaitFor([&] { return Reported("12 42 新手入门"); }, 30000));
}

TEST_F(CPetUserGuideClientTest, ServerMessageSlidesInAsATip)
{
    StartClient();
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Registered() > 0; }, 90000)) << "the client did not log in";
    int screenWidth = 0, screenHeight = 0;
    std::istringstream(Shell("xdotool getdisplaygeometry")) >> screenWidth >> screenHeight;
    ASSERT_GT(screenHeight, 0);
    // A message of a type no handler takes is a tip.
    server->PushMessages({GuideMessage(0, "翻滚仔的信", "<p>今天天气很好，带狗狗出去走走吧！</p>")});

    // Without a panel the tip ends with its bottom on the screen's, 10 pixels from the right edge; on its way
    // it stands lower.
    const int finalX = screenWidth - 10 - kTipWidth;
    const int finalY = screenHeight - kTipHeight;
    int lowest = -1;
    QRect tip;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            tip = VisibleWindowOfSize(windows, kTipWidth, kTipHeight);
            if (tip.isValid())
                lowest = std::max(lowest, tip.y());
            return tip.isValid() && tip.y() == finalY;
        },
        60000, 10))
        << "no tip came to rest (last seen at " << tip.x() << "," << tip.y() << ")";
    EXPECT_EQ(tip.x(), finalX);
    EXPECT_GT(lowest, finalY) << "the tip did not slide";
}
