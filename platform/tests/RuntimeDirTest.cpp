/*
 * Tests RuntimeDirectory, which returns the runtime folder the test environment names. It creates
 * that folder with mode 0700 or tightens a looser mode, and throws PlatformError when the path is
 * a file, a symlink or a folder owned by another user. RuntimeFilePath joins a prefix, a name and
 * a suffix inside that folder and throws for names that could lead out of it.
 */
#include "platform/RuntimeDir.h"

#include "platform/PlatformError.h"
#include "platform/tests/TempRuntimeDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
mode_t modeOf(const std::string& path)
{
    struct stat st;
    // lstat looks at a symlink itself rather than at what it points to.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    // Keeps the permission bits, including setuid, setgid and sticky, and drops the file-type
    // bits.
    return st.st_mode & 07777;
}
} // namespace

TEST(RuntimeDirTest, CreatedPrivateAndReused)
{
    hl::test::TempRuntimeDir tmp;
    EXPECT_EQ(hl::RuntimeDirectory(), tmp.runtime());
    EXPECT_EQ(modeOf(tmp.runtime()), 0700u);
    EXPECT_EQ(hl::RuntimeDirectory(), tmp.runtime());
}

TEST(RuntimeDirTest, LooseModeOfOurOwnFolderIsTightened)
{
    hl::test::TempRuntimeDir tmp;
    // mkdir's mode is cut down by the umask, hence the chmod that follows to make the folder
    // really 0777.
    ASSERT_EQ(::mkdir(tmp.runtime().c_str(), 0777), 0);
    ::chmod(tmp.runtime().c_str(), 0777);
    hl::RuntimeDirectory();
    EXPECT_EQ(modeOf(tmp.runtime()), 0700u);
}

TEST(RuntimeDirTest, NotAFolderOrASymlinkIsRefused)
{
    hl::test::TempRuntimeDir tmp;
    std::ofstream(tmp.runtime()) << "x";
    EXPECT_THROW(hl::RuntimeDirectory(), hl::PlatformError);
    ::unlink(tmp.runtime().c_str());

    const std::string real = tmp.base() + "/real";
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    // Even a link to a private folder of the same user is refused.
    ASSERT_EQ(::symlink(real.c_str(), tmp.runtime().c_str()), 0);
    EXPECT_THROW(hl::RuntimeDirectory(), hl::PlatformError);
}

TEST(RuntimeDirTest, FolderOfAnotherUserIsRefused)
{
    // Giving a folder to a different user needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    hl::test::TempRuntimeDir tmp;
    ASSERT_EQ(::mkdir(tmp.runtime().c_str(), 0700), 0);
    ASSERT_EQ(::chown(tmp.runtime().c_str(), 65534, 65534), 0);
    EXPECT_THROW(hl::RuntimeDirectory(), hl::PlatformError);
}

TEST(RuntimeDirTest, FileNamesCannotLeaveTheFolder)
{
    hl::test::TempRuntimeDir tmp;
    EXPECT_EQ(hl::RuntimeFilePath("mutex-", "翻滚仔", ".lock"), tmp.runtime() + "/mutex-翻滚仔.lock");
    // An empty name, a parent step, a slash and an embedded null byte are each refused; the
    // explicit length of 3 keeps the null inside the string.
    for (const std::string bad : {std::string(), std::string("../x"), std::string("a/b"), std::string("a\0b", 3)})
        EXPECT_THROW(hl::RuntimeFilePath("wnd-", bad, ".sock"), hl::PlatformError) << bad;
}
