// The about box's 确 定 on the assembled client under a mixed load: toys, baths, effects, web pages (the main
// menu's pages, tips, the guide's tasks) opened and closed, drags of the pet and its right-click menu, with the
// about box asked for now and then and clicked once, a second after it showed, as its user does. At each click
// the test writes down what stood under the button and who held the pointer or the keyboard, so that a click that
// did not take says what took it.
//
// HL_ABOUT_LOAD_MINUTES=<n> runs the load for n minutes, and HL_ABOUT_PROBE=1 the box in each of the moments
// around it that could take its click (a page, the pet's menu, a tip, a bath, a guide task, boxes back to back),
// three times each; both by hand, the suite leaves them out.
#include "platform/PetWindowNames.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "testsupport/DesktopSession.h"

#include "client/tests/assembled/HearthlingWebSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr unsigned kAboutCommand = 40046;
const QSize kAboutSize(331, 174);
const QPoint kAboutOk(250 + 31, 134 + 10);
constexpr int kBoxWaitMs = 60000;
constexpr int kCloseWaitMs = 10000;
constexpr int kLateWaitMs = 60000;
constexpr const char* kMenuTitle = "翻滚仔-菜单";
const QPoint kMenuCloseButton(350 + 8, 6 + 8);

/// What stood at a point of the screen at one moment, and who held the pointer and the keyboard.
struct ClickScene
{
    std::vector<std::string> underPoint; ///< the window taking the pointer there, from the top-level down
    std::vector<std::string> covering;   ///< viewable top-level windows over the point, topmost first
    bool pointerGrabbed = false;
    bool keyboardGrabbed = false;
    bool boxViewable = false;
    int boxColours = 0;
    std::string Describe() const
    {
        std::ostringstream out;
        out << "pointer " << (pointerGrabbed ? "GRABBED" : "free") << ", keyboard "
            << (keyboardGrabbed ? "GRABBED" : "free") << ", box " << (boxViewable ? "viewable" : "NOT viewable")
            << " with " << boxColours << " colours; taking the point:";
        for (const std::string& w : underPoint)
            out << " > " << w;
        out << "; top-levels over it:";
        for (const std::string& w : covering)
            out << " | " << w;
        return out.str();
    }
};

class SceneRecorder
{
public:
    explicit SceneRecorder(uitest::ClientXDriver& x) : x_(x), tree_(x.Windows()), display_(tree_.XDisplay()) {}

    ClickScene At(QPoint point, std::optional<Window> box, const QRect& boxRect)
    {
        ClickScene scene;
        const Window root = DefaultRootWindow(display_);
        // Down from the root as the server finds the window a press at the point goes to (input shapes count).
        Window from = root;
        for (int depth = 0; depth < 16; ++depth)
        {
            Window child = 0;
            int cx = 0, cy = 0;
            if (!XTranslateCoordinates(display_, root, from, point.x(), point.y(), &cx, &cy, &child) || child == 0)
                break;
            scene.underPoint.push_back(Name(child));
            from = child;
        }
        std::vector<Window> stack = tree_.Stacking();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if (tree_.Viewable(*it) && tree_.Rect(*it).contains(point))
                scene.covering.push_back(Name(*it));
        // Someone holds a grab when the test's own cannot have it; given back at once.
        const int pointer =
            XGrabPointer(display_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (pointer == GrabSuccess)
            XUngrabPointer(display_, CurrentTime);
        scene.pointerGrabbed = pointer == AlreadyGrabbed || pointer == GrabFrozen;
        const int keyboard = XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess)
            XUngrabKeyboard(display_, CurrentTime);
        scene.keyboardGrabbed = keyboard == AlreadyGrabbed || keyboard == GrabFrozen;
        XSync(display_, False);
        scene.boxViewable = box && tree_.Viewable(*box);
        if (!boxRect.isEmpty())
        {
            const QImage shot = x_.Grab(boxRect);
            std::set<QRgb> colours;
            for (int j = 0; j < shot.height(); ++j)
                for (int i = 0; i < shot.width(); ++i)
                    colours.insert(shot.pixel(i, j));
            scene.boxColours = static_cast<int>(colours.size());
        }
        return scene;
    }

private:
    std::string Name(Window w) const
    {
        std::ostringstream out;
        const QRect r = tree_.Rect(w);
        out << "0x" << std::hex << w << std::dec << " pid " << tree_.Pid(w) << " class '" << tree_.Class(w)
            << "' title '" << tree_.Title(w) << "' " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        return out.str();
    }
    uitest::ClientXDriver& x_;
    hltest::XWindowTree& tree_;
    Display* display_;
};

PetMessage Tip(int n)
{
    PetMessage m;
    m.type = 1;
    std::snprintf(m.title, sizeof m.title, "Tip %d", n);
    std::strncpy(m.body, kTipBody, sizeof m.body - 1);
    m.displayTime = 3000;
    return m;
}

PetMessage Task(int n)
{
    PetMessage m;
    m.type = PetMessage::kGuideTask;
    std::snprintf(m.title, sizeof m.title, "Load %d", n);
    std::strncpy(m.body, "task = { \"Finish('<p>ok</p>')\" }", sizeof m.body - 1);
    return m;
}

/// The by-hand runs' client: logged in to the stand-in server, the jump-link pages served beside it, and the toolkit's
/// own log of the input it takes.
struct ClientWithPages
{
    explicit ClientWithPages(const std::string& name)
        : pages(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))), jump(pages),
          client(Options(server, jump))
    {
    }
    ~ClientWithPages() { std::filesystem::remove_all(pages); }

    AssembledPetServer server;
    std::filesystem::path pages;
    JumpStandin jump;
    AssembledClient client;

private:
    static AssembledClient::Options Options(AssembledPetServer& server, const JumpStandin& jump)
    {
        AssembledClient::Options options;
        options.server = &server;
        options.env["TUMBLEKIN_JUMP_SERVER"] = jump.Origin();
        options.env["QT_LOGGING_RULES"] = "qt.qpa.input.events=true";
        return options;
    }
};

class HearthlingAboutClickTest : public testing::Test
{
protected:
    /// The about box asked for, clicked once on 确 定 a second after it showed; whether that click closed it.
    /// A box that stayed is clicked again so the load goes on; what the test saw is printed either way.
    bool AboutOnce(AssembledClient& client, int n, bool ask = true)
    {
        const int pressesBefore = client.CountInLog("press");
        if (ask && !client.Post(WM_COMMAND, kAboutCommand))
            return false;
        std::optional<Window> box;
        hltest::WaitFor(
            [&]
            {
                box = x.Windows().Find(
                    [&](Window w, const XWindowAttributes& a)
                    {
                        return a.width == kAboutSize.width() && a.height == kAboutSize.height() &&
                               x.Windows().Title(w) == hl::PetWindow::kTitle && x.Windows().Pid(w) == client.Pid();
                    });
                return box.has_value();
            },
            kBoxWaitMs);
        if (!box)
        {
            std::cout << "about " << n << ": never showed\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const QRect rect = x.Windows().Rect(*box);
        const QPoint at = rect.topLeft() + kAboutOk;
        const ClickScene before = scenes.At(at, box, rect);
        const std::size_t logBefore = client.Log().size();
        x.Click(at);
        const bool closed = hltest::WaitFor([&] { return !x.Windows().Viewable(*box); }, kCloseWaitMs);
        const int presses = client.CountInLog("press") - pressesBefore;
        std::cout << "about " << n << ": " << (closed ? "closed" : "STAYED") << " on one click at " << at.x() << ","
                  << at.y() << "; toolkit log lines with 'press': " << presses
                  << "; at the click: " << before.Describe() << "\n";
        if (!closed)
        {
            std::cout << "about " << n << " after the click: " << scenes.At(at, box, rect).Describe() << "\n";
            std::istringstream lines(client.Log().substr(logBefore));
            for (std::string line; std::getline(lines, line);)
                if (line.find("press") != std::string::npos || line.find("release") != std::string::npos)
                    std::cout << "about " << n << " client: " << line << "\n";
            desktop->Screenshot().save(QString("/tmp/about-stayed-%1-%2.png").arg(::getpid()).arg(n));
            // A client starved of the processor may take the click late: that is not a click lost.
            const auto clicked = std::chrono::steady_clock::now();
            if (hltest::WaitFor([&] { return !x.Windows().Viewable(*box); }, kLateWaitMs))
            {
                std::cout << "about " << n << ": went by itself "
                          << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                              clicked)
                                 .count()
                          << " s after the first click was looked at, without a second click\n";
                return false;
            }
            x.Click(at);
            const bool second = hltest::WaitFor([&] { return !x.Windows().Viewable(*box); }, kCloseWaitMs);
            std::cout << "about " << n << ": a second click " << (second ? "closed it" : "did not close it either")
                      << "\n";
        }
        return closed;
    }

