/*
 * Tests CPluginHost loading plug-in shared libraries from a folder and driving them each frame.
 * The folder fixture copies prebuilt fixture libraries into a temporary folder under chosen names.
 * It points HL_PLUGIN_JOURNAL at a file that, as the expected lines show, records their lifecycle
 * and frame calls. The host's module log is captured, so tests can check why each file was loaded
 * or skipped. The tests cover load and frame order, posting to the bus, the skip rules, teardown
 * order, and that only active plug-ins get frame calls.
 */
#include "app/plugins/CPluginHost.h"
#include "testsupport/TempFolder.h"

#include "app/plugins/CPluginUI.h"
#include "bus/CMessageSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A temporary plug-in folder filled with the fixture libraries under chosen names, and the journal they write.
class CPluginHostFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = temp_.Path();
        folder_ = root_ / "plugin";
        fs::create_directory(folder_);
        journal_ = root_ / "journal.txt";
        // The variable is set before any library loads, and overwrite flag 1 replaces a value left
        // by an earlier test.
        setenv("HL_PLUGIN_JOURNAL", journal_.c_str(), 1);
    }
    void TearDown() override { unsetenv("HL_PLUGIN_JOURNAL"); }

    void Install(const std::string& fixture, const fs::path& name)
    {
        fs::create_directories((folder_ / name).parent_path());
        // Parent folders are made first so names such as "sub/good.so" can be installed; copy_file
        // reports an error if the target already exists.
        fs::copy_file(fs::path(HL_PLUGIN_FIXTURE_DIR) / (fixture + ".so"), folder_ / name);
    }
    void Write(const fs::path& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

    std::unique_ptr<CPluginHost> Load()
    {
        auto host = std::make_unique<CPluginHost>(&bus_);
        // The log is hooked before Load so the lines about skipped files are caught.
        host->Modules().SetLog([this](const std::string& line) { log_.push_back(line); });
        host->Load(folder_.string());
        return host;
    }

    std::vector<std::string> Journal() const
    {
        std::vector<std::string> lines;
        std::ifstream in(journal_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // True when a single log line names both the file and the reason; an empty reason matches any
    // line naming the file.
    bool Logged(const std::string& name, const std::string& reason) const
    {
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& line)
                           { return line.find(name) != std::string::npos && line.find(reason) != std::string::npos; });
    }

    hltest::TempFolder temp_{"hl-plugins"};
    fs::path root_, folder_, journal_;
    CMessageSystem bus_;
    std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

TEST_F(CPluginHostFolderTest, LoadsInByteOrderAndCallsActivePluginsInFrameOrder)
{
    // Byte order puts the capital first: "B.so" (beta) loads before "a.so" (alpha).
    Install("alpha", "a.so");
    Install("beta", "B.so");
    auto host = Load();
    ASSERT_EQ(host->Plugins().Count(), 2u);
    // Each library is created and activated before the next one is loaded.
    EXPECT_EQ(Journal(), (Lines{"beta create", "beta activate", "alpha create", "alpha activate"}));

    // Dropping the journal leaves only the frame calls for the next comparison.
    fs::remove(journal_);
    host->PreUpdate(0.5f);
    host->Update(0.5f);
    host->PostUpdate(0.5f);
    // Each phase runs over every plug-in in load order before the next phase begins.
    EXPECT_EQ(Journal(), (Lines{"beta pre 0.50", "alpha pre 0.50", "beta update 0.50", "alpha update 0.50",
                                "beta post 0.50", "alpha post 0.50"}));
}

TEST_F(CPluginHostFolderTest, PostsReachTheBusWithTheFormatRules)
{
    Install("alpha", "a.so");
    Install("beta", "b.so");
    auto host = Load();
    host->Update(0.03f);
    // The second Update posts nothing more, so the queue holds exactly two messages.
    host->Update(0.03f); // each posts once only

    ParamList params;
    ASSERT_EQ(bus_.QueueLength(), 2);
    ASSERT_EQ(bus_.PopFront(params), 28);
    // %s, %d, %f with six significant digits, %x unsigned, an unknown code as an empty text without a value.
    EXPECT_EQ(params, (ParamList{"alpha", "-7", "0.25", "4294967295", "", "green"}));
    ASSERT_EQ(bus_.PopFront(params), 28);
    EXPECT_EQ(params.front(), "beta");
}

TEST_F(CPluginHostFolderTest, SkipsUnusableLibrariesWithALogLine)
{
    Install("alpha", "good.so");
    Write("broken.so", "this is no library");
    Install("nofactory", "nofactory.so");
    Install("beta", "shared.so");
    // Write permission for others makes this copy rejected although its content is the usable beta
    // fixture.
    fs::permissions(folder_ / "shared.so", fs::perms::others_write, fs::perm_options::add);
    // A FIFO must neither be loaded nor stall the loader.
    ASSERT_EQ(mkfifo((folder_ / "pipe.so").c_str(), 0600), 0);
    // Not listed at all: another extension, capitals, and sub-folders.
    Install("beta", "upper.SO");
    Install("beta", "good.so.bak");
    Install("beta", "sub/good.so");

    auto host = Load();
    // Of all the files only good.so is kept; each rejected one gets a log line with its reason and
    // is never called.
    EXPECT_EQ(host->Plugins().Count(), 1u);
    EXPECT_EQ(host->Modules().ModuleCount(), 1u);
    EXPECT_EQ(Journal(), (Lines{"alpha create", "alpha activate"}));
    EXPECT_TRUE(Logged("broken.so", "skipped"));
    EXPECT_TRUE(Logged("nofactory.so", "no \"Create\" export"));
    EXPECT_TRUE(Logged("shared.so", "writable by others"));
    EXPECT_TRUE(Logged("pipe.so", "not a regular file"));
    EXPECT_TRUE(Logged("good.so", "loaded"));
    // Names not ending in lowercase ".so", and files in sub-folders, are not even mentioned in the
    // log.
    EXPECT_FALSE(Logged("upper.SO", ""));
    EXPECT_FALSE(Logged("sub", ""));
}

TEST_F(CPluginHostFolderTest, SkipsLibrariesOfOtherUsers)
{
    Install("alpha", "theirs.so");
    // Only root can hand a file to another user; everyone else's copies are their own.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the library away";
    // Handing the file to a different user id makes the host refuse it by ownership.
    ASSERT_EQ(chown((folder_ / "theirs.so").c_str(), 65534, 65534), 0);
    auto host = Load();
    EXPECT_EQ(host->Plugins().Count(), 0u);
    EXPECT_TRUE(Logged("theirs.so", "owned by another user"));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(CPluginHostFolderTest, MissingFolderLoadsNothing)
{
    fs::remove(folder_);
    auto host = Load();
    EXPECT_EQ(host->Plugins().Count(), 0u);
    EXPECT_TRUE(Logged(folder_.string(), "no plug-in folder"));
}

TEST_F(CPluginHostFolderTest, ExitDeletesThePluginsThenUnloadsTheLibrariesLastLoadedFirst)
{
    Install("beta", "1.so");
    Install("alpha", "2.so");
    auto host = Load();
    fs::remove(journal_);
    // Destroying the host deletes all plug-ins before unloading any library, both in reverse load
    // order: "1.so" (beta) loaded first, so alpha goes first.
    host.reset();
    EXPECT_EQ(Journal(), (Lines{"alpha delete", "beta delete", "alpha unload", "beta unload"}));
}

// An in-process plug-in that counts its frame calls.
class CountingPlugin : public CPluginUI
{
public:
    CountingPlugin() : CPluginUI(0) {}
    void PreUpdate(float) override { ++calls; }
    void Update(float) override { ++calls; }
    void PostUpdate(float) override { ++calls; }
    int calls = 0;
};

TEST(CPluginHostTest, OnlyActivePluginsGetFrameCalls)
{
    CMessageSystem bus;
    CPluginHost host(&bus);
    auto* idle = new CountingPlugin;
    auto* active = new CountingPlugin;
    host.Plugins().Add(idle);
    host.Plugins().Add(active);
    // Add accepts a null entry but does not count it, as the count of 2 below shows.
    host.Plugins().Add(nullptr);
    // Only the plug-in activated here gets frame calls; the idle one stays at zero.
    active->Activate();

    host.PreUpdate(0.1f);
    host.Update(0.1f);
    host.PostUpdate(0.1f);
    EXPECT_EQ(idle->calls, 0);
    EXPECT_EQ(active->calls, 3);
    EXPECT_EQ(host.Plugins().Count(), 2u);

    // After Deactivate the next Update no longer reaches it, so its count stays at 3.
    active->Deactivate();
    host.Update(0.1f);
    EXPECT_EQ(active->calls, 3);
}
} // namespace
