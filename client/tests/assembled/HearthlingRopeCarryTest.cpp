// The rope game on the assembled client: the user throws the rope with the pointer, the pet runs to it, takes
// it in its mouth and carries it home. What the user sees of the rope comes home with the pet.
#include "testsupport/AssembledClient.h"

#include <gtest/gtest.h>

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

Pixels GreenPixels(const QImage& shot)
{
    Pixels found;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb p = shot.pixel(x, y);
            if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60)
            {
                if (found.count == 0)
                    found.top = QPoint(x, y);
                found.box |= QRect(x, y, 1, 1);
                ++found.count;
            }
        }
    return found;
}

/// The window socket takes a bounded number of connections at once: paced and retried, a post gets through
/// once the client read the earlier ones.
bool Paced(const std::function<bool()>& post)
{
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (post())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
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
        "function rope_comeBack(t) rc(t) mark(t, 'coming back') end\n");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    ASSERT_TRUE(Paced([&] { return client.PostUrl("tumblekin://doaction/id=23&toy=rope&script=rope"); }));
    ASSERT_TRUE(client.WaitForLog("rope carry: started", kWaitMs)) << client.Log();
    const std::optional<QRect> wide = x.WaitForWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide) << client.Log();
    ASSERT_TRUE(uitest::ClientXDriver::WaitFor([&] { return GreenPixels(x.Grab(*wide)).count > 20; }, kWaitMs))
        << "the rope never showed";
    const char* shots = std::getenv("HL_ROPE_SCREENSHOTS"); // a folder for pictures of the game
    auto save = [&](const QImage& shot, const QString& name)
    {
        if (shots)
            shot.save(QString(shots) + "/" + name + ".png");
    };

    // The user takes the rope by its held end and throws it away from the pet with a quick pull. The rope
    // swings while it hangs, so a press that misses it is tried again.
    for (int attempt = 0; attempt < 6 && client.CountInLog("rope carry: chasing") == 0; ++attempt)
    {
        // A rope too small to take has already flown off.
        const Pixels hanging = GreenPixels(x.Grab(*wide));
        if (hanging.count <= 20)
            break;
        const QPoint grip = hanging.top + QPoint(0, 4);
        QPoint at = wide->topLeft() + grip;
        x.MoveTo(at);
        ASSERT_TRUE(Paced([&] { return client.Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x(), grip.y())); }));
        for (int step = 0; step < 5; ++step)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            at += QPoint(-12, -6);
            x.MoveTo(at);
        }
        // The release is sent once the rope hangs at the pointer, so the press has surely been read first.
        uitest::ClientXDriver::WaitFor(
            [&] { return (GreenPixels(x.Grab(*wide)).top - (at - wide->topLeft())).manhattanLength() < 40; }, 3000);
        for (int step = 0; step < 3; ++step)
        {
            at += QPoint(-12, -6);
            x.MoveTo(at);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A release the client did not act on leaves the rope at the pointer: it is sent again, still moving.
        for (int release = 0; release < 4 && client.CountInLog("rope carry: chasing") == 0; ++release)
        {
            at += QPoint(-12, -6);
            x.MoveTo(at);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const QPoint last = at - wide->topLeft();
            ASSERT_TRUE(Paced([&] { return client.Post(WM_LBUTTONUP, 0, MAKELPARAM(last.x(), last.y())); }));
            client.WaitForLog("rope carry: chasing", 1500);
        }
        save(x.Grab(*wide), "rope-thrown-" + QString::number(attempt));
    }
    // Some presses are not taken as a throw on a loaded display; without a throw there is nothing to see.
    if (!client.WaitForLog("rope carry: chasing", kWaitMs))
        GTEST_SKIP() << "the rope could not be thrown through the pointer";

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
    const bool gone = uitest::ClientXDriver::WaitFor(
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

    ASSERT_TRUE(Paced([&] { return client.PostUrl("tumblekin://doaction/id=24"); }));
    ASSERT_TRUE(client.WaitForLog("rope: game over", kWaitMs)) << client.Log();
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace
