// The particle editor on the assembled client, as its user goes on a desktop with a window manager: the editor
// opened by its URL command, the halo's script file and template chosen with the keyboard, its emission switched
// on and a negative minimum time to live typed into emitter 0, Save All, the halo shown by URL (action 17), and
// the client started again on the same install. What the user is shown is read back through the X clipboard
// (Ctrl+C in the focused list or field), what the pet window shows from its pixels. On a small screen of its own,
// each template of that file (one with a 50-character name added) is picked in turn and the editor's frame must
// stay on the screen.
#include "testsupport/AssembledClient.h"
#include "testsupport/DesktopSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "client/tests/assembled/HaloLook.h"
#include "testsupport/ClientXDriver.h"

#include <X11/keysym.h>

namespace
{
const char* const kEditorTitle = "粒子编辑";
const char* const kScriptName = "quor_glow.particle";
const char* const kScript = assembled::kHaloScript;
const char* const kHalo = assembled::kHaloTemplate;
using assembled::kShowHalo;
using assembled::kStillPet;
constexpr int kWaitMs = 30000;

/// Keys through the X server (XTEST) to the window with the keyboard focus, and the text the client copies to the
/// clipboard (CLIPBOARD), read as any other program on the desktop reads it.
class Keyboard
{
public:
    Keyboard() : display_(XOpenDisplay(nullptr))
    {
        if (display_)
            window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    }
    ~Keyboard()
    {
        if (!display_)
            return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool Ready() const { return display_ != nullptr; }

    /// One key, with Control held when `control`, with Shift when `shift`.
    void Press(KeySym symbol, bool control = false, bool shift = false)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (control)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), True, 0);
        if (shift)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), True, 0);
        XTestFakeKeyEvent(display_, code, True, 10);
        XTestFakeKeyEvent(display_, code, False, 10);
        if (shift)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), False, 0);
        if (control)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), False, 0);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    void Tab(int times)
    {
        for (int i = 0; i < times; ++i)
            Press(XK_Tab);
    }

    /// Types a number: digits, a sign and a decimal point.
    void TypeNumber(const std::string& number)
    {
        for (char c : number)
            Press(c == '-' ? XK_minus : c == '.' ? XK_period : XK_0 + (c - '0'));
    }

    /// Ctrl+A and Ctrl+C in the focused control, and the text it put on the clipboard; none when it put nothing
    /// there within the time (a control that copies nothing, such as a button).
    std::optional<std::string> Copy(int timeoutMs = 10000)
    {
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        // The clipboard is ours until the client takes it with its copy: an old text is never read as new.
        XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
        XSync(display_, False);
        Press(XK_a, true);
        Press(XK_c, true);
        if (!hltest::WaitFor([&] { return XGetSelectionOwner(display_, clipboard) != window_; }, timeoutMs))
            return std::nullopt;
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        const Atom into = XInternAtom(display_, "HL_EDITOR_TEST_COPY", False);
        XDeleteProperty(display_, window_, into);
        XConvertSelection(display_, clipboard, utf8, into, window_, CurrentTime);
        XFlush(display_);
        std::optional<std::string> text;
        bool answered = false;
        hltest::WaitFor(
            [&]
            {
                XEvent event;
                while (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event))
                {
                    answered = true;
                    if (event.xselection.property == 0)
                        return true;
                    Atom type = 0;
                    int format = 0;
                    unsigned long count = 0, left = 0;
                    unsigned char* data = nullptr;
                    if (XGetWindowProperty(display_, window_, into, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                                           &count, &left, &data) == Success &&
                        data)
                    {
                        text = std::string(reinterpret_cast<const char*>(data), count);
                        XFree(data);
                    }
                }
                return answered;
            },
            timeoutMs);
        return text;
    }

    /// Moves through a list with the arrow keys from its top until the entry the clipboard shows is `entry`, and
    /// selects it (Space selects the current entry, which Home alone does not when it is current already).
    /// Whether it was found; the entries seen are told in `seen`.
    bool ChooseInList(const std::string& entry, std::string& seen)
    {
        Press(XK_Home);
        std::optional<std::string> last;
        for (int step = 0; step < 60; ++step)
        {
            const std::optional<std::string> shown = Copy();
            seen += "[" + shown.value_or("nothing copied") + "] ";
            if (!shown || shown == last)
                return false;
            if (*shown == entry)
            {
                Press(XK_space);
                return true;
            }
            last = shown;
            Press(XK_Down);
        }
        return false;
    }

private:
    Display* display_;
    Window window_ = 0;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The text of the named template's block in a particle script, up to the next template.
std::string TemplateBlock(const std::string& script, const std::string& name)
{
    const std::string::size_type at = script.find("particle_system " + name);
    if (at == std::string::npos)
        return std::string();
    return script.substr(at, script.find("particle_system ", at + 1) - at);
}

/// Opens the editor by its URL command and gives it the keyboard as a user does: the window manager gives it to the
/// new window, or a click on its title bar where it did not. The editor's window; none when it did not open or
/// take the keys within the time.
std::optional<Window> OpenEditor(AssembledClient& client, uitest::ClientXDriver& x)
{
    if (!client.PostUrl("tumblekin://doaction/id=16&action=edit"))
        return std::nullopt;
    const std::optional<Window> editor = x.Windows().WaitForTitle(kEditorTitle, kWaitMs);
    if (!editor)
        return std::nullopt;
    hltest::WaitUntilStill([&] { return x.Windows().FrameRect(*editor); }, kWaitMs, 2, 200,
                           [](const QRect& frame) { return !frame.isEmpty(); });
    if (x.Windows().Active() != *editor)
    {
        const QRect frame = x.Windows().FrameRect(*editor), inner = x.Windows().Rect(*editor);
        x.Click(QPoint(inner.center().x(), (frame.top() + inner.top()) / 2));
    }
    if (!hltest::WaitFor([&] { return x.Windows().Active() == *editor; }, kWaitMs))
        return std::nullopt;
    return editor;
}

class HearthlingParticleEditorTest : public testing::Test
{
protected:
    static constexpr int kEnoughHalo = 40;
    hltest::DesktopSession desktop_;
};

