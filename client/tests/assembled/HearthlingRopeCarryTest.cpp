// The rope game on the assembled client: the user throws the rope with the pointer, the pet runs to it, takes
// it in its mouth and carries it home. What the user sees of the rope comes home with the pet.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 30000;
constexpr int kExitWaitMs = 40000;
const QSize kWideSize(650, 350);

// Both of the rope's colours pure green, a colour nothing else on the pet window shows.
const char* kGreenRope = R"(material Rope1
{
    technique
    {
        pass
        {
            lighting off
            texture_unit
            {
                colour_op_ex source1 src_manual src_current 0 1 0
            }
        }
    }
}
material Rope2
{
    technique
    {
        pass
        {
            lighting off
            texture_unit
            {
                colour_op_ex source1 src_manual src_current 0 1 0
            }
        }
    }
}
material NVidia
{
    technique
    {
        pass
        {
            lighting off
        }
    }
}
)";

struct Pixels
{
    int count = 0;
    QPoint top; ///< the rope's topmost pixel
    QRect box;  ///< all of the rope's pixels
};

bool Green(QRgb p)
{
    return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
}

Pixels GreenPixels(const QImage& shot)
{
    Pixels found;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            if (Green(shot.pixel(x, y)))
            {
                if (found.count == 0)
                    found.top = QPoint(x, y);
                found.box |= QRect(x, y, 1, 1);
                ++found.count;
            }
        }
    return found;
}

/// A point on the rope halfway down, in the middle of its width: its held end is too thin to be hit for sure,
/// and an edge is missed once the rope swung a little since the frame was read.
QPoint Middle(const QImage& shot, const Pixels& rope)
{
    const int y = rope.box.center().y();
    for (int dy = 0; dy < rope.box.height() / 2; ++dy)
        for (const int row : {y + dy, y - dy})
            for (int x = rope.box.left(); x <= rope.box.right(); ++x)
                if (Green(shot.pixel(x, row)))
                {
                    int end = x;
                    while (end + 1 <= rope.box.right() && Green(shot.pixel(end + 1, row)))
                        ++end;
                    return QPoint((x + end) / 2, row);
                }
    return rope.top;
}

TEST(HearthlingRopeCarryTest, TheRopeComesHomeInThePetsMouth)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.WriteFile("Content/material/rope.material", kGreenRope);
    // Marks the moments the test waits for, once each; the content's own hooks do the rest.
    client.AddScript(
        "zz_rope_carry_test.lua",
        "local marked = {}\n"
        "local function mark(t, what)\n"
        "    if not marked[what] then marked[what] = true t:Trace('rope carry: ' .. what, 'light green') end\n"
        "end\n"
        "local rs = rope_start\n"
        "function rope_start(t) rs(t) mark(t, 'started') end\n"
        "function rope_persuitAction(t) mark(t, 'chasing') end\n"
        "function rope_pickUpAction(t) mark(t, 'picking up') end\n"
        "local rc = rope_comeBack\n"
        "function rope_comeBack(t) rc(t) mark(t, 'coming back') end\n"
        // Every frame the pet waits for a throw: the test paces the pointer by them.
        "local function frame() print('rope carry: frame') io.stdout:flush() end\n"
        "local sl = rope_select\n"
        "function rope_select(t) sl(t) frame() end\n"
        "local sa = rope_selectAction\n"
        "function rope_selectAction(t) sa(t) frame() end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=rope&script=rope"));
    ASSERT_TRUE(client.WaitForLog("rope carry: started", kWaitMs)) << client.Log();
    std::optional<QRect> wide = x.WaitForPetWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide) << client.Log();
    ASSERT_TRUE(hltest::WaitFor([&] { return GreenPixels(x.Grab(*wide)).count > 20; }, kWaitMs))
        << "the rope never showed";
    const char* shots = std::getenv("HL_ROPE_SCREENSHOTS"); // a folder for pictures of the game
    auto save = [&](const QImage& shot, const QString& name)
    {
        if (shots)
            shot.save(QString(shots) + "/" + name + ".png");
    };

    // Frames the client drew from now on: the pointer is paced by them. A press is read at once, but the rope
    // is taken from the window's drag only in the next frame.
    const auto frames = [&](int count)
    {
        const int now = client.CountInLog("rope carry: frame");
        return client.WaitForCount("rope carry: frame", now + count, kWaitMs);
    };

    // The user takes the rope where it hangs and throws it away from the pet with a quick pull: the first press
    // takes it.
    wide = x.WaitForPetWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide) << client.Log();
    ASSERT_TRUE(frames(2));
    // The user aims at the rope once it hangs still, as it does soon after the game starts: its middle in the
    // same place for a second (two looks alike may be one frame, or a swing's two ends).
    const auto still = hltest::WaitUntilSteady(
        [&]
        {
            const QImage shot = x.Grab(*wide);
            return std::make_pair(shot, GreenPixels(shot));
        },
        [](const auto& rest, const auto& now)
        {
            const QPoint by = now.second.box.center() - rest.second.box.center();
            const int near = std::max(3, std::min(now.second.box.width(), now.second.box.height()) / 4);
            return now.second.count > 20 && std::abs(by.x()) <= near && std::abs(by.y()) <= near;
        },
        1000, 30000);
    ASSERT_TRUE(still) << "the rope does not hang still";
    const QImage before = still->first;
    const Pixels hanging = still->second;
    const QPoint grip = Middle(before, hanging);
    QPoint at = wide->topLeft() + grip;
    x.MoveTo(at);
    ASSERT_TRUE(frames(1));
    ASSERT_TRUE(client.PostPaced(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x(), grip.y())));
    ASSERT_TRUE(frames(2));
    // A taken rope hangs at the pointer after a first small step.
    at += QPoint(-12, -6);
    x.MoveTo(at);
    const bool taken = hltest::WaitFor(
        [&] { return (GreenPixels(x.Grab(*wide)).top - (at - wide->topLeft())).manhattanLength() < 30; }, 3000);
    EXPECT_TRUE(taken) << "the first press on the rope did not take it";
    // The pull: a quick flick, the button let go before the next frame. The throw's speed is the way the
    // pointer went since the client last took its place, sampled every half second of frames: all of the
    // flick is in it, wherever that sampling falls.
    at += QPoint(-40, -20);
    x.MoveTo(at);
    const QPoint last = at - wide->topLeft();
    ASSERT_TRUE(client.PostPaced(WM_LBUTTONUP, 0, MAKELPARAM(last.x(), last.y())));
    ASSERT_TRUE(client.WaitForLog("rope carry: chasing", 5000)) << "the fling did not throw the rope\n" << client.Log();
    // The fling moved the rope away from where it hung.
    QImage flown;
    const QRect hungBox = hanging.box.adjusted(-10, -10, 10, 10);
    EXPECT_TRUE(hltest::WaitFor(
        [&] { return GreenPixels((flown = x.Grab(*wide)).copy(hungBox)).count < hanging.count / 4; }, 5000))
        << "the rope stays where it hung";
    save(flown, "rope-thrown");

    // Where the rope lies when the pet takes it.
    ASSERT_TRUE(client.WaitForLog("rope carry: picking up", 60000)) << client.Log();
    const QImage lying = x.Grab(*wide);
    save(lying, "rope-lying");
    const QRect lyingBox = GreenPixels(lying).box.adjusted(-10, -10, 10, 10);
    ASSERT_FALSE(lyingBox.isEmpty());

    // On its way home the pet carries the whole rope: none of it stays where it lay.
    ASSERT_TRUE(client.WaitForLog("rope carry: coming back", kWaitMs)) << client.Log();
    QImage shot;
    int left = 0;
    const bool gone = hltest::WaitFor(
        [&]
        {
            shot = x.Grab(*wide);
            left = GreenPixels(shot.copy(lyingBox)).count;
            return left == 0;
        },
        15000);
    save(shot, "rope-carried");
    EXPECT_TRUE(gone) << left << " pixels of the rope stay where it lay, in " << lyingBox.x() << "," << lyingBox.y()
                      << " " << lyingBox.width() << "x" << lyingBox.height();

    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("rope: game over", kWaitMs)) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace
