/*
 * Checks UploadAccount::Read with four inputs: an absent file, a line without a comma, and a line
 * with three fields each give the default user and the password "wzq", while "pet,wzq" with a CRLF
 * ending is read as given, without the line end.
 */
#include "patchwarden/UploadAccount.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

TEST(UploadAccountTest, ReadsTheSettingOrFallsBackToTheDefaultAccount)
{
    hltest::TempFolder dir;
    for (const char* text : {"", "only-a-name\n", "a,b,c\n"})
    {
        // The empty case writes nothing, so the first read finds no file; each later case
        // overwrites the file.
        if (*text)
            dir.Write("UploadAccount.txt", text);
        const hl::UploadAccount fallback = hl::UploadAccount::Read(dir / "UploadAccount.txt");
        EXPECT_EQ(fallback.user, hl::UploadAccount::kDefaultUser) << text;
        EXPECT_EQ(fallback.password, "wzq") << text;
    }
    dir.Write("UploadAccount.txt", "pet,wzq\r\n");
    const hl::UploadAccount account = hl::UploadAccount::Read(dir / "UploadAccount.txt");
    EXPECT_EQ(account.user, "pet");
    EXPECT_EQ(account.password, "wzq");
}
