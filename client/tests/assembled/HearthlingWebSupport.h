#pragma once
// What the web-window tests on the assembled client share: the jump-link stand-in, the client's windows on the
// test display and their pixels, the processes' memory, and a fixture with a desktop and the stand-in.
#include "platform/PetWindowNames.h"
#include "platform/tetherline/PetMessage.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/DesktopSession.h"
#include "testsupport/EndChild.h"
#include "testsupport/Wait.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "testsupport/XWindowTree.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int kExitWaitMs = 40000;
constexpr int kPageWaitMs = 60000;
constexpr const char* kPetClass = hl::PetWindow::kClassName;
// Background colours of the pages shown: the menu page and the tip body below, and the guide's message.
constexpr QRgb kMenuPage = 0xfdf3d6;
constexpr QRgb kMessagePage = 0xfdeea6;
constexpr const char* kTipBody = "<body style='background:#fdf3d6;font:13px sans-serif'>"
                                 "<p>今天天气很好，带狗狗出去走走吧！</p></body>";

using hltest::WaitFor;

/// The jump-link stand-in on 127.0.0.1 serving the install root's pages (or those of the folder given), its log
/// in a file; it ends when the object closes its input.
class JumpStandin
{
public:
    explicit JumpStandin(const std::filesystem::path& work, std::string pages = {}) : log_(work / "jumplink.log")
    {
        std::filesystem::create_directories(work);
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        input_ = input[1];
        const std::string script =
            std::string(std::getenv("HL_SOURCE_DIR")) + "/tools/jumplink-standin/jumplink_standin.py";
        if (pages.empty())
            pages = std::string(std::getenv("HL_DIST_DIR")) + "/Content/pages";
        const std::string log = log_.string();
        std::vector<std::string> args = {"/usr/bin/python3", script, "--port",     "0",
                                         "--pages",          pages,  "--lifetime", "600"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        const std::string announced = "listening on 127.0.0.1:";
        hltest::WaitFor([&] { return Log().find(announced) != std::string::npos; }, 15000);
        const std::string text = Log();
        const std::size_t at = text.find(announced);
        if (at != std::string::npos)
            origin_ = "http://127.0.0.1:" + std::to_string(std::atoi(text.c_str() + at + announced.size()));
    }
    ~JumpStandin()
    {
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0)
            hltest::EndChild(pid_);
    }
    /// "http://127.0.0.1:<port>", empty when the stand-in did not come up.
    const std::string& Origin() const { return origin_; }
    std::string Log() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// The first log line that starts with prefix and holds part, waited for; empty when none came in time.
    std::string WaitForLine(const std::string& prefix, const std::string& part, int timeoutMs) const
    {
        std::string found;
        hltest::WaitFor(
            [&]
            {
                std::istringstream lines(Log());
                for (std::string line; std::getline(lines, line);)
                    if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos)
                        return !(found = line).empty();
                return false;
            },
            timeoutMs);
        return found;
    }

private:
    std::filesystem::path log_;
    int input_ = -1;
    pid_t pid_ = 0;
    std::string origin_;
};

/// The client's windows on the test display: found by class, title or size (the topmost first), and their own
/// pixels read back (from the window itself, not from the screen: what the window holds, whatever covers it).
class Windows
{
public:
    using Match = hltest::XWindowTree::Match;
    bool Ready() const { return tree_.Ready(); }

    std::optional<Window> Find(const Match& match) { return tree_.Find(match, kOrder); }
    std::optional<Window> WaitFor(const Match& match, int ms) { return tree_.WaitFor(match, ms, kOrder); }
    std::optional<Window> WaitForClass(const std::string& name, int ms)
    {
        return WaitFor([&](Window w, const XWindowAttributes&) { return tree_.Class(w) == name; }, ms);
    }
    std::optional<Window> WaitForTitle(const std::string& title, int ms)
    {
        return WaitFor([&](Window w, const XWindowAttributes&) { return tree_.Title(w) == title; }, ms);
    }
    /// A program's own top-level window of that size. The window manager's frame around a window has the
    /// same size and no class; under load it may also outlive the window it framed, or come before it.
    std::optional<Window> WaitForSize(int width, int height, int ms)
    {
        return WaitFor(tree_.OwnSized(QSize(width, height)), ms);
    }
    QPoint RootPosition(Window window) { return tree_.RootPosition(window); }
    void Click(const QPoint& at)
    {
        const std::string command =
            "xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    /// A key pressed and released where the keyboard's focus is.
    void Key(const std::string& name)
    {
        const std::string command = "xdotool key " + name;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    bool Viewable(Window window) { return tree_.Viewable(window); }
    /// The window's own pixels; alpha from a 32-bit window, opaque otherwise.
    QImage Grab(Window window) { return tree_.Grab(window); }
    hltest::XWindowTree& Tree() { return tree_; }

private:
    static constexpr hltest::XWindowTree::Order kOrder = hltest::XWindowTree::Order::TopmostFirst;
    hltest::XWindowTree tree_;
};

bool Near(QRgb pixel, QRgb colour)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 4; };
    return close(qRed(pixel), qRed(colour)) && close(qGreen(pixel), qGreen(colour)) &&
           close(qBlue(pixel), qBlue(colour));
}

/// What a frame of the pet window shows: its visible pixels, how many of its opaque pixels have the husky's
/// colours (greys, from white to black) and how many a page's.
struct PetLook
{
    int visible = 0;
    int opaque = 0;
    int grey = 0;
    int pageColoured = 0;
    int area = 1;
    double GreyShare() const { return opaque > 0 ? static_cast<double>(grey) / opaque : 0.0; }
};

PetLook LookAtPet(const QImage& frame)
{
    PetLook look;
    look.area = std::max(1, frame.width() * frame.height());
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
        {
            const QRgb p = frame.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            ++look.visible;
            if (qAlpha(p) != 255)
                continue;
            ++look.opaque;
            look.grey += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) <= 48;
            look.pageColoured += Near(p, kMenuPage) || Near(p, kMessagePage);
        }
    return look;
}

/// The pet is on show: a part of the window, not all of it, is visible, mostly in the husky's greys.
bool PetShown(const PetLook& look)
{
    return look.visible > 1000 && look.visible < look.area / 2 && look.GreyShare() > 0.8;
}

/// True when the frame still shows the pet as `before` did (a posture may change its size): part of the
/// window, in the same colours, none of them a page's.
testing::AssertionResult ShowsThePet(const PetLook& before, const QImage& frame)
{
    const PetLook now = LookAtPet(frame);
    if (now.pageColoured > 10)
        return testing::AssertionFailure() << now.pageColoured << " pixels of the pet window have a page's colour";
    if (!PetShown(now) || std::abs(now.GreyShare() - before.GreyShare()) > 0.1)
        return testing::AssertionFailure() << now.visible << " of " << now.area << " pixels visible, "
                                           << now.GreyShare() << " of the opaque ones grey; before: " << before.visible
                                           << " of " << before.area << ", " << before.GreyShare();
    return testing::AssertionSuccess();
}

/// Pixels of area in the page's colour, and how many colours the area holds.
struct PageLook
{
    int pageColoured = 0;
    int colours = 0;
};

PageLook LookAtPage(const QImage& shot, const QRect& area, QRgb page)
{
    PageLook look;
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < shot.width(); ++x)
        {
            const QRgb p = shot.pixel(x, y);
            colours.insert(p);
            if (Near(p, page))
                ++look.pageColoured;
        }
    look.colours = static_cast<int>(colours.size());
    return look;
}

long RssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

/// Every process below pid (the web host and the web engine's helpers).
std::vector<pid_t> Descendants(pid_t pid)
{
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const pid_t p = std::atoi(entry.path().filename().c_str());
        if (p <= 0)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        parents[p] = parent;
    }
    std::vector<pid_t> below;
    for (const auto& [p, parent] : parents)
        for (pid_t up = parent; up > 1; up = parents.count(up) ? parents[up] : 0)
            if (up == pid)
            {
                below.push_back(p);
                break;
            }
    return below;
}