    /// A press on the pet, carried a little way and let go.
    void DragPet(std::mt19937& random)
    {
        const std::optional<Window> pet = x.Windows().PetWindow();
        if (!pet)
            return;
        const QPoint grip = x.Windows().OnThePet(*pet);
        if (grip.isNull())
            return;
        const QPoint by(static_cast<int>(random() % 121) - 60, static_cast<int>(random() % 81) - 40);
        x.MoveTo(grip);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        x.Press(true);
        for (int i = 1; i <= 8; ++i)
        {
            x.MoveTo(grip + by * i / 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        x.Press(false);
        x.MoveTo(QPoint(5, 5));
    }

    /// The pet's right-click menu opened, looked at and put away with Escape.
    void MenuOnPet()
    {
        const std::optional<Window> pet = x.Windows().PetWindow();
        if (!pet)
            return;
        const QPoint on = x.Windows().OnThePet(*pet);
        if (on.isNull())
            return;
        x.MoveTo(on);
        XTestFakeButtonEvent(x.Windows().XDisplay(), 3, True, 30);
        XTestFakeButtonEvent(x.Windows().XDisplay(), 3, False, 30);
        XSync(x.Windows().XDisplay(), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        x.Key(XK_Escape);
        x.MoveTo(QPoint(5, 5));
    }

    /// The main menu's close button clicked, when the menu is up.
    void CloseMainMenu()
    {
        const std::optional<Window> menu =
            x.Windows().Find([&](Window w, const XWindowAttributes&) { return x.Windows().Title(w) == kMenuTitle; });
        if (!menu || !x.Windows().Viewable(*menu))
            return;
        x.Click(x.Windows().RootPosition(*menu) + kMenuCloseButton);
        x.MoveTo(QPoint(5, 5));
    }

    /// The desktop the test runs on, started by the test (the by-hand ones start none when left out).
    bool StartDesktop()
    {
        desktop = std::make_unique<hltest::DesktopSession>();
        return desktop->Ready();
    }

    std::unique_ptr<hltest::DesktopSession> desktop;
    uitest::ClientXDriver x;
    SceneRecorder scenes{x};
};

// The about box asked for while the user carries the pet (a command from a page or a program arrives mid-drag):
// the user lets go and clicks 确 定 once, and the box goes.
TEST_F(HearthlingAboutClickTest, TheBoxThatComesWhileThePetIsCarriedTakesItsClick)
{
    if (!StartDesktop())
        GTEST_SKIP() << "needs an X display";
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    const std::optional<QRect> placed = x.WaitForPlacedPetWindow(60000);
    ASSERT_TRUE(placed) << client.Log();
    const std::optional<Window> pet = x.Windows().PetWindow();
    ASSERT_TRUE(pet);

    const QPoint grip = x.Windows().OnThePet(*pet);
    x.MoveTo(grip);
    x.Press(true);
    // The pet follows the pointer: the drag is under way when the command comes.
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            x.MoveTo(grip + QPoint(30, 20));
            x.MoveTo(grip + QPoint(31, 20));
            return x.Windows().Rect(*pet).topLeft() != placed->topLeft();
        },
        20000))
        << "the pet was not carried";
    ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
    ASSERT_TRUE(x.WaitForWindow(kAboutSize, 30000)) << client.Log();
    x.Press(false);
    x.MoveTo(QPoint(5, 5));

