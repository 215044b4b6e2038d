/*
 * Tests CreateShortcut, which writes a freedesktop .desktop launcher, and the helpers
 * SplitCommandLine and AutostartFolder. Each fixture test works in its own temporary folder. The
 * shortcut tests compare the exact file text, including how values are escaped so they cannot add
 * lines or arguments.
 */
#include "platform/DesktopEntry.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DesktopEntryTest : public ::testing::Test
{
protected:
    hltest::TempFolder temp{"hl-desktopentry"};
    // Declared after temp, so it is initialised from a folder that already exists.
    fs::path root = temp.Path();
};

TEST_F(DesktopEntryTest, WritesAnAutostartEntryReplacingTheOldOne)
{
    // The file name's stem is not ASCII, and it comes back unchanged as the Name= value.
    const fs::path link = root / "autostart" / "\xE7\xBF\xBB\xE6\xBB\x9A\xE4\xBB\x94.desktop";
    fs::create_directories(link.parent_path());
    // An existing file at the link path must be replaced, not appended to.
    std::ofstream(link) << "stale";

    ASSERT_TRUE(
        CreateShortcut(link.c_str(), "/opt/hl/Patchwarden", "/opt/hl", "/opt/hl/pet.png", 1, 0, "-direct", "pet"));
    EXPECT_EQ(ReadAll(link), "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=\xE7\xBF\xBB\xE6\xBB\x9A\xE4\xBB\x94\n"
                             "Comment=pet\n"
                             "Exec=/opt/hl/Patchwarden -direct\n"
                             "Path=/opt/hl\n"
                             "Icon=/opt/hl/pet.png\n"
                             "Terminal=false\n");
    // No ".tmp" file is left next to the entry.
    EXPECT_FALSE(fs::exists(link.string() + ".tmp"));
}

TEST_F(DesktopEntryTest, ValuesCannotBreakOutOfTheirLineOrCommand)
{
    const fs::path link = root / "x.desktop";
    ASSERT_TRUE(CreateShortcut(link.c_str(), "/opt/my games/run", nullptr, nullptr, 0, 0, "\"two words\" 100% $HOME;rm",
                               "line\nExec=evil"));
    const std::string text = ReadAll(link);
    // A newline inside the comment is written as the two characters \n, so it cannot start an Exec
    // line.
    EXPECT_NE(text.find("Comment=line\\nExec=evil\n"), std::string::npos);
    // The target with a space is quoted. "100%" becomes "100%%". The argument with $ is quoted
    // with the $ preceded by a backslash, and that backslash is itself doubled, giving \\$HOME in
    // the file.
    EXPECT_NE(text.find("Exec=\"/opt/my games/run\" \"two words\" 100%% \"\\\\$HOME;rm\"\n"), std::string::npos)
        << text;
    // A null working folder gives no Path line at all.
    EXPECT_EQ(text.find("Path="), std::string::npos);
}

TEST_F(DesktopEntryTest, RefusesMissingLinkOrTarget)
{
    // A null link or an empty target makes CreateShortcut return false.
    EXPECT_FALSE(CreateShortcut(nullptr, "/bin/true", nullptr, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(CreateShortcut((root / "a.desktop").c_str(), "", nullptr, nullptr, 0, 0, nullptr, nullptr));
}

TEST(DesktopEntryHelpersTest, SplitCommandLineHonoursQuotes)
{
    // Runs of spaces separate words, quotes group "a b.kz" into one word, and "" gives an empty
    // word.
    EXPECT_EQ(SplitCommandLine("  -d  \"a b.kz\" c \"\" "), (std::vector<std::string>{"-d", "a b.kz", "c", ""}));
    EXPECT_TRUE(SplitCommandLine("").empty());
}

// An absolute XDG_CONFIG_HOME is used as given. A relative one is ignored in favour of
// HOME/.config.
TEST(DesktopEntryHelpersTest, AutostartFolderFollowsXdgConfigHome)
{
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = savedConfig ? savedConfig : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(AutostartFolder(), "/tmp/cfg/autostart");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/pet", 1);
    EXPECT_EQ(AutostartFolder(), "/home/pet/.config/autostart");
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
} // namespace
