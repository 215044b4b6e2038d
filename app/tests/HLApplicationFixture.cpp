/*
 * Prepares the HLApplication tests once per suite, and only when DISPLAY is set: it writes a
 * temporary install root, creates a QApplication and starts openbox if no window manager is found.
 * Each test then runs in the root's Binaries folder, and the folder it came from is restored
 * afterwards. TearDownTestSuite ends any manager the suite started and removes the root.
 */
#include "app/tests/HLApplicationFixture.h"

#include "app/tests/TestInstallRoot.h"
#include "platform/desktop/X11Session.h"
#include "testsupport/EndChild.h"
#include "testsupport/Wait.h"

#include <QApplication>

#include <X11/Xlib.h>

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace hltest
{
// Empty until SetUpTestSuite runs with a display; TearDownTestSuite relies on that.
std::filesystem::path HLApplicationFixture::root_;

namespace
{
// Set only when this suite spawned the manager; 0 otherwise, so TearDownTestSuite ends nothing it
// did not start.
pid_t windowManager = 0;

/// Whether a live window manager runs; the test display outlives the managers earlier tests started and
/// killed, and their root properties stay behind.
bool WindowManagerRuns()
{
    // Each call opens its own connection, so WaitFor can poll this function repeatedly.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool found = X11Session::WindowManagerRuns(display);
    XCloseDisplay(display);
    return found;
}
} // namespace

void HLApplicationFixture::SetUpTestSuite()
{
    if (!std::getenv("DISPLAY"))
        return;
    char pattern[] = "/tmp/hl-scene-XXXXXX";
    root_ = mkdtemp(pattern);
    WriteTestInstallRoot(root_, {"RenderSystem_GL", "Codec_STBI"});

    // These are static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "scene_app_tests";
    static char* argv[] = {name, nullptr};
    // One QApplication serves every suite in the process.
    if (!qApp)
        new QApplication(argc, argv);

    if (!WindowManagerRuns())
    {
        char program[] = "openbox";
        char option[] = "--sm-disable";
        char* args[] = {program, option, nullptr};
        // Waits up to 5000 for the manager to show up; a failed spawn leaves windowManager at 0.
        if (posix_spawnp(&windowManager, program, nullptr, nullptr, args, environ) == 0)
            WaitFor(WindowManagerRuns, 5000);
        else
            windowManager = 0;
    }
}

void HLApplicationFixture::TearDownTestSuite()
{
    if (windowManager)
    {
        hltest::EndChild(windowManager);
        windowManager = 0;
    }
    if (!root_.empty())
        std::filesystem::remove_all(root_);
}

void HLApplicationFixture::SetUp()
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(root_ / "Binaries");
}

void HLApplicationFixture::TearDown()
{
    // This stays empty when SetUp skipped before saving a directory.
    if (!previousDirectory_.empty())
        std::filesystem::current_path(previousDirectory_);
}

void HLApplicationFixture::WritePlugins(const std::vector<std::string>& plugins)
{
    WriteTestPlugins(root_, plugins);
}
} // namespace hltest