    EXPECT_TRUE(x.ClickToClose(kAboutSize, kAboutOk, 20000)) << "the box kept its 确 定 click";
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

// 确 定 acts as soon as the button goes down on it: the box goes while the user still holds the button, so a
// release that goes astray (taken by another window, or lost on a busy desktop) cannot leave it standing. The
// release then lands on what was under the box, and the pet takes commands again.
TEST_F(HearthlingAboutClickTest, TheBoxGoesAtThePressOfItsButton)
{
    if (!StartDesktop())
        GTEST_SKIP() << "needs an X display";
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(x.WaitForPlacedPetWindow(60000)) << client.Log();

    ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
    const std::optional<QRect> box = x.WaitUntilStanding(kAboutSize, 30000);
    ASSERT_TRUE(box) << client.Log();
    x.MoveTo(box->topLeft() + kAboutOk);
    x.Press(true);
    const bool went = hltest::WaitFor([&] { return !x.FindWindow(kAboutSize); }, 20000);
    x.Press(false);
    EXPECT_TRUE(went) << "the box waited for the release of its 确 定";
    x.MoveTo(QPoint(5, 5));

    // Out of the box's loop, the pet answers its window socket and the box comes again.
    ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
    EXPECT_TRUE(x.ClickToClose(kAboutSize, kAboutOk, 30000)) << "the box did not come again or kept its click";
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

TEST_F(HearthlingAboutClickTest, UnderAMixedLoadWithPagesEachAboutBoxClosesOnOneClick)
{
    const char* minutesText = std::getenv("HL_ABOUT_LOAD_MINUTES");
    if (!minutesText)
        GTEST_SKIP() << "a load of some minutes, run by hand with HL_ABOUT_LOAD_MINUTES=<n>";
    const int minutes = std::max(1, std::atoi(minutesText));
    ASSERT_TRUE(StartDesktop());
    ClientWithPages run("hl-about-jump-");
    AssembledPetServer& server = run.server;
    JumpStandin& jump = run.jump;
    AssembledClient& client = run.client;
    ASSERT_FALSE(jump.Origin().empty()) << jump.Log();
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(x.WaitForPlacedPetWindow(60000)) << client.Log();

    const std::string page = "id=2&url=" + jump.Origin();
    const std::vector<std::string> commands = {"id=23&toy=toy&script=ball",
                                               page + "/1000/",
                                               "id=24",
                                               "id=23&toy=Balloon&script=Balloon",
                                               "id=24",
                                               page + "/100/",
                                               "id=23&toy=car&script=car",
                                               "id=24",
                                               "id=23&toy=helicopter&script=helicopter",
                                               "id=24",
                                               page + "/10000/",
                                               "id=23&toy=vase&script=vase",
                                               "id=24",
                                               "id=23&toy=dragonFly",
                                               "id=24",
                                               "id=16&action=clean",
                                               "id=17&pname=load&scriptname=Quor/Customize/YellowAureola&xpos=0"
                                               "&node=DogNode",
                                               "id=18",
                                               "id=23&toy=spiralToy&script=spiralToy",
                                               "id=24",
                                               "id=16&action=doshit",
                                               "id=23&toy=rope&script=rope",
                                               "id=24"};
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    auto nextAbout = std::chrono::seconds(60 + random() % 61);
    int boxes = 0, stayed = 0, step = 0, tips = 0, tasks = 0;
    while (elapsed() < std::chrono::minutes(minutes))
    {
        ASSERT_TRUE(client.Running()) << client.Log();
        if (elapsed() >= nextAbout)
        {
            stayed += !AboutOnce(client, ++boxes);
            nextAbout =
                std::chrono::duration_cast<std::chrono::seconds>(elapsed()) + std::chrono::seconds(60 + random() % 61);
            continue;
        }
        switch (step++ % 8)
        {
        case 0:
        case 2:
        case 4:
            ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/" + commands[(step / 2) % commands.size()]));
            break;
        case 1:
            DragPet(random);
            break;
        case 3:
            MenuOnPet();
            break;
        case 5:
            server.Server().PushMessages({(step / 8) % 2 ? Tip(++tips) : Task(++tasks)});
            break;
        case 6:
            ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/" + commands[(step / 2 + 3) % commands.size()]));
            break;
        case 7:
            CloseMainMenu();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1200 + random() % 600));
    }
    std::cout << "about boxes: " << boxes << ", stayed after one click: " << stayed << " in " << minutes
              << " minutes\n";
    EXPECT_EQ(stayed, 0);
    EXPECT_GT(boxes, 0);
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(60000);
    EXPECT_TRUE(exit.ended) << exit.Describe();
}
} // namespace

