#include "client/CMainWindowMessages.h"

#include "platform/tests/TempRuntimeDir.h"
#include "testsupport/Wait.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <vector>

namespace
{
constexpr const char* kClass = "TestMainWindowMessages";

void Toolkit()
{
    static int argc = 1;
    static char name[] = "client_input_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!qApp)
        new QApplication(argc, argv);
}

class CMainWindowMessagesTest : public ::testing::Test
{
protected:
    /// One turn of the loop as the client runs it: the toolkit's events, then the frame that hands messages on.
    void Frame()
    {
        QCoreApplication::processEvents();
        messages_.Deliver();
    }

    /// Frames until done says so, for at most ms.
    bool FramesUntil(const std::function<bool()>& done, int ms = 5000)
    {
        return hltest::WaitFor(
            [&]
            {
                if (done())
                    return true;
                Frame();
                return false;
            },
            ms, 0);
    }

    // The toolkit runs before the queue is made, as in the client.
    bool toolkit_ = (Toolkit(), true);
    hl::test::TempRuntimeDir runtime_;
    std::vector<hl::WindowMessage> received_;
    CMainWindowMessages messages_{kClass,
                                  [this](const hl::WindowMessage& m) -> LRESULT
                                  {
                                      received_.push_back(m);
                                      return static_cast<LRESULT>(m.wParam) * 2;
                                  }};
};

// What another program sent before the toolkit's events ran reaches the procedure in the very next frame, in
// order, also after earlier peers came and went.
TEST_F(CMainWindowMessagesTest, MessagesFromOtherProgramsArriveInTheNextFrame)
{
    for (WPARAM round = 0; round < 4; ++round)
    {
        received_.clear();
        const hl::WindowMessage first{WM_COMMAND, 10 + round, 0, {}};
        const hl::WindowMessage second{WM_COPYDATA, 20 + round, 0, {1, 2, 3}};
        // The bytes are in the socket when the posts return.
        ASSERT_TRUE(hl::PostWindowMessage(kClass, first));
        ASSERT_TRUE(hl::PostWindowMessage(kClass, second));
        Frame();
        ASSERT_EQ(received_.size(), 2u) << "round " << round;
        EXPECT_EQ(received_[0].wParam, first.wParam);
        EXPECT_EQ(received_[1].wParam, second.wParam);
        EXPECT_EQ(received_[1].data, second.data);
        Frame();
        EXPECT_EQ(received_.size(), 2u) << "delivered twice";
    }
}

// A program that sends and waits gets the procedure's result back.
TEST_F(CMainWindowMessagesTest, SenderGetsTheProcedureResult)
{
    auto reply = std::async(std::launch::async,
                            [] {
                                return hl::SendWindowMessage(kClass, {WM_USER + 100, 21, 0, {}}, 5000);
                            });
    ASSERT_TRUE(FramesUntil([&] { return reply.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    const std::optional<LRESULT> result = reply.get();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].message, static_cast<UINT>(WM_USER + 100));
}

// Posts from the client's own threads arrive as before, in the order they were made.
TEST_F(CMainWindowMessagesTest, PostsFromOwnThreadsArriveInOrder)
{
    std::async(std::launch::async, [this] { messages_.Post(WM_CLOSE, 1, 0); }).get();
    messages_.Post(WM_CLOSE, 2, 0);
    messages_.Deliver();
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].wParam, 1u);
    EXPECT_EQ(received_[1].wParam, 2u);
}
} // namespace
