/*
 * Checks XdgUrlOpener with a recording process starter in place of the real one. Ordinary URLs
 * start xdg-open with the URL as its single argument. URLs starting with the program's own scheme
 * go to tumblekinHook when one is set.
 */
#include "platform/UrlOpener.h"

#include "platform/ProcessStarter.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

namespace
{
class XdgUrlOpenerTest : public ::testing::Test
{
protected:
    // Copies the current services and swaps only the process starter, so ScopedServices can
    // install this set for one test.
    hl::Services fakes()
    {
        hl::Services s = hl::Services::current();
        s.processes = &starter;
        return s;
    }
    hl::RecordingProcessStarter starter;
    hl::XdgUrlOpener opener;
};
} // namespace

TEST_F(XdgUrlOpenerTest, OrdinaryUrlsGoToXdgOpenAsOneArgument)
{
    hl::ScopedServices scope(fakes());
    const std::string url = "http://example.invalid/page.htm?x=1&y=$(reboot) 2";
    EXPECT_TRUE(opener.open(url));
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].program, "xdg-open");
    // The URL, shell characters and space included, reaches the starter unchanged as one argument.
    EXPECT_EQ(starter.calls[0].args, std::vector<std::string>{url});

    starter.succeed = false;
    EXPECT_FALSE(opener.open(url));
    EXPECT_FALSE(opener.open(""));
}

TEST_F(XdgUrlOpenerTest, TumblekinUrlsGoToTheHookWhenSet)
{
    hl::ScopedServices scope(fakes());
    std::vector<std::string> hooked;
    EXPECT_TRUE(opener.open("tumblekin://doaction/id=16&action=clean"));
    EXPECT_EQ(starter.calls.size(), 1u) << "without a hook the desktop's handler gets it";

    opener.tumblekinHook = [&](const std::string& url)
    {
        hooked.push_back(url);
        return true;
    };
    EXPECT_TRUE(opener.open("tumblekin://doaction/id=16&action=clean"));
    EXPECT_TRUE(opener.open("TUMBLEKIN://EVENT/Eat/"));
    // The scheme is matched case-insensitively and only at the start, so a URL that merely
    // contains it still goes to xdg-open.
    EXPECT_TRUE(opener.open("http://example.invalid/tumblekin://"));
    EXPECT_EQ(hooked, (std::vector<std::string>{"tumblekin://doaction/id=16&action=clean", "TUMBLEKIN://EVENT/Eat/"}));
    EXPECT_EQ(starter.calls.size(), 2u);
}