namespace
{
/// What stands around the about box as it shows: each case sets it up and asks for the box in its own way.
struct AboutCase
{
    const char* name;
    int kind;
};

class HearthlingAboutCaseTest : public HearthlingAboutClickTest, public testing::WithParamInterface<AboutCase>
{
};

TEST_P(HearthlingAboutCaseTest, TheAboutBoxClosesOnOneClick)
{
    if (!std::getenv("HL_ABOUT_PROBE"))
        GTEST_SKIP() << "run by hand with HL_ABOUT_PROBE=1";
    ASSERT_TRUE(StartDesktop());
    ClientWithPages run("hl-about-case-");
    AssembledPetServer& server = run.server;
    JumpStandin& jump = run.jump;
    AssembledClient& client = run.client;
    ASSERT_FALSE(jump.Origin().empty()) << jump.Log();
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    ASSERT_TRUE(x.WaitForPlacedPetWindow(60000)) << client.Log();
    const std::string page = "tumblekin://doaction/id=2&url=" + jump.Origin() + "/1000/";
    int n = 0;
    for (int round = 0; round < 3; ++round)
    {
        switch (GetParam().kind)
        {
        case 1: // a page asked for just before the box, in the same turn
            ASSERT_TRUE(client.PostUrl(page));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            break;
        case 2: // the page loaded and shown, then the box
            ASSERT_TRUE(client.PostUrl(page));
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            break;
        case 3: // the pet's menu open as the box is asked for
        {
            const std::optional<Window> pet = x.Windows().PetWindow();
            ASSERT_TRUE(pet);
            x.MoveTo(x.Windows().OnThePet(*pet));
            XTestFakeButtonEvent(x.Windows().XDisplay(), 3, True, 30);
            XTestFakeButtonEvent(x.Windows().XDisplay(), 3, False, 30);
            XSync(x.Windows().XDisplay(), False);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            x.Key(XK_Escape);
            break;
        }
        case 4: // a tip sliding in as the box shows
            server.Server().PushMessages({Tip(round)});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            break;
        case 5: // a bath under way
            ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
            std::this_thread::sleep_for(std::chrono::seconds(3));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            break;
        case 6: // a guide task arriving with the box
            server.Server().PushMessages({Task(round)});
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            break;
        case 7: // the box again right after the last one closed
            break;
        case 9: // in a bath, the pet pressed on and rubbed as the box (the bath's refusal) comes
        {
            if (round == 0)
            {
                ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
                std::this_thread::sleep_for(std::chrono::seconds(4));
            }
            const std::optional<Window> pet = x.Windows().PetWindow();
            ASSERT_TRUE(pet);
            const QPoint grip = x.Windows().OnThePet(*pet);
            x.MoveTo(grip);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            x.Press(true);
            x.MoveTo(grip + QPoint(20, 10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            ASSERT_TRUE(x.WaitForWindow(kAboutSize, 30000));
            x.MoveTo(grip + QPoint(30, 10));
            x.Press(false);
            x.MoveTo(QPoint(5, 5));
            break;
        }
        case 8: // the pet carried to the screen's bottom right corner, where a tip comes up with the box
        {
            const std::optional<Window> pet = x.Windows().PetWindow();
            ASSERT_TRUE(pet);
            const QRect was = x.Windows().Rect(*pet);
            const QPoint grip = x.Windows().OnThePet(*pet);
            const QPoint to(1920 - was.width() - 20, 1080 - was.height() - 10);
            x.MoveTo(grip);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            x.Press(true);
            hltest::WaitFor(
                [&]
                {
                    x.MoveTo(grip + (to - was.topLeft()) + QPoint(1, 0));
                    x.MoveTo(grip + (to - was.topLeft()));
                    return (x.Windows().Rect(*pet).topLeft() - to).manhattanLength() < 4;
                },
                15000);
            x.Press(false);
            x.MoveTo(QPoint(5, 5));
            // In a bath the window manager stands the box over the pet, where the tip comes up.
            ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=16&action=clean"));
            std::this_thread::sleep_for(std::chrono::seconds(3));
            server.Server().PushMessages({Tip(round)});
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * round));
            ASSERT_TRUE(client.Post(WM_COMMAND, kAboutCommand));
            break;
        }
        }
        EXPECT_TRUE(AboutOnce(client, ++n, GetParam().kind == 7));
        if (GetParam().kind == 7)
            EXPECT_TRUE(AboutOnce(client, ++n, true));
        CloseMainMenu();
    }
    ASSERT_TRUE(client.Close());
    client.WaitForExit(60000);
}

INSTANTIATE_TEST_SUITE_P(Cases, HearthlingAboutCaseTest,
                         testing::Values(AboutCase{"PageSameTurn", 1}, AboutCase{"PageShown", 2},
                                         AboutCase{"PetMenuOpen", 3}, AboutCase{"TipSliding", 4}, AboutCase{"Bath", 5},
                                         AboutCase{"GuideTask", 6}, AboutCase{"BackToBack", 7},
                                         AboutCase{"TipByThePetInTheCorner", 8}, AboutCase{"PetRubbedInABath", 9}),
                         [](const testing::TestParamInfo<AboutCase>& info) { return std::string(info.param.name); });
} // namespace
