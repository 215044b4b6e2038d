// The page view's sender check on redirects: a command reached through a redirect runs only when every address
// on the way may send commands.
#include "ui/browser/CMainMenuAxDlg.h"

#include "testsupport/Wait.h"
#include "ui/browser/tests/BrowserTestSupport.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
// Both sites' /command paths redirect here, and a case that runs expects exactly this text as the
// one recorded command.
constexpr const char* kCommand = "tumblekin://doaction/id=27";

struct RedirectCase
{
    const char* name;
    /// Where the jump-link server's page links to: "jump" or "other" site, and the path there.
    bool linkToOther;
    const char* linkPath;
    // Whether the command reaches the recorder; if it does not, a log line naming the other site's
    // origin is expected instead.
    bool runs;
};

// Google Test prints the parameter with this, so each case shows up under its name.
void PrintTo(const RedirectCase& c, std::ostream* os)
{
    *os << c.name;
}

class CBrowserPaneTest : public testing::TestWithParam<RedirectCase>
{
};

TEST_P(CBrowserPaneTest, ACommandAfterRedirectsRunsOnlyWhenEveryAddressIsTrusted)
{
    App();
    Site jump;
    Site other;
    jump.Redirect(QStringLiteral("/command"), QLatin1String(kCommand));
    other.Redirect(QStringLiteral("/command"), QLatin1String(kCommand));
    // The other site's /back leads to the jump site's /command, so the chain is menu, other site,
    // jump site, command.
    other.Redirect(QStringLiteral("/back"), jump.Origin() + QStringLiteral("/command"));
    const QString target = (GetParam().linkToOther ? other.Origin() : jump.Origin()) + GetParam().linkPath;
    jump.Page(QStringLiteral("/menu"), QStringLiteral("<title>menu</title><a id='go' href='%1'>go</a>").arg(target));
    Recorder recorder;
    // The jump site stands in for the jump server, the only origin the config names.
    CMainMenuAxDlg dialog(recorder.Config(jump.Origin()));

    dialog.Navigate(jump.Origin() + QStringLiteral("/menu"), true);
    ASSERT_TRUE(
        hltest::WaitRunningEvents([&] { return ViewOf(dialog.Pane())->title() == QStringLiteral("menu"); }, 30000));
    Click(dialog.Pane(), "go");
    // Either outcome ends the wait: a recorded command or a log line, within 15 seconds.
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty() || !recorder.logs.empty(); }, 15000));
    if (GetParam().runs)
    {
        ASSERT_EQ(recorder.commands.size(), 1u);
        EXPECT_EQ(recorder.commands.front(), kCommand);
    }
    else
    {
        EXPECT_TRUE(recorder.commands.empty());
        ASSERT_FALSE(recorder.logs.empty());
        EXPECT_NE(recorder.logs.front().find("dropped a command from " + other.Origin().toStdString()),
                  std::string::npos)
            << recorder.logs.front();
    }
}

// The third case ends at the jump server, yet passing through the other site on the way is enough
// for the command to be dropped.
INSTANTIATE_TEST_SUITE_P(Redirects, CBrowserPaneTest,
                         testing::Values(RedirectCase{"the jump server's own redirect", false, "/command", true},
                                         RedirectCase{"another site's redirect", true, "/command", false},
                                         RedirectCase{"another site's redirect back to the jump server", true, "/back",
                                                      false}));
} // namespace
