/*
 * Tests that CProtocolInbox queues link texts posted from any thread and hands them to its
 * callback only when drained on the draining thread. Each text is cut to at most kMaxCommand
 * characters.
 */
#include "app/protocol/CProtocolInbox.h"

#include <OGRE/OgreFrameListener.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr HWND kPet = 0x1234;

TEST(CProtocolInboxTest, DeliversLinksFromOtherThreadsOnTheDeliveringThread)
{
    std::vector<std::pair<HWND, std::string>> delivered;
    std::thread::id deliveredOn;
    CProtocolInbox inbox(kPet,
                         [&](HWND window, const std::string& text)
                         {
                             delivered.emplace_back(window, text);
                             deliveredOn = std::this_thread::get_id();
                         });
    std::thread opener(
        [&inbox]
        {
            inbox.Post("tumblekin://doAction/id=16&action=doshit");
            // A text of over 2000 characters comes out cut to exactly kMaxCommand, as checked
            // below.
            inbox.Post("tumblekin://EVENT/" + std::string(2000, 'x'));
        });
    opener.join();
    EXPECT_TRUE(delivered.empty());
    // Draining through the frame service runs the callback on this thread; nothing was delivered
    // while the opener thread ran.
    inbox.FrameService()->Update(Ogre::FrameEvent());
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(delivered[0], std::make_pair(kPet, std::string("tumblekin://doAction/id=16&action=doshit")));
    EXPECT_EQ(delivered[1].second.size(), CProtocolInbox::kMaxCommand);
    // A second drain finds the queue empty, so each post is delivered once only.
    inbox.Deliver();
    EXPECT_EQ(delivered.size(), 2u);
}
} // namespace
