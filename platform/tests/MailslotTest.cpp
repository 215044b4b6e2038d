/*
 * Exercises the datagram mailslot: a MailslotReader owns a named slot in the temporary runtime
 * folder, WriteMailslot sends one message to it, and read(timeout) returns the next message or no
 * value once the timeout passes. Writes fail when no reader holds the slot or when a message is
 * longer than kMaxMailslotMessage. Only one live reader may own a name, and a socket file left
 * behind by a closed owner is taken over.
 */
#include "platform/Mailslot.h"

#include "platform/PetWindowNames.h"
#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/UniqueFd.h"
#include "platform/tests/TempRuntimeDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace
{
class MailslotTest : public ::testing::Test
{
protected:
    // Points the runtime folder at a fresh temporary folder, so the slot files of one test never
    // reach another.
    hl::test::TempRuntimeDir tmp;
};
} // namespace

TEST_F(MailslotTest, OpenedRoundTrip)
{
    hl::MailslotReader reader(hl::kTumblekinMailslot);
    // A zero timeout only polls: with nothing queued it returns at once with no value.
    EXPECT_FALSE(reader.read(0).has_value());
    ASSERT_TRUE(hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize));
    ASSERT_TRUE(hl::WriteMailslot(hl::kTumblekinMailslot, "", 0));
    const auto first = reader.read(1000);
    ASSERT_TRUE(first.has_value());
    // The notice arrives with its trailing null byte, because kOpenedNoticeSize counts it: seven
    // bytes in all.
    EXPECT_EQ(*first, std::vector<char>({'o', 'p', 'e', 'n', 'e', 'd', '\0'}));
    const auto second = reader.read(1000);
    ASSERT_TRUE(second.has_value());
    // An empty write arrives as an empty message, which is different from the no-value result of a
    // timeout.
    EXPECT_TRUE(second->empty());
}

TEST_F(MailslotTest, WriteWithoutReaderIsDropped)
{
    EXPECT_FALSE(hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize));
    {
        hl::MailslotReader reader(hl::kTumblekinMailslot);
    }
    // Closing the reader removes its slot, so later writes fail instead of being queued.
    EXPECT_FALSE(hl::WriteMailslot(hl::kTumblekinMailslot, hl::kOpenedNotice, hl::kOpenedNoticeSize))
        << "after the reader went";
    hl::MailslotReader reader(hl::kTumblekinMailslot);
    // One byte over the limit is refused even though a reader is live.
    EXPECT_FALSE(hl::WriteMailslot(hl::kTumblekinMailslot, std::string(hl::kMaxMailslotMessage + 1, 'x').data(),
                                   hl::kMaxMailslotMessage + 1));
}

TEST_F(MailslotTest, ReadWaitsAtMostTheTimeout)
{
    hl::MailslotReader reader("slot");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.read(200).has_value());
    const auto waited = std::chrono::steady_clock::now() - start;
    // A 200 ms timeout must wait at least 150 ms, which leaves room for timer slack; the 2 s upper
    // bound only catches a read that ignores its timeout.
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST_F(MailslotTest, OneReaderPerSlotAndStaleSlotReplaced)
{
    {
        // Binds a datagram socket at the slot's path and closes it at the end of the block,
        // leaving a socket file with no owner for the reader below to replace.
        hl::UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM, 0));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", (hl::RuntimeDirectory() + "/mailslot-slot").c_str());
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    hl::MailslotReader reader("slot");
    // The live reader's file is not stale, so a second reader with the same name throws.
    EXPECT_THROW(hl::MailslotReader second("slot"), hl::PlatformError);
    EXPECT_TRUE(hl::WriteMailslot("slot", "x", 1));
    EXPECT_TRUE(reader.read(1000).has_value());
}
