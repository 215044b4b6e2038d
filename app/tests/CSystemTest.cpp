/*
 * Tests the system facade: parsing four-part version text, the update check against a local HTTP
 * server whose reply decides whether an update is needed, the work directory taken from the
 * install path, and the main window hooks through which exit and login-failed requests are posted
 * and the window and taskbar rectangles are measured. The screen, work area and window are
 * supplied as callbacks, so no real display is needed.
 */
#include "app/system/CSystem.h"
#include "app/tests/support/LocalHttpServer.h"

#include "platform/PetWindowNames.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

namespace
{
// Each part is read as atoi reads it: non-digits give 0, trailing text is ignored, and extra parts
// are skipped; with fewer than four parts the call fails and the outputs keep their 9s.
TEST(CSystemTest, ReadsFourPartsLikeAtoi)
{
    struct Case
    {
        const char* text;
        bool ok;
        int a, b, c, d;
    };
    const Case cases[] = {
        {"1.0.3.1", true, 1, 0, 3, 1}, {"1.x.3.1", true, 1, 0, 3, 1}, {"2.10.0.7beta", true, 2, 10, 0, 7},
        {"1.0.3", false, 9, 9, 9, 9},  {"", false, 9, 9, 9, 9},       {"1.2.3.4.5", true, 1, 2, 3, 4},
    };
    for (const Case& c : cases)
    {
        int v[4] = {9, 9, 9, 9};
        EXPECT_EQ(SplitVersionText(c.text, &v[0], &v[1], &v[2], &v[3]), c.ok) << c.text;
        EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{c.a, c.b, c.c, c.d})) << c.text;
    }
}

/// The JSON object begun in `start`, closed with blanks before its brace so that it is `size` bytes long.
std::string Padded(const std::string& start, std::size_t size)
{
    // Adds size - start.size() - 1 blanks and the closing brace, so the result is exactly `size`
    // bytes; size must be larger than start.
    return start + std::string(size - start.size() - 1, ' ') + "}";
}

class CSystemUpdateCheckTest : public ::testing::Test
{
protected:
    CSystemUpdateCheckTest() : scoped_(MakeServices()) {}
    hl::Services MakeServices()
    {
        hl::Services s = hl::Services::current();
        // 600 * 60 + 59 is 36059 seconds; the request path's last part, 600, is the whole minutes
        // of this time.
        clock_.setUnixTime(600 * 60 + 59);
        s.clock = &clock_;
        return s;
    }
    hl::ManualClock clock_;
    hl::ScopedServices scoped_;
};

TEST_F(CSystemUpdateCheckTest, ComparesTheServerVersionWithOurOwn)
{
    struct Case
    {
        std::string body;
        bool needUpdate;
        bool checkOk;
    };
    // The build's own version is 1.0.3.0.
    const Case cases[] = {
        {R"({"forceToUpdate":"1.0.3.1"})", true, true},
        {R"({"forceToUpdate":"1.0.3.0"})", false, true},
        {R"({"forceToUpdate":"1.1.0.0"})", true, true},
        {R"({"forceToUpdate":"0.9.9.9"})", false, true},
        {R"({"forceToUpdate":"1.0.4"})", false, true}, // two dots only: nothing changes
        {R"({"other":"1.0.3.1"})", false, false},
        {"<html>not json</html>", false, false},
        {"", false, false},
        // The answer is read up to 1024 bytes: one that ends there is whole, one byte more cuts its end off.
        {Padded(R"({"forceToUpdate":"1.0.3.1")", 1024), true, true},
        {Padded(R"({"forceToUpdate":"1.0.3.1")", 1025), false, false},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh server and system, so every check makes its own single request,
        // whose line is asserted.
        LocalHttpServer server(c.body);
        CSystem system("/install/root/Binaries", server.url());
        EXPECT_EQ(system.GetVersionString(), "1.0.3.0");
        EXPECT_EQ(system.IsUpdateNeeded(), c.needUpdate) << c.body;
        EXPECT_EQ(system.IsUpdateCheckOk(), c.checkOk) << c.body;
        EXPECT_EQ(server.lastRequestLine(), "GET /93500/600 HTTP/1.1") << c.body;
    }
}

