/*
 * Test base for download tests. It builds a temporary install root and an FTP folder, writes an
 * installer there and makes entry_ describe it, and can start a local FTP server over that folder.
 * The clock is fixed at a known Unix time and placed into a copy of the current services, so a
 * test that installs services_ sees that time.
 */
#pragma once
#include "renewhand/UpdateEntry.h"
#include "renewhand/tests/ServerProcess.h"

#include "platform/MD5.h"
#include "platform/Services.h"
#include "platform/tests/TempRuntimeDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace renewhand::test
{
/// An install root and an FTP server whose folder "installers" holds the installer of the version list.
class FtpFixture : public ::testing::Test
{
protected:
    FtpFixture()
    {
        std::filesystem::create_directories(ServerFolder() + "/installers");
        std::filesystem::create_directories(Root());
        clock_.setUnixTime(1700000000);
        services_.clock = &clock_;
    }

    std::string ServerFolder() const { return tmp_.base() + "/ftp"; }
    std::string Root() const { return tmp_.base() + "/root"; }
    std::string LocalFile() const { return Root() + "/updateFiles/" + entry_.fileName; }

    /// Puts content on the server and makes the list's entry describe `listed` (content by default).
    void Publish(const std::string& content, const std::string* listed = nullptr)
    {
        // Served bytes and listed bytes may differ: passing listed makes the size and digest
        // describe something other than what the server holds.
        std::ofstream(ServerFolder() + "/installers/" + entry_.fileName, std::ios::binary) << content;
        const std::string& described = listed ? *listed : content;
        // Size is in kilobytes, rounded up: 1 byte gives 1, 1024 bytes give 1, and 1025 bytes give
        // 2.
        entry_.size = static_cast<int>((described.size() + 1023) / 1024);
        hl::MD5 md5;
        md5.update(described);
        entry_.md5 = md5.hex_digest();
    }

    void StartServer() { server_ = std::make_unique<ServerProcess>(FtpServerArgs(ServerFolder()), "127.0.0.1:"); }
    // Without a server the answer is port 1, so a URL built from it reaches no server started by
    // the test.
    int Port() const { return server_ ? server_->Port() : 1; }

    static std::string Content(std::size_t bytes, char salt = 0)
    {
        std::string text(bytes, '\0');
        for (std::size_t i = 0; i < bytes; ++i)
            text[i] = static_cast<char>((i * 131 + i / 1024 + salt) & 0xFF);
        return text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    hl::test::TempRuntimeDir tmp_;
    hl::ManualClock clock_;
    hl::Services services_ = hl::Services::current();
    UpdateEntry entry_{"HearthlingSetup-1.0.3.1.sh", 0, "", "1.0.3.1", ""};
    std::unique_ptr<ServerProcess> server_;
};
} // namespace renewhand::test