/// RSS of every process below pid, and how many there are.
std::pair<long, int> DescendantsRssKiB(pid_t pid)
{
    long kib = 0;
    const std::vector<pid_t> below = Descendants(pid);
    for (const pid_t p : below)
        kib += RssKiB(p);
    return {kib, static_cast<int>(below.size())};
}

/// A message of the pet server: a guide task, or (type 0) a message no handler takes, which the tip shows.
PetMessage ServerMessage(std::uint8_t type, const char* title, const char* body)
{
    PetMessage message;
    message.type = type;
    std::strncpy(message.title, title, sizeof message.title - 1);
    std::strncpy(message.body, body, sizeof message.body - 1);
    return message;
}

class WebWindowFixture : public testing::Test
{
protected:
    WebWindowFixture() = default;
    /// On an X screen of this size of its own.
    explicit WebWindowFixture(QSize screen) : desktop_(screen) {}

    void SetUp() override
    {
        if (!desktop_.Ready() || !windows_.Ready())
            GTEST_SKIP() << "no X display";
    }

    AssembledClient::Options Options(const AssembledPetServer* server = nullptr)
    {
        AssembledClient::Options options;
        options.server = server;
        options.env["TUMBLEKIN_JUMP_SERVER"] = jump_.Origin();
        return options;
    }

    /// The pet window, once it shows the pet; what it shows then.
    Window PetWindow(AssembledClient& client, PetLook& look)
    {
        const std::optional<Window> pet = windowTree_.WaitForPetWindow(30000);
        EXPECT_TRUE(pet.has_value()) << client.Log();
        if (!pet)
            return 0;
        // The window is mapped before its first frame: the pet shows once some, not all, of it is visible.
        EXPECT_TRUE(hltest::WaitFor([&] { return PetShown(look = LookAtPet(windows_.Grab(*pet))); }, 30000))
            << "the pet never showed: " << look.visible << " of " << look.area << " pixels visible, "
            << look.GreyShare() << " of the opaque ones grey";
        return *pet;
    }

    /// Frames of the pet window over about two seconds, each still showing the pet.
    void ExpectPetFrames(Window pet, const PetLook& before, const char* what)
    {
        for (int i = 0; i < 15; ++i)
        {
            EXPECT_TRUE(ShowsThePet(before, windows_.Grab(pet))) << what << ", frame " << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(130));
        }
    }

    /// Waits until the pet window's picture changes: the pet is drawn frame after frame.
    bool PetMoves(Window pet, const PetLook& before)
    {
        QImage last = windows_.Grab(pet);
        return hltest::WaitFor(
            [&]
            {
                const QImage now = windows_.Grab(pet);
                int changed = 0;
                for (int y = 0; y < now.height() && y < last.height(); ++y)
                    for (int x = 0; x < now.width() && x < last.width(); ++x)
                        changed += now.pixel(x, y) != last.pixel(x, y);
                const bool moved = changed > 50 && ShowsThePet(before, now);
                last = now;
                return moved;
            },
            20000);
    }

    /// Waits until the window's area shows the page: its background colour over much of it, among others.
    bool ShowsPage(Window window, const QRect& area, QRgb page, PageLook& look)
    {
        return hltest::WaitFor(
            [&]
            {
                look = LookAtPage(windows_.Grab(window), area, page);
                return look.pageColoured > area.width() * area.height() / 4 && look.colours >= 8;
            },
            kPageWaitMs);
    }

    hltest::DesktopSession desktop_;
    Windows windows_;
    hltest::XWindowTree& windowTree_ = windows_.Tree();
    JumpStandin jump_{
        std::filesystem::temp_directory_path() /
        ("hl-web-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name())};
};
} // namespace