TEST_F(CSystemUpdateCheckTest, ServerDownIsAFailedCheckNotACrash)
{
    // The server is created and destroyed only to get a port that is no longer listening, so the
    // connection is refused.
    int port = 0;
    {
        LocalHttpServer gone("");
        port = std::stoi(gone.url().substr(gone.url().rfind(':') + 1));
    }
    CSystem system("/a/Binaries", "http://127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(system.IsUpdateNeeded());
    EXPECT_FALSE(system.IsUpdateCheckOk());
}

TEST_F(CSystemUpdateCheckTest, WorkDirectoryIsTheParentOfTheCurrentDirectory)
{
    LocalHttpServer server("{}");
    EXPECT_EQ(CSystem("/install/root/Binaries", server.url()).GetWorkDirectory(), "/install/root");
    // A path with no parent part gives an empty work directory.
    EXPECT_EQ(CSystem("Binaries", server.url()).GetWorkDirectory(), "");
}

TEST(CSystemTest, ExitAndLoginFailedGoToTheMainWindow)
{
    CSystem system("/r/Binaries", "http://127.0.0.1:1");
    // Before SetMainWindow there is no window, so posting fails.
    EXPECT_FALSE(system.PostExitRequest()); // no window yet
    std::vector<UINT> posted;
    // The poster records each message and reports success; the rect callback supplies the window
    // bounds.
    system.SetMainWindow(
        7, [&](UINT m, WPARAM, LPARAM) { return posted.push_back(m), true; },
        [] {
            return RECT{10, 20, 410, 320};
        });
    EXPECT_TRUE(system.PostExitRequest());
    EXPECT_TRUE(system.PostLoginFailed());
    EXPECT_EQ(posted, (std::vector<UINT>{hl::PetWindow::kCloseRequest, hl::PetWindow::kLoginFailed}));
    int x = 0, w = 0;
    // Null outputs are skipped; the width is right minus left, 410 - 10 = 400.
    system.GetMainWindowRect(&x, nullptr, &w, nullptr);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 400);
}
} // namespace

namespace
{
struct PanelCase
{
    const char* name;
    RECT work;
    RECT panel;
};

class CSystemTaskbarTest : public ::testing::TestWithParam<PanelCase>
{
};

// The panels' strip is what the work area leaves of the 1920 x 1080 screen.
TEST_P(CSystemTaskbarTest, IsTheScreenLessTheWorkArea)
{
    // The taskbar is the strip of the 1920 x 1080 screen outside the work area; e.g. a work area
    // ending at 1040 leaves a bottom strip from 1040 to 1080.
    CSystem system("/r/Binaries", "http://127.0.0.1:1");
    system.SetScreenSize([](int& w, int& h) { w = 1920, h = 1080; });
    const RECT work = GetParam().work;
    system.SetWorkArea([work] { return work; });
    // Starting values that match no case prove the call writes every field, including the zeros
    // for "None" and "Unknown".
    RECT panel{1, 2, 3, 4};
    system.GetTaskbarRect(&panel);
    const RECT& want = GetParam().panel;
    EXPECT_EQ((std::vector<long>{panel.left, panel.top, panel.right, panel.bottom}),
              (std::vector<long>{want.left, want.top, want.right, want.bottom}));
}

INSTANTIATE_TEST_SUITE_P(Panels, CSystemTaskbarTest,
                         ::testing::Values(PanelCase{"Bottom", {0, 0, 1920, 1040}, {0, 1040, 1920, 1080}},
                                           PanelCase{"Top", {0, 30, 1920, 1080}, {0, 0, 1920, 30}},
                                           PanelCase{"Left", {64, 0, 1920, 1080}, {0, 0, 64, 1080}},
                                           PanelCase{"Right", {0, 0, 1856, 1080}, {1856, 0, 1920, 1080}},
                                           PanelCase{"None", {0, 0, 1920, 1080}, {0, 0, 0, 0}},
                                           PanelCase{"Unknown", {0, 0, 0, 0}, {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });
} // namespace
