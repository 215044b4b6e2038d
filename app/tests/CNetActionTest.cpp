/*
 * Checks a network action handler that takes its message ids off the bus and hands them to the
 * network link callbacks. Text and typed text become pet messages, while pet actions and
 * reconnects call their own callbacks. SetUp installs a link whose callbacks record what they
 * receive. Each test posts messages, runs ProcessMessages once and compares the records.
 */
#include "app/handlers/CNetAction.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/tetherline/PetMessage.h"

#include <gtest/gtest.h>

namespace
{
class CNetActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CNetAction::Link link;
        link.sendText = [this](const PetMessage& m)
        {
            texts_.emplace_back(m.title);
            types_.push_back(m.type);
            return true;
        };
        link.sendPetAction = [this](int code) { actions_.push_back(code); };
        link.reconnect = [this] { ++reconnects_; };
        action_.SetLink(link);
    }

    CMessageSystem bus_;
    CNetAction action_;
    std::vector<std::string> texts_;
    std::vector<int> types_;
    std::vector<int> actions_;
    int reconnects_ = 0;
};

TEST_F(CNetActionTest, EachIdReachesTheNetworkClient)
{
    bus_.Post(Msg::SendText, "%s", "hello");
    // Typed text uses its first parameter as the message type and joins all three parameters with
    // spaces as the title.
    bus_.Post(Msg::SendTypedText, "%s%s%s", "12", "a", "b");
    bus_.Post(Msg::PetAction, "%d", 4);
    bus_.PostNoParams(Msg::Reconnect);
    action_.ProcessMessages(&bus_);
    EXPECT_EQ(texts_, (std::vector<std::string>{"hello", "12 a b"}));
    EXPECT_EQ(types_[1], 12);
    EXPECT_EQ(actions_, std::vector<int>{4});
    EXPECT_EQ(reconnects_, 1);
}

TEST_F(CNetActionTest, LongTextIsCutToTheRecordsField)
{
    bus_.Post(Msg::SendText, "%s", std::string(400, 'x').c_str());
    action_.ProcessMessages(&bus_);
    ASSERT_EQ(texts_.size(), 1u);
    // The 400 bytes become the first 255.
    EXPECT_EQ(texts_[0], std::string(255, 'x'));
}

TEST_F(CNetActionTest, LongTextIsCutAtACharacterBoundary)
{
    // 254 ASCII bytes then three-byte characters: the first of them would end at byte 257.
    const std::string chinese = "\xE7\xBF\xBB\xE6\xBB\x9A";
    const std::string text = std::string(254, 'x') + chinese;
    bus_.Post(Msg::SendText, "%s", text.c_str());
    bus_.Post(Msg::SendTypedText, "%s%s%s", "12", std::string(249, 'y').c_str(), chinese.c_str());
    action_.ProcessMessages(&bus_);
    ASSERT_EQ(texts_.size(), 2u);
    // The character that would run past 255 bytes is dropped whole.
    EXPECT_EQ(texts_[0], std::string(254, 'x'));
    // "12 " + 249 + " " makes 253 bytes; one character of three no longer fits.
    EXPECT_EQ(texts_[1], "12 " + std::string(249, 'y') + " ");
}

TEST_F(CNetActionTest, TakesItsRangeAndLeavesTheRest)
{
    // Only 57 to 62 belong to this handler; 56 and 63 stay queued in order.
    for (int id = 56; id <= 63; ++id)
        bus_.PostNoParams(id);
    action_.ProcessMessages(&bus_);
    ParamList params;
    EXPECT_EQ(bus_.PopFront(params), 56);
    EXPECT_EQ(bus_.PopFront(params), 63);
    EXPECT_EQ(bus_.QueueLength(), 0);
    // 58 and 59 without parameters send empty texts rather than failing.
    EXPECT_EQ(texts_, (std::vector<std::string>{"", "  "}));
}
} // namespace
