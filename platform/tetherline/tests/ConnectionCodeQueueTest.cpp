#include "platform/tetherline/ConnectionCodeQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Codes queued by the library's thread before the client takes any: each comes out in order with the reason it
// was pushed with, and one pushed without a reason takes none of another's.
TEST(ConnectionCodeQueueTest, EachCodeComesOutWithItsOwnReason)
{
    ConnectionCodeQueue queue;
    queue.Push(ConnectionCodeQueue::kLost, "malformed frame");
    queue.Push(ConnectionCodeQueue::kConnectFailed, "cannot connect: timed out");
    queue.Push(ConnectionCodeQueue::kRefused);
    std::vector<std::pair<int, std::string>> taken;
    int code = 0;
    std::string reason = "left over";
    while (queue.Pop(code, reason))
        taken.emplace_back(code, reason);
    EXPECT_EQ(taken, (std::vector<std::pair<int, std::string>>{
                         {ConnectionCodeQueue::kLost, "malformed frame"},
                         {ConnectionCodeQueue::kConnectFailed, "cannot connect: timed out"},
                         {ConnectionCodeQueue::kRefused, ""}}));

    queue.Push(ConnectionCodeQueue::kLost, "gone");
    queue.Clear();
    EXPECT_FALSE(queue.Pop(code, reason));
}
} // namespace
