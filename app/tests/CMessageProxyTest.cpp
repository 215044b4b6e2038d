/*
 * Checks a message proxy that lets registered plug-ins post onto the bus, each through its own
 * filter entry that counts its posts. SetUp gives two plug-ins filters and leaves the third
 * without one. The tests cover the per-plug-in limit, ids no handler takes, and missing senders,
 * bus or filters. They also check how a printf-style format becomes text parameters.
 */
#include "app/plugins/CMessageProxy.h"

#include "app/plugins/CDLLMgr.h"
#include "app/plugins/CPluginUI.h"
#include "bus/CMessageSystem.h"

#include <gtest/gtest.h>

namespace
{
class QuietPlugin : public CPluginUI
{
public:
    QuietPlugin() : CPluginUI(0) {}
    void Update(float) override {}
};

class CMessageProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // unknown_ gets no filter, so posts from it are refused.
        filters_.SetFilter(&first_, DLLFilter(&first_, 0));
        filters_.SetFilter(&second_, DLLFilter(&second_, 0));
    }

    CMessageSystem bus_;
    CDLLMgr filters_;
    CMessageProxy proxy_{&bus_, &filters_};
    QuietPlugin first_, second_, unknown_;
};

TEST_F(CMessageProxyTest, EachPluginPostsAtMostOneHundredMessages)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(proxy_.PostNoParams(&first_, 5)) << i;
    // The 101st post fails whichever posting call is used.
    EXPECT_FALSE(proxy_.PostNoParams(&first_, 5));
    EXPECT_FALSE(proxy_.Post(&first_, 5, "%d", 1));
    // The other plug-in keeps its own count.
    EXPECT_TRUE(proxy_.PostWithParams(&second_, 6, {"x"}));
    EXPECT_EQ(bus_.QueueLength(), 101);
    // Refused posts do not raise the count past 100.
    EXPECT_EQ(filters_.GetFilter(&first_)->postCount, 100);
}

// A plug-in's post of an id no handler takes succeeds as every post does, and holds up nothing behind it.
TEST_F(CMessageProxyTest, OutOfRangePostSucceedsAndLeavesTheQueueFlowing)
{
    for (int id : {-1, 0, 68, 1000})
        EXPECT_TRUE(proxy_.Post(&first_, id, "%d", id)) << id;
    // None of these ids was queued, yet each post reported success.
    EXPECT_EQ(bus_.QueueLength(), 0);
    EXPECT_TRUE(proxy_.PostNoParams(&first_, 5));
    EXPECT_EQ(bus_.QueueLength(), 1);
    EXPECT_TRUE(bus_.HasMessage(5));
}

TEST_F(CMessageProxyTest, RefusesSendersWithoutFilterAndPostsWithoutBus)
{
    EXPECT_FALSE(proxy_.PostNoParams(&unknown_, 5));
    EXPECT_FALSE(proxy_.PostNoParams(nullptr, 5));
    EXPECT_EQ(bus_.QueueLength(), 0);

    CMessageProxy noBus(nullptr, &filters_);
    EXPECT_FALSE(noBus.PostNoParams(&first_, 5));
    CMessageProxy noFilters(&bus_, nullptr);
    EXPECT_FALSE(noFilters.PostNoParams(&first_, 5));
}

TEST_F(CMessageProxyTest, PostBuildsTextParametersFromTheFormat)
{
    ParamList params;
    // Here %p takes an unsigned value and is expected back as its decimal text.
    ASSERT_TRUE(proxy_.Post(&first_, 28, "%s%i%e%p", "hello", 42, 1e6, 7u));
    ASSERT_EQ(bus_.PopFront(params), 28);
    EXPECT_EQ(params, (ParamList{"hello", "42", "1e+006", "7"}));

    // A null or empty format, or one with literal text before its first conversion, yields no
    // parameters while the post still succeeds.
    for (const char* format : {static_cast<const char*>(nullptr), "", "text%d"})
    {
        ASSERT_TRUE(proxy_.Post(&first_, 28, format, 3));
        ASSERT_EQ(bus_.PopFront(params), 28);
        EXPECT_TRUE(params.empty()) << (format ? format : "null");
    }
}
} // namespace
