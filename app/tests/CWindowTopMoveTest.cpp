#include "app/walk/CWindowTopMove.h"

#include "app/walk/CWindowTopWalkService.h"

#include <OGRE/OgreFrameListener.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A pet window the test places by hand; the walk only reads where it is.
class FakePetWindow : public IPetWindowHost
{
public:
    explicit FakePetWindow(RECT& rect) : rect_(rect) {}
    RECT WindowRect() override { return rect_; }
    RECT DesktopRect() override { return RECT{0, 0, 1920, 1080}; }
    void Move(int, int) override {}
    void Resize(int, int) override {}
    void SetTopmost(bool) override {}

private:
    RECT& rect_;
};

// A window top from x 100 to x 700, walked by a pet of preset 2 (400 x 300, feet at 160 and 200).
class CWindowTopMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWindowTopMove::Context context;
        context.callScript = [this](const std::string& f)
        {
            calls.push_back(f);
            last = f;
        };
        context.lastFunction = [this] { return last; };
        context.sequenceFinished = [this] { return finished; };
        context.sizePreset = [this] { return preset; };
        walk.SetContext(std::move(context));
        walk.SetWindow(std::make_unique<FakePetWindow>(pet));
        walk.SetLeftEdge(100);
        walk.SetRightEdge(700);
        walk.ResetTurns();
        last = "event_AttachToWindowTop";
        walk.SetActive(true);
    }

    void PlaceAt(int left) { pet = RECT{left, 200, left + 400, 500}; }

    std::string Step(float dt = 0.03f)
    {
        calls.clear();
        walk.Update(dt);
        return calls.empty() ? std::string() : calls.back();
    }

    CWindowTopMove walk;
    RECT pet{300, 200, 700, 500};
    std::vector<std::string> calls;
    std::string last;
    bool finished = true;
    int preset = 2;
};

TEST_F(CWindowTopMoveTest, FootPositionsFollowThePresetAndSkipNullPointers)
{
    struct Case
    {
        int preset;
        int left, right, y, height;
    };
    const Case cases[] = {{0, 392, 416, 326, 130}, {1, 414, 460, 370, 175}, {2, 460, 500, 410, 215}};
    for (const Case& c : cases)
    {
        preset = c.preset;
        int left = 0, right = 0, y = 0, height = 0;
        ASSERT_TRUE(walk.GetFootPositions(&left, &right, &y, &height));
        EXPECT_EQ(c.left, left) << c.preset;
        EXPECT_EQ(c.right, right) << c.preset;
        EXPECT_EQ(c.y, y) << c.preset;
        EXPECT_EQ(c.height, height) << c.preset;
    }
    int right = 0;
    EXPECT_TRUE(walk.GetFootPositions(nullptr, &right, nullptr, nullptr));
    EXPECT_EQ(500, right);
}

TEST_F(CWindowTopMoveTest, UnknownPresetLeavesFeetUnsetAndTheWalkStill)
{
    for (int bad : {-1, 3})
    {
        preset = bad;
        int left = -7, right = -7, y = -7, height = -7;
        EXPECT_FALSE(walk.GetFootPositions(&left, &right, &y, &height));
        EXPECT_EQ(-7, left);
        EXPECT_EQ(-7, right);
        EXPECT_EQ(-7, y);
        EXPECT_EQ(-7, height);
        EXPECT_EQ("", Step());
    }
}

TEST_F(CWindowTopMoveTest, EndsOfTheWindowTopTurnThePet)
{
    // Coming back from the right end (after set-down) and near the left end: the left event.
    PlaceAt(-30); // left foot at 130, within 50 of the left edge
    EXPECT_EQ("event_WindowLeft", Step());
    EXPECT_FALSE(walk.GetSideFlag());
    EXPECT_EQ(1, walk.GetTurns());

    // Right foot exactly 50 short of the right edge: 450 + 200 = 650.
    PlaceAt(449);
    EXPECT_EQ("event_WindowEveryTime", Step());
    PlaceAt(450);
    EXPECT_EQ("event_WindowRight", Step());
    EXPECT_TRUE(walk.GetSideFlag());
    EXPECT_EQ(2, walk.GetTurns());

    // Walking back left: the right end no longer counts; nothing new while a sequence plays.
    finished = false;
    EXPECT_EQ("", Step());
    finished = true;
    EXPECT_EQ("event_WindowEveryTime", Step());
    EXPECT_EQ(2, walk.GetTurns());

    // Left foot 51 right of the left edge is away from it; exactly 50 still counts as the left end.
    PlaceAt(100 + 51 - 160);
    EXPECT_EQ("event_WindowEveryTime", Step());
    PlaceAt(100 + 50 - 160);
    EXPECT_EQ("event_WindowLeft", Step());
}

TEST_F(CWindowTopMoveTest, LongTimeEventAfterMoreThanThreeTurnsThenTheCountRestarts)
{
    const char* const ends[] = {"event_WindowLeft", "event_WindowRight", "event_WindowLeft", "event_WindowRight"};
    for (const char* end : ends)
    {
        PlaceAt(end == std::string("event_WindowLeft") ? -10 : 500);
        ASSERT_EQ(end, Step());
        if (walk.GetTurns() == 3)
        {
            PlaceAt(200); // three ends are not yet a long time
            ASSERT_EQ("event_WindowEveryTime", Step());
        }
    }
    ASSERT_EQ(4, walk.GetTurns());
    PlaceAt(200); // away from both ends
    finished = false;
    EXPECT_EQ("", Step());
    finished = true;
    EXPECT_EQ("event_WindowLongTime", Step());
    EXPECT_EQ(0, walk.GetTurns());
    EXPECT_EQ("event_WindowEveryTime", Step());
}

TEST_F(CWindowTopMoveTest, AnotherScriptFunctionEndsTheWalkAfterOneLastStep)
{
    for (const char* walking : {"event_AttachToWindowTop", "l_randomSlFree", "event_WindowEveryTime"})
    {
        last = walking;
        walk.Update(0.03f);
        EXPECT_TRUE(walk.IsActive()) << walking;
    }
    PlaceAt(200);
    last = "event_dblclick";
    EXPECT_EQ("event_WindowEveryTime", Step());
    EXPECT_FALSE(walk.IsActive());
    EXPECT_EQ("", Step());
}

TEST_F(CWindowTopMoveTest, InactiveWalkAndFrameTimeDoNotMatter)
{
    walk.SetActive(false);
    PlaceAt(-10);
    EXPECT_EQ("", Step());

    // The frame service hands each frame to the walk, whatever its length.
    walk.SetActive(true);
    CWindowTopWalkService service(walk);
    for (float dt : {0.0f, 0.03f, 5.0f})
    {
        walk.ResetTurns();
        calls.clear();
        Ogre::FrameEvent event{};
        event.timeSinceLastFrame = dt;
        service.Update(event);
        ASSERT_EQ(1u, calls.size()) << dt;
        EXPECT_EQ("event_WindowLeft", calls.back()) << dt;
    }
}

TEST_F(CWindowTopMoveTest, MovedWindowTopKeepsTheEdgesTakenAtSetDown)
{
    // The edges are those the pet was set down on; a window top moved later is walked by the old edges
    // until the pet is set down again.
    PlaceAt(600);
    EXPECT_EQ("event_WindowEveryTime", Step()); // side flag true: the right end is not looked at
    walk.SetLeftEdge(900);
    walk.SetRightEdge(1500);
    walk.ResetTurns();
    PlaceAt(700); // left foot 860, within 50 of the new left edge
    EXPECT_EQ("event_WindowLeft", Step());
}
} // namespace
