#include "patchwarden/UploadAccount.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

TEST(UploadAccountTest, ReadsTheSettingOrFallsBackToAnonymous)
{
    hltest::TempFolder dir;
    EXPECT_TRUE(hl::UploadAccount::Read(dir / "UploadAccount.txt").user.empty());
    dir.Write("UploadAccount.txt", "pet,wzq\r\n");
    const hl::UploadAccount account = hl::UploadAccount::Read(dir / "UploadAccount.txt");
    EXPECT_EQ(account.user, "pet");
    EXPECT_EQ(account.password, "wzq");
}
