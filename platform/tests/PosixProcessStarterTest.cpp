/*
 * Tests PosixProcessStarter::start(program, args, workingDir) using HL_ARGV_RECORDER, a helper
 * program that writes its working directory and then its argv, one per line, to the file named by
 * its first argument. The tests check that arguments reach the program unchanged with no shell in
 * between, that a relative program path is resolved against the working directory, and that a bare
 * name is found on PATH. start must return false for a missing, empty or non-executable program
 * and for a missing working directory.
 */
#include "platform/ProcessStarter.h"

#include "platform/tests/TempRuntimeDir.h"
#include "testsupport/Wait.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace
{
class PosixProcessStarterTest : public ::testing::Test
{
protected:
    PosixProcessStarterTest()
    {
        workDir = tmp.base() + "/work";
        fs::create_directories(workDir);
        record = tmp.base() + "/record.txt";
    }

    /// The lines the recorder wrote: its working directory, then argv[0..].
    std::vector<std::string> waitForRecord()
    {
        // start does not wait for the child, so the test polls until the record file appears.
        hltest::WaitFor([&] { return fs::exists(record); }, 10000, 10);
        std::vector<std::string> lines;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    hl::test::TempRuntimeDir tmp;
    hl::PosixProcessStarter starter;
    std::string workDir;
    std::string record;
};
} // namespace

TEST_F(PosixProcessStarterTest, ArgumentsArriveUnsplitAndUnexpanded)
{
    // Spaces, a shell substitution and shell separators would be split up or run if the arguments
    // went through a shell.
    const std::vector<std::string> args = {record, "-post", "Binaries/ user name.dmp", "$(touch injected)", "a;b|c"};
    ASSERT_TRUE(starter.start(HL_ARGV_RECORDER, args, workDir));
    const std::vector<std::string> lines = waitForRecord();
    // Two more lines than arguments: the working directory and argv[0].
    ASSERT_EQ(lines.size(), args.size() + 2);
    // canonical irons out symlinks in the temporary path before the two paths are compared.
    EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(workDir));
    EXPECT_EQ(lines[1], HL_ARGV_RECORDER);
    for (std::size_t i = 0; i < args.size(); ++i)
        EXPECT_EQ(lines[i + 2], args[i]);
    // The substitution was passed on as plain text, so no file was created.
    EXPECT_FALSE(fs::exists(workDir + "/injected"));
}

TEST_F(PosixProcessStarterTest, RelativeProgramIsTakenFromTheWorkingDirectory)
{
    fs::create_directories(workDir + "/Binaries");
    // The only copy named Recorder is in the working directory, so a successful start shows the
    // name was resolved there.
    fs::copy_file(HL_ARGV_RECORDER, workDir + "/Recorder");
    ASSERT_TRUE(starter.start("Recorder", {record}, workDir));
    std::vector<std::string> lines = waitForRecord();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(workDir));
    EXPECT_EQ(lines[1], "Recorder");

    fs::remove(record);
    // From the Binaries subfolder, "../Recorder" reaches the same copy, so relative paths go
    // through the given working directory and not through the test's own.
    ASSERT_TRUE(starter.start("../Recorder", {record}, workDir + "/Binaries"));
    lines = waitForRecord();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(workDir + "/Binaries"));
}

TEST_F(PosixProcessStarterTest, FailuresAreReported)
{
    EXPECT_FALSE(starter.start(workDir + "/missing", {}, ""));
    EXPECT_FALSE(starter.start("", {}, ""));
    // A working directory that does not exist makes start fail even though the program itself is
    // fine.
    EXPECT_FALSE(starter.start(HL_ARGV_RECORDER, {record}, workDir + "/no-such-folder"));
    const std::string notExecutable = workDir + "/plain.txt";
    std::ofstream(notExecutable) << "text";
    EXPECT_FALSE(starter.start(notExecutable, {}, ""));
}

TEST_F(PosixProcessStarterTest, BareNameFoundOnPath)
{
    // "true" has no slash and no copy in workDir, so it can only come from PATH.
    EXPECT_TRUE(starter.start("true", {}, workDir));
}
