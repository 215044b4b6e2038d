// What the soap bubble, the vase and the dragonfly look like in the pet window of the assembled client. The
// bubble's film is drawn by its facing: where it faces the viewer the sheen's middle shows, toward its outline
// the sheen's rim, so it reads as a round bubble, not a flat disc. With HL_TOY_SHOTS=<folder> the pictures of
// the three toys are written there (scripts/toy-pictures).
#include "testsupport/AssembledClient.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

const char* const kProbe = R"(
local start = Balloon_start
function Balloon_start(t) start(t) t:Trace('looks: bubble started', 'light green') end
local vase = vase_start
function vase_start(t) vase(t) vaseLaunched = false t:Trace('looks: vase started', 'light green') end
local vaseSelect = vase_select
function vase_select(t)
    vaseSelect(t)
    if not vaseLaunched then vaseLaunched = true t:Release() end
end
local begin = event_flyBegin
function event_flyBegin(dog) begin(dog) print('PROBE dragonfly flyBegin') end
)";

/// A sheen of two colours: pure red where the film faces the viewer, pure green toward its outline.
std::string TwoColourSheen()
{
    QImage sheen(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const double dx = (x + 0.5) / 32 - 1, dy = (y + 0.5) / 32 - 1;
            sheen.setPixel(x, y, dx * dx + dy * dy < 0.55 * 0.55 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 255));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sheen.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

struct Ring
{
    int red = 0, green = 0;
    QRect greenBox;
    QPoint redCentre;
};

Ring Measure(const QImage& shot)
{
    Ring ring;
    long rx = 0, ry = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60)
            {
                ++ring.red;
                rx += x;
                ry += y;
            }
            else if (qGreen(p) > 180 && qRed(p) < 60 && qBlue(p) < 60)
            {
                ++ring.green;
                ring.greenBox |= QRect(x, y, 1, 1);
            }
        }
    if (ring.red > 0)
        ring.redCentre = QPoint(static_cast<int>(rx / ring.red), static_cast<int>(ry / ring.red));
    return ring;
}

void CloseCleanly(AssembledClient& client)
{
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

TEST(HearthlingToyLooksTest, TheBubbleShowsItsSheenByFacingARingRoundItsMiddle)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.WriteFile("Content/material/bubble_sheen.png", TwoColourSheen());
    client.AddScript("zz_toy_looks.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=Balloon&script=Balloon"));
    ASSERT_TRUE(client.WaitForLog("looks: bubble started", kWaitMs)) << client.Log();
    const std::optional<QRect> wide = x.WaitForPetWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide) << client.Log();
    Ring ring;
    const bool shown = hltest::WaitFor(
        [&]
        {
            ring = Measure(x.Grab(*wide));
            return ring.red > 30 && ring.green > 30;
        },
        kWaitMs);
    EXPECT_TRUE(shown) << ring.red << " middle and " << ring.green << " rim pixels";
    // The middle's colour lies inside the rim's, as on a ball seen from the front.
    EXPECT_TRUE(ring.greenBox.contains(ring.redCentre))
        << ring.redCentre.x() << "," << ring.redCentre.y() << " outside the rim's box " << ring.greenBox.x() << ","
        << ring.greenBox.y() << " " << ring.greenBox.width() << "x" << ring.greenBox.height();
    // A bubble the size of the pet's head, not a disc over the window.
    EXPECT_LT(ring.greenBox.width(), kWideSize.width() / 3);
    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("Balloon: game over", kWaitMs)) << client.Log();
    CloseCleanly(client);
}

/// Pictures of the bubble, the broken vase and the dragonfly for the README; only with HL_TOY_SHOTS.
TEST(HearthlingToyLooksTest, Pictures)
{
    const char* folder = std::getenv("HL_TOY_SHOTS");
    if (!folder)
        GTEST_SKIP() << "HL_TOY_SHOTS names no folder for the pictures";
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    client.AddScript("zz_toy_looks.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    const auto save = [&](const QRect& area, const char* name)
    { EXPECT_TRUE(x.Grab(area).save(QString::fromStdString(std::string(folder) + "/" + name))); };

    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=Balloon&script=Balloon"));
    ASSERT_TRUE(client.WaitForLog("looks: bubble started", kWaitMs)) << client.Log();
    std::optional<QRect> wide = x.WaitForPetWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    save(*wide, "toys-bubble.png");
    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=24"));
    ASSERT_TRUE(client.WaitForLog("Balloon: game over", kWaitMs)) << client.Log();
    std::this_thread::sleep_for(std::chrono::seconds(3));

    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=vase&script=vase"));
    ASSERT_TRUE(client.WaitForLog("looks: vase started", kWaitMs)) << client.Log();
    wide = x.WaitForPetWindow(kWideSize, kWaitMs);
    ASSERT_TRUE(wide);
    // The vase falls, breaks into its shards and scares the pet; the dust of the cover follows its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    save(*wide, "toys-vase.png");
    ASSERT_TRUE(client.WaitForLog("vase: game over", kWaitMs)) << client.Log();
    std::this_thread::sleep_for(std::chrono::seconds(3));

    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=dragonFly"));
    ASSERT_TRUE(client.WaitForLog("PROBE dragonfly flyBegin", kWaitMs)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::optional<QRect> pet = x.FindPetWindow();
    ASSERT_TRUE(pet);
    save(*pet, "toys-dragonfly.png");
    ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=24"));
    CloseCleanly(client);
}
} // namespace
