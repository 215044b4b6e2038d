// The dragonfly in each of the three window sizes, with the pet standing, sitting and lying: while it flies,
// its own colour shows in the pet window's pixels, so the user sees it wherever its flight goes.
#include "app/settings/CSystemSetting.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"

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
// Samples of the pet window while the dragonfly flies, and how many must show it.
constexpr int kSamples = 16;
constexpr int kSeenSamples = 12;
// Pixels of the dragonfly's body colour that make it seen (its body is some 30 px long in the smallest window).
constexpr int kMinPixels = 12;

// The pet takes the posture it is told and holds it; the dragonfly's events are marked.
const char* const kScript = R"(
function hold_posture(dog, name)
    local list = SequenceList()
    list:PushEvent({ state = { name = name, duration = 0.1 }, script = { func = function() print('POSTURE ' .. name) end } })
    list:PushEvent({ state = { name = name, duration = 600 } })
    list:SetPriority(1)
    dog:PlaySequence(list)
end
local begin, land = event_flyBegin, event_flyEnd
function event_flyBegin(dog) begin(dog) print('PROBE dragonfly flyBegin') end
function event_flyEnd(dog) land(dog) print('PROBE dragonfly flyEnd') end
)";

/// The dragonfly's body: a blue green that neither the husky, its shadow nor the desktop has.
int DragonflyPixels(const QImage& shot)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            const QRgb p = shot.pixel(x, y);
            count += qGreen(p) > qRed(p) + 45 && qBlue(p) > qRed(p) + 35 && qGreen(p) > 60 ? 1 : 0;
        }
    return count;
}

/// The sizes of the viewable windows titled as the pet's, for a message.
std::string PetWindowSizes(hltest::XWindowTree& windows)
{
    std::string out;
    windows.FindAll(
        [&](Window w, const XWindowAttributes& a)
        {
            if (windows.Title(w) == hl::PetWindow::kTitle)
                out += std::to_string(a.width) + "x" + std::to_string(a.height) + " ";
            return false;
        });
    return out;
}

class HearthlingDragonflyViewTest : public testing::TestWithParam<int>
{
};

TEST_P(HearthlingDragonflyViewTest, TheDragonflyIsSeenWithThePetStandingSittingAndLying)
{
    const int preset = GetParam();
    const std::pair<int, int> size = CSystemSetting::SizePreset(preset);
    // Logged in, as the user is: the window takes the size of the settings on the first frame.
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    options.settingsFile = "size.cfg";
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    {
        CSystemSetting settings(client.WorkDir().string());
        settings.ApplySizePreset(preset);
        ASSERT_EQ(0, settings.SaveConfigFile((client.WorkDir() / "size.cfg").string())) << settings.LastError();
    }
    client.AddScript("zz_dragonfly_view.lua", kScript);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    const std::optional<QRect> pet = x.WaitForPetWindow(QSize(size.first, size.second), kWaitMs);
    if (!pet)
    {
        const std::string sizes = PetWindowSizes(x.Windows());
        FAIL() << "no pet window of " << size.first << "x" << size.second << ", only " << sizes << "\n" << client.Log();
    }

    int flights = 0;
    for (const char* posture : {"c_Stand", "c_Sit", "c_Grovel"})
    {
        SCOPED_TRACE(posture);
        ASSERT_TRUE(client.PostUrlPaced(std::string("tumblekin://doaction/id=5&luaFun=hold_posture&param=") + posture));
        ASSERT_TRUE(client.WaitForLog(std::string("POSTURE ") + posture, kWaitMs)) << client.Log();
        std::this_thread::sleep_for(std::chrono::seconds(3)); // the way into the posture
        ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=23&toy=dragonFly"));
        ASSERT_TRUE(client.WaitForCount("PROBE dragonfly flyBegin", ++flights, kWaitMs)) << client.Log();
        int seen = 0, most = 0;
        for (int i = 0; i < kSamples; ++i)
        {
            const int pixels = DragonflyPixels(x.Grab(*pet));
            seen += pixels >= kMinPixels ? 1 : 0;
            most = std::max(most, pixels);
            if (i == kSamples / 2)
                if (const char* folder = std::getenv("HL_DRAGONFLY_SHOTS"))
                    x.Grab(*pet).save(QString::fromStdString(std::string(folder) + "/dragonfly-" +
                                                             std::to_string(size.first) + "-" + posture + ".png"));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        EXPECT_GE(seen, kSeenSamples) << "at most " << most << " pixels of the dragonfly";
        ASSERT_TRUE(client.PostUrlPaced("tumblekin://doaction/id=24"));
        ASSERT_TRUE(client.WaitForCount("PROBE dragonfly flyEnd", flights, kWaitMs)) << client.Log();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    EXPECT_EQ(0, client.CountInLog("toy refused"));
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
    EXPECT_FALSE(client.CrashReportWritten());
}

std::string SizeName(const testing::TestParamInfo<int>& info)
{
    const std::pair<int, int> s = CSystemSetting::SizePreset(info.param);
    return std::to_string(s.first) + "x" + std::to_string(s.second);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HearthlingDragonflyViewTest, testing::Values(0, 1, 2), SizeName);
} // namespace
