#include "app/settings/CSystemSetting.h"
#include "platform/MD5.h"
#include "platform/PetWindowNames.h"
#include "platform/WindowMessage.h"
#include "platform/tetherline/standin/PetServerStandin.h"
#include "platform/tetherline/standin/StandinCertificate.h"
#include "testsupport/BuildOutputs.h"
#include "testsupport/DesktopSession.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QImage>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// posix_spawn hands this to the child, so the variables set with setenv in StartClient reach the
// client.
extern char** environ;

namespace
{
const char* const kPetClass = hl::PetWindow::kClassName;
constexpr unsigned kWmClose = 0x0010;

std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}

using hltest::WaitFor;

/// Whether the keyboard goes to a window whose middle is inside `rect` on the screen (the dialog or a field of
/// it): the window manager hands the focus over a moment after the click, and keys typed before go elsewhere.
bool FocusInside(const QRect& rect)
{
    // Each call opens and closes its own display connection, so WaitFor can poll it repeatedly.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    bool inside = false;
    XWindowAttributes a;
    // None or PointerRoot names no particular window, so the result stays false.
    if (focus != None && focus != PointerRoot && XGetWindowAttributes(display, focus, &a))
    {
        int x = 0, y = 0;
        Window child;
        // The focus window's origin in root coordinates plus half its size gives its middle; for
        // example, a 200 x 20 window at (100, 150) has its middle at (200, 160), which must lie in
        // `rect`.
        XTranslateCoordinates(display, focus, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        inside = rect.contains(QPoint(x + a.width / 2, y + a.height / 2));
    }
    XCloseDisplay(display);
    return inside;
}

} // namespace