// The user's road that ended the client at every start: MinTimeToLive -1 on emitter 0 of the yellow halo, Save
// All, the halo shown. The editor refuses the value (the field shows the emitter's own again), the halo shows with
// the emission rate the user gave it, the saved script holds that rate and no negative time to live, and the
// client started again on the same install shows the halo again and closes cleanly.
TEST_F(HearthlingParticleEditorTest, ANegativeMinimumTimeToLiveIsRefusedAndTheSavedHaloShowsAfterARestart)
{
    ASSERT_TRUE(desktop_.Ready()) << "no desktop";
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    client.AddScript("zz_still_pet.lua", kStillPet);
    const std::filesystem::path script = client.Root() / kScript;
    const std::string original = ReadFile(script);
    ASSERT_NE(TemplateBlock(original, kHalo).find("emission_rate\t0"), std::string::npos)
        << "the halo's emitter no longer starts without emission";

    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow(60000)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", kWaitMs)) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    assembled::PetWindowPixels pet;
    ASSERT_TRUE(pet.Find(kWaitMs)) << "no pet window";
    const auto before = pet.Settled(kWaitMs);
    ASSERT_TRUE(before.has_value()) << "the pet window did not settle";
    const int atRest = assembled::HaloPixels(*before);
    ASSERT_LT(atRest, kEnoughHalo) << "golden pixels before any halo";

    uitest::ClientXDriver x;
    Keyboard keys;
    ASSERT_TRUE(x.Ready() && keys.Ready());
    ASSERT_TRUE(OpenEditor(client, x).has_value()) << "the editor did not open or has no keys\n" << client.Log();

    // The editor's keyboard starts in the script-file list; the template list is next.
    std::string seen;
    ASSERT_TRUE(keys.ChooseInList(kScriptName, seen)) << "script files: " << seen;
    keys.Tab(1);
    seen.clear();
    ASSERT_TRUE(keys.ChooseInList(kHalo, seen)) << "templates: " << seen;

    // From the template list on: Save All, Quota, Width, Height, the three flags and the renderer, Interval,
    // Unvisible, the emitter index and its trigger, then Angle; the three colours and the direction before the
    // emission rate; the position, velocity, time to live, duration, repeat delay, velocity's and time to live's
    // maximum before the minimum time to live.
    keys.Tab(13);
    EXPECT_EQ(keys.Copy(), std::optional<std::string>("5.000000")) << "not the halo emitter's angle";
    keys.Tab(7);
    ASSERT_EQ(keys.Copy(), std::optional<std::string>("0.000000")) << "not the emission rate";
    keys.TypeNumber("100");
    keys.Tab(11);
    ASSERT_EQ(keys.Copy(), std::optional<std::string>("1.200000")) << "not the minimum time to live";
    keys.TypeNumber("-1");
    EXPECT_EQ(keys.Copy(), std::optional<std::string>("-1"));

    // On to Save All the long way round (back past the emitter's trigger would show the emitter again and drop
    // what was typed): the rest of the emitter (two durations, two repeat delays, the ring's two inner sizes), the
    // affector's index, trigger and four fader rows, the test actions' list, edits and button, "确定", the script
    // list and the template list.
    keys.Tab(19);
    ASSERT_EQ(keys.Copy(), std::optional<std::string>(kHalo)) << "not back in the template list";
    keys.Tab(1);
    keys.Press(XK_space);
    ASSERT_TRUE(hltest::WaitFor([&] { return ReadFile(script) != original; }, kWaitMs))
        << "Save All did not write " << kScriptName << "\n"
        << client.Log();

    // The refusal as the user sees it: the minimum time to live shows the emitter's own again (reached back the
    // way round, not past the emitter's trigger, which would show the emitter anew whatever Save All did).
    for (int i = 0; i < 20; ++i)
        keys.Press(XK_Tab, false, true);
    EXPECT_EQ(keys.Copy(), std::optional<std::string>("1.200000")) << "the field keeps a value that was not taken";

    const std::string saved = ReadFile(script);
    const std::string block = TemplateBlock(saved, kHalo);
    EXPECT_TRUE(std::regex_search(block, std::regex("emission_rate[ \t]+100\\b"))) << "the rate typed is not saved\n"
                                                                                   << block;
    const std::regex negativeLifetime("time_to_live(_min|_max)?[ \t]+-");
    EXPECT_FALSE(std::regex_search(saved, negativeLifetime)) << saved;

    ASSERT_TRUE(client.PostUrl(kShowHalo));
    const int shown = assembled::MostHaloPixels(pet, kEnoughHalo, kWaitMs);
    ASSERT_TRUE(client.Running()) << "the client ended on the halo\n" << client.Log();
    EXPECT_GE(shown, kEnoughHalo) << "the halo does not show; " << atRest << " golden pixels at rest";

    ASSERT_TRUE(client.Close());
    AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();

    // The next start reads the saved script.
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow(60000)) << "the client ended at its next start\n" << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", kWaitMs)) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    assembled::PetWindowPixels petAgain;
    ASSERT_TRUE(petAgain.Find(kWaitMs)) << "no pet window after the restart";
    // Offline, the window keeps the engine's first size once it has a settings file: it is looked at where it stands.
    const auto placed = hltest::WaitUntilStill(
        [&]
        {
            const auto frame = petAgain.Grab();
            return frame ? QSize(frame->width, frame->height) : QSize();
        },
        kWaitMs, 5, 200, [](const QSize& size) { return !size.isEmpty(); });
    ASSERT_TRUE(placed.has_value()) << "the pet window did not stand still after the restart";
    const auto rested = petAgain.Grab();
    ASSERT_TRUE(rested.has_value());
    ASSERT_LT(assembled::HaloPixels(*rested), kEnoughHalo) << "golden pixels before the halo after the restart";
    ASSERT_TRUE(client.PostUrl(kShowHalo));
    const int again = assembled::MostHaloPixels(petAgain, kEnoughHalo, kWaitMs);
    ASSERT_TRUE(client.Running()) << "the client ended on the saved halo\n" << client.Log();
    EXPECT_GE(again, kEnoughHalo) << "the saved halo does not show after the restart\n" << block << client.Log();
    std::cout << "golden halo pixels in the pet window: " << atRest << " at rest, " << shown << " after Save All, "
              << again << " after the restart" << std::endl;
    EXPECT_EQ(client.CountInLog("Particle value held back"), 0) << client.Log();
    ASSERT_TRUE(client.Close());
    exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

