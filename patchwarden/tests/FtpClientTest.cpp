/*
 * Tests the FTP client against a local test server. A transfer broken by the server dying must
 * call the pause hook before it retries, and a size bound must stop a larger file while a file of
 * exactly the bound is fetched.
 */
#include "platform/FtpClient.h"

#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

TEST(FtpClientTest, ABrokenTransferIsContinuedOnlyAfterAPause)
{
    hltest::TempFolder server;
    hltest::TempFolder local;
    server.Write("big.bin", std::string(600 * 1024, 'x'));
    FtpTestServer slow(server.Path(), 100 * 1024);
    hl::FtpClient ftp;
    ASSERT_TRUE(ftp.Connect("127.0.0.1", slow.Port(), "", ""));
    int pauses = 0;
    // The hook counts pauses instead of waiting.
    ftp.pauseBeforeResume = [&] { ++pauses; };
    std::thread killer(
        [&]
        {
            // The server goes away once the file is on its way.
            hltest::WaitFor(
                [&]
                {
                    std::error_code error;
                    // The kill waits until more than 100 KiB has arrived, and the 100 KiB a second
                    // rate makes sure the break comes partway through the 600 KiB file.
                    return std::filesystem::file_size(local / "big.bin", error) > 100 * 1024 && !error;
                },
                10000, 5);
            slow.Kill();
        });
    EXPECT_FALSE(ftp.GetFile("big.bin", local / "big.bin", false));
    killer.join();
    EXPECT_GE(pauses, 1) << "every new attempt after the break waits first";
}

TEST(FtpClientTest, AFileLargerThanAllowedStopsAtTheBound)
{
    hltest::TempFolder server;
    hltest::TempFolder local;
    server.Write("big.bin", std::string(300 * 1024, 'x'));
    FtpTestServer ftp(server.Path());
    hl::FtpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", ftp.Port(), "", ""));
    EXPECT_FALSE(client.GetFile("big.bin", local / "big.bin", false, 64 * 1024));
    EXPECT_EQ(client.LastError(), hl::FtpClient::Error::TooLarge);
    EXPECT_LE(std::filesystem::file_size(local / "big.bin"), 64u * 1024);
    EXPECT_TRUE(client.GetFile("big.bin", local / "big.bin", false, 300 * 1024)) << "exactly the bound fits";
}
