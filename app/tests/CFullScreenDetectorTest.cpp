/*
 * Tests CFullScreenDetector, which asks an IFullScreenQuery whether the active window is full
 * screen and calls its send callback once for each change of the answer. Poll asks every time.
 * Update, fed engine frame events, asks no more often than the poll interval on the hl::Services
 * clock.
 */
#include "app/frame/CFullScreenDetector.h"

#include "app/frame/IFullScreenQuery.h"
#include "platform/Services.h"

#include <OGRE/OgreFrameListener.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
// Works through references, so a test can change the answer between polls and count queries; both
// referents must outlive the detector.
class ScriptedQuery : public IFullScreenQuery
{
public:
    explicit ScriptedQuery(std::optional<bool>& answer, int& asked) : answer_(answer), asked_(asked) {}
    std::optional<bool> IsActiveWindowFullScreen() override
    {
        ++asked_;
        return answer_;
    }

private:
    std::optional<bool>& answer_;
    int& asked_;
};

using Sent = std::tuple<UINT, WPARAM, LPARAM>;

TEST(CFullScreenDetectorTest, ReportsEachChangeAsAppBarNotification)
{
    std::optional<bool> answer = false;
    int asked = 0;
    std::vector<Sent> sent;
    CFullScreenDetector detector(std::make_unique<ScriptedQuery>(answer, asked),
                                 [&sent](UINT m, WPARAM w, LPARAM l) { sent.emplace_back(m, w, l); });
    // Each step: the window system's answer, then what the detector has sent in total.
    const std::vector<std::pair<std::optional<bool>, std::vector<Sent>>> steps = {
        {false, {}},
        {true, {{5025, 2, 1}}},
        {true, {{5025, 2, 1}}},
        {std::nullopt, {{5025, 2, 1}}}, // no answer: the state is kept
        {false, {{5025, 2, 1}, {5025, 2, 0}}},
    };
    for (const auto& [now, expected] : steps)
    {
        answer = now;
        detector.Poll();
        // The expected list is cumulative, and a repeated true or a missing answer adds nothing.
        // The last value sent is 1 on entering full screen and 0 on leaving.
        EXPECT_EQ(sent, expected);
    }
}

TEST(CFullScreenDetectorTest, FramesAskAtMostEveryPollInterval)
{
    hl::ManualClock clock;
    hl::Services services = hl::Services::current();
    services.clock = &clock;
    hl::ScopedServices scoped(services);
    std::optional<bool> answer = false;
    int asked = 0;
    CFullScreenDetector detector(std::make_unique<ScriptedQuery>(answer, asked), nullptr);
    Ogre::FrameEvent event{};
    for (int frame = 0; frame < 40; ++frame) // 40 frames of 30 ms: 1.2 s
    {
        detector.Update(event);
        clock.advance(30);
    }
    EXPECT_EQ(asked, 3); // at 0, 510 and 1020 ms
}
} // namespace
