/*
 * Tests loading and writing the update server list through files in a temporary folder. Load keeps
 * every line, duplicate names included, and accepts CRLF endings and the optional user and
 * password fields. WriteChoice writes the last line with the given name, and leaves the target
 * file as it was for a name not in the list or a line too long to write. A blank line gives
 * FormatError and a missing file gives CannotOpen.
 */
#include "patchwarden/ServerList.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

TEST(ServerListTest, LoadsEveryLineAndWritesTheLastEntryOfAName)
{
    hltest::TempFolder dir;
    dir.Write("UpdateServerList.txt", "one,h1,21,up,/Content,c,u,22\r\ntwo,h2,21,up,/Content,c,u,22,usr,pw\n"
                                      "one,h3,2121,up,/Content,c,u,22\n");
    hl::ServerList list;
    ASSERT_EQ(list.Load(dir / "UpdateServerList.txt", dir.Path()), hl::ServerList::Status::Ok);
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries()[1].record.user, "usr");

    // Two lines are named one; the h3 line, last in the file, is the one written.
    ASSERT_TRUE(list.WriteChoice(dir / "UpdateServer.txt", "one"));
    EXPECT_EQ(dir.Read("UpdateServer.txt"), "one,h3,2121,up,/Content,c,u,22\n");
    EXPECT_FALSE(list.WriteChoice(dir / "UpdateServer.txt", "typed by the user"));
    EXPECT_EQ(dir.Read("UpdateServer.txt"), "one,h3,2121,up,/Content,c,u,22\n");
}

TEST(ServerListTest, BlankOrInvalidLineIsAFormatErrorAndMissingFileCannotOpen)
{
    hltest::TempFolder dir;
    hl::ServerList list;
    EXPECT_EQ(list.Load(dir / "UpdateServerList.txt", dir.Path()), hl::ServerList::Status::CannotOpen);
    dir.Write("UpdateServerList.txt", "one,h1,21,up,/Content,c,u,22\n\ntwo,h2,21,up,/Content,c,u,22\n");
    EXPECT_EQ(list.Load(dir / "UpdateServerList.txt", dir.Path()), hl::ServerList::Status::FormatError);
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_STREQ(hl::ServerList::ErrorText(hl::ServerList::Status::FormatError), "UpdateServerList.txt format error");
}

TEST(ServerListTest, ALineTheUpdatersWouldReadCutIsNotWrittenAndTheChosenServerStays)
{
    hltest::TempFolder dir;
    // A 250-character remote field makes a line the updaters would read cut, so choosing it is
    // refused.
    const std::string longRemote(250, 'r');
    dir.Write("UpdateServerList.txt",
              "short,h1,21,up,/Content,c,u,22\nlong,h2,21,up,/Content," + longRemote + ",u,22\n");
    dir.Write("UpdateServer.txt", "short,h1,21,up,/Content,c,u,22\n");
    hl::ServerList list;
    ASSERT_EQ(list.Load(dir / "UpdateServerList.txt", dir.Path()), hl::ServerList::Status::Ok);
    EXPECT_FALSE(list.WriteChoice(dir / "UpdateServer.txt", "long"));
    EXPECT_EQ(dir.Read("UpdateServer.txt"), "short,h1,21,up,/Content,c,u,22\n");
}