/// The assembled client on an X desktop with a window manager and a compositor, online against the
/// stand-in pet server.
class HearthlingDesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* dist = std::getenv("HL_DIST_DIR");
        if (!desktop.Ready())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (!dist)
            HL_SKIP_UNBUILT() << "needs the laid-out install root (HL_DIST_DIR)";
        binaries = std::string(dist) + "/Binaries";
        if (access((binaries + "/Hearthling").c_str(), X_OK) != 0)
            HL_SKIP_UNBUILT() << "no client in " << binaries;
        std::ifstream marker(binaries + "/launch-marker.txt");
        std::getline(marker, launchMarker);

        PetServerStandin::Options options;
        options.certFile = certificate.CertFile();
        options.keyFile = certificate.KeyFile();
        // The password is held as the hex MD5 of the hex MD5, the form the test later expects from
        // LastDigest.
        options.accounts = {{"husky", Md5Hex(Md5Hex("secret")), 42, "Snow", false}};
        options.pushPetOnRegister = true;
        server = std::make_unique<PetServerStandin>(options);
        server->Start();
        // The client receives this path through its SETTING: argument, and the test reloads it
        // with CSystemSetting to see what the client saved.
        configPath = folder.Path() + "/hearthling.cfg";
    }

    void TearDown() override
    {
        if (HasFailure())
        {
            std::ifstream log(folder.Path() + "/client.log");
            std::cerr << "client log:\n" << log.rdbuf() << "\n";
        }
        // client is above zero only while a spawned client has not been reaped by Ended; waitpid
        // after SIGKILL reaps it so no zombie remains.
        if (client > 0)
        {
            kill(client, SIGKILL);
            waitpid(client, nullptr, 0);
        }
        server.reset();
    }

    void StartClient()
    {
        setenv("TUMBLEKIN_RUNTIME_DIR", (folder.Path() + "/run").c_str(), 1);
        setenv("TUMBLEKIN_NET_CA_FILE", certificate.CertFile().c_str(), 1);
        setenv("TUMBLEKIN_JUMP_SERVER", "http://127.0.0.1:1", 1);
        setenv("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str(), 1);
        const std::string setting = "SETTING:" + configPath;
        const std::string port = "PORT:" + std::to_string(server->Port());
        const std::string program = binaries + "/Hearthling";
        std::vector<std::string> args = {program, launchMarker, setting, "IP:127.0.0.1", port};
        std::vector<char*> argv;
        // argv points into the strings held by args, which must stay alive until posix_spawn has
        // run.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = folder.Path() + "/client.log";
        // The client's descriptor 1 goes to client.log and 2 is duplicated onto it, so both
        // streams land in the log; the client starts in the Binaries folder.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, binaries.c_str());
        ASSERT_EQ(posix_spawn(&client, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    /// The client's exit status once it has ended, waiting up to `ms`.
    std::optional<int> Ended(int ms)
    {
        int status = 0;
        bool ended = false;
        // Once waitpid has reaped the child, `ended` stays true, so later polls never call waitpid
        // again on a pid that is already gone.
        WaitFor([&] { return ended = ended || waitpid(client, &status, WNOHANG) == client; }, ms);
        if (!ended)
            return std::nullopt;
        // Clearing the pid keeps TearDown from signalling a process that has already been reaped.
        client = 0;
        // A client ended by a signal reports -1 instead of an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    hltest::DesktopSession desktop;
    hltest::TempFolder folder;
    StandinCertificate certificate;
    std::unique_ptr<PetServerStandin> server;
    std::string binaries, launchMarker, configPath;
    pid_t client = 0;
};

TEST_F(HearthlingDesktopTest, OnlineStartShowsTheLoginDialogAndTheExitDialogKeepsItsChoice)
{
    StartClient();
    uitest::ClientXDriver x;
    std::optional<QRect> login;
    // The login dialog is recognised only by its 331 x 234 size.
    ASSERT_TRUE(WaitFor([&] { return (login = x.FindWindow(QSize(331, 234))).has_value(); }, 60000))
        << "no login dialog";
    ASSERT_TRUE(x.FindPetWindow()) << "the pet window is up";
    if (const char* shots = std::getenv("HL_SCREENSHOT_DIR"))
    {
        usleep(1500000); // the compositor's next paint
        desktop.Screenshot().save(QString("%1/dialogs-client-login.png").arg(shots));
    }

    // Typed in and sent with Enter, in the dialog itself, once it has the keyboard.
    x.Click(login->topLeft() + QPoint(81 + 70, 117 + 12));
    // Keys typed before the window manager moves the focus would go elsewhere, so typing waits for
    // it.
    ASSERT_TRUE(WaitFor([&] { return FocusInside(*login); }, 10000)) << "the click gave the dialog no keyboard";
    x.Type("husky");
    x.Click(login->topLeft() + QPoint(81 + 70, 148 + 12));
    x.Type("secret");
    x.Key(XK_Return);
    // The login dialog closing is what shows the login was accepted.
    ASSERT_TRUE(WaitFor([&] { return !x.FindWindow(QSize(331, 234)); }, 30000)) << "the dialog stays after login";
    EXPECT_EQ(server->Logins(), 1);
    EXPECT_EQ(server->LastDigest(), Md5Hex(Md5Hex("secret")));
    ASSERT_TRUE(x.FindPetWindow()) << "the pet after login";
    {
        // The block ends the first reader before the config is read again after exit.
        CSystemSetting saved(folder.Path());
        ASSERT_EQ(saved.LoadConfigFile(configPath), 0) << "the account is saved after login";
        EXPECT_EQ(saved.currentAccount.name, "husky");
    }

    // WM_CLOSE from outside asks first; "do not ask again" and OK close the client and keep the choice.
    hl::WindowMessage close;
    close.message = kWmClose;
    // The close is posted to the pet window by its class name, as from another program.
    ASSERT_TRUE(hl::PostWindowMessage(kPetClass, close));
    std::optional<QRect> exit;
    // The exit dialog is recognised by its 330 x 173 size.
    ASSERT_TRUE(WaitFor([&] { return (exit = x.FindWindow(QSize(330, 173))).has_value(); }, 30000)) << "no exit dialog";
    if (const char* shots = std::getenv("HL_SCREENSHOT_DIR"))
    {
        usleep(1500000);
        desktop.Screenshot().save(QString("%1/dialogs-client-exit.png").arg(shots));
    }
    // The box is clicked first because the second click closes the dialog.
    x.Click(exit->topLeft() + QPoint(83 + 6, 86 + 8));
    x.Click(exit->topLeft() + QPoint(73 + 31, 135 + 10));
    const std::optional<int> status = Ended(60000);
    ASSERT_TRUE(status.has_value()) << "the client did not end";
    EXPECT_EQ(*status, 0) << "a logged-in close ends cleanly";
    CSystemSetting saved(folder.Path());
    ASSERT_EQ(saved.LoadConfigFile(configPath), 0);
    EXPECT_TRUE(saved.skipExitDialog);
}