/// The editor on a small screen of its own: 1280 x 800, with a window manager.
class HearthlingParticleEditorScreenTest : public testing::Test
{
protected:
    static constexpr QSize kScreen{1280, 800};
    hltest::DesktopSession desktop_{kScreen};
};

// Every template of the halo's script file picked in turn, as a user picks it with the keyboard: the editor, which
// opens wholly on the screen, stays wholly on it, its close button included, whatever the template's values and
// names ask of its fields. The last has a 50-character name, wider with the fields than the screen: the name is
// cut in its field rather than the editor pushed past the screen's edge.
TEST_F(HearthlingParticleEditorScreenTest, TheEditorStaysOnTheScreenWithEachTemplatePicked)
{
    ASSERT_TRUE(desktop_.Ready()) << "no desktop of its own";
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const std::string longName = "Quor/Customize/" + std::string(35, 'W');
    client.WriteFile(kScript, ReadFile(client.Root() / kScript) + "\nparticle_system " + longName +
                                  "\n{\n\tquota\t10\n\tmaterial\tQuor/Customize/Halo\n\temitter Point\n\t{\n"
                                  "\t\temission_rate\t0\n\t}\n}\n");
    std::vector<std::string> templates;
    const std::string script = ReadFile(client.Root() / kScript);
    const std::regex declared("particle_system[ \t]+(\\S+)");
    for (auto at = std::sregex_iterator(script.begin(), script.end(), declared); at != std::sregex_iterator(); ++at)
        templates.push_back((*at)[1]);
    ASSERT_GE(templates.size(), 2u) << script;
    ASSERT_EQ(templates.back(), longName);
    ASSERT_EQ(longName.size(), 50u);

    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow(60000)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("the pet's first frame is on screen", kWaitMs)) << client.Log();
    uitest::ClientXDriver x;
    Keyboard keys;
    ASSERT_TRUE(x.Ready() && keys.Ready());
    const std::optional<Window> editor = OpenEditor(client, x);
    ASSERT_TRUE(editor.has_value()) << "the editor did not open or has no keys\n" << client.Log();
    const QRect screen(QPoint(0, 0), kScreen);
    // Where the editor stands once the window manager carried out what the client last asked of it.
    const auto standing = [&]
    {
        return hltest::WaitUntilStill([&] { return x.Windows().FrameRect(*editor); }, kWaitMs, 4, 150,
                                      [](const QRect& frame) { return !frame.isEmpty(); })
            .value_or(QRect());
    };
    const QRect opened = standing();
    ASSERT_TRUE(screen.contains(opened)) << "opened at " << opened.x() << "," << opened.y() << " " << opened.width()
                                         << "x" << opened.height();

    std::string seen;
    ASSERT_TRUE(keys.ChooseInList(kScriptName, seen)) << "script files: " << seen;
    keys.Tab(1);
    for (const std::string& name : templates)
    {
        seen.clear();
        ASSERT_TRUE(keys.ChooseInList(name, seen)) << "templates: " << seen;
        // The copy is answered after the pick was taken: the template is shown by then.
        ASSERT_EQ(keys.Copy(), std::optional<std::string>(name));
        const QRect frame = standing();
        std::cout << name << ": the editor stands at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                  << frame.height() << std::endl;
        EXPECT_TRUE(screen.contains(frame))
            << name << " puts the editor at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << " on a " << kScreen.width() << "x" << kScreen.height() << " screen";
    }
    EXPECT_TRUE(client.Running()) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace
