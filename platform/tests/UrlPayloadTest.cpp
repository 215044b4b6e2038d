/*
 * Checks that UrlPayload::build packs a URL into a fixed 1028-byte block: four zero bytes, then
 * the text, zero-padded and cut at a UTF-8 character boundary. It also checks that the URL handler
 * program hands that same block to a listening pet window as WM_COPYDATA. The handler is run both
 * before and after a window endpoint exists.
 */
#include "platform/urlhandler/UrlPayload.h"

#include "platform/WindowMessage.h"
#include "platform/tests/TempRuntimeDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/wait.h>

using hl::UrlPayload;

namespace
{
// Reads the text up to its first zero byte, which the last-byte check in the test expects to lie
// inside the payload.
std::string textOf(const std::vector<std::uint8_t>& payload)
{
    return std::string(reinterpret_cast<const char*>(payload.data()) + UrlPayload::kTextOffset);
}

struct CutCase
{
    std::string url;
    std::size_t expectedLength;
};

// gtest prints a parameter this way in failure messages, so a 2000-byte URL shows only as its
// sizes.
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.url.size() << " bytes to " << c.expectedLength;
}

class UrlPayloadCutTest : public ::testing::TestWithParam<CutCase>
{
};

const std::string kPrefix = "tumblekin://doaction/id=14&text=";
} // namespace

TEST_P(UrlPayloadCutTest, FixedSizeZeroPaddedCutAtACharacter)
{
    const CutCase& c = GetParam();
    const std::vector<std::uint8_t> payload = UrlPayload::build(c.url);
    ASSERT_EQ(payload.size(), 1028u);
    EXPECT_EQ(payload[0] | payload[1] | payload[2] | payload[3], 0);
    EXPECT_EQ(payload.back(), 0) << "the text always ends with a zero byte";
    const std::string text = textOf(payload);
    // For 1020 'a's plus two three-byte characters (1026 bytes), the cut keeps one character,
    // giving 1023 bytes. For 1022 'a's plus one (1025 bytes), that character would be halved, so
    // only 1022 bytes remain.
    EXPECT_EQ(text.size(), c.expectedLength);
    EXPECT_EQ(text, c.url.substr(0, c.expectedLength));
}

// "滚" is three bytes in UTF-8: filling up to 1023 bytes with it shows where a character would be halved.
INSTANTIATE_TEST_SUITE_P(platform, UrlPayloadCutTest,
                         ::testing::Values(CutCase{"tumblekin://EVENT/Eat/", 22}, CutCase{"", 0},
                                           CutCase{std::string(1023, 'a'), 1023}, CutCase{std::string(1500, 'a'), 1023},
                                           CutCase{std::string(1022, 'a') + "滚", 1022},
                                           CutCase{std::string(1021, 'a') + "滚", 1021},
                                           CutCase{std::string(1020, 'a') + "滚滚", 1023},
                                           CutCase{kPrefix + "翻滚仔" + std::string(2000, 'x'), 1023}));

TEST(UrlPayloadTest, DeliversTheUrlToThePetWindow)
{
    hl::test::TempRuntimeDir tmp;
    const std::string url = "tumblekin://doaction/id=99&file=meshes/a.mesh \"x\" ";
    // Each argument is single-quoted, so the shell passes the URL, with its spaces and double
    // quotes, as one argument.
    const auto run = [](const std::vector<std::string>& args)
    {
        std::string command = HL_URL_HANDLER;
        for (const std::string& a : args)
            command += " '" + a + "'";
        return WEXITSTATUS(std::system(command.c_str()));
    };
    // With no listening endpoint the handler exits with 1, and with no argument at all it exits
    // with 2.
    EXPECT_EQ(run({url}), 1) << "no pet running";
    EXPECT_EQ(run({}), 2);

    hl::WindowMessageEndpoint pet(hl::kPetWindowClass);
    EXPECT_EQ(run({url}), 0);
    std::vector<hl::WindowMessage> got;
    pet.waitAndPoll(
        [&](const hl::WindowMessage& m)
        {
            got.push_back(m);
            return LRESULT(1);
        },
        2000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_COPYDATA);
    EXPECT_EQ(got[0].data, UrlPayload::build(url));
}
