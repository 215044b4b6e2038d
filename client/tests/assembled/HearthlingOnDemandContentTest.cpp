// Toys whose models the install lost, asked for while the client runs: the file handler starts Patchwarden's
// download run, which fetches each model from the content server and reports back, and the toy plays in the same
// client, without a restart; with the server down the request ends with the failure report.
//
// GoogleTest, then Qt, before Xlib, whose macros (None) would break them.
#include <gtest/gtest.h>

#include <QColor>
#include <QUrl>

#include "client/tests/assembled/PetWindowPixels.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr int kDownloadWaitMs = 120000;
constexpr int kGameWaitMs = 30000;
constexpr int kExitWaitMs = 40000;

// Marks the games' starts; the vase is let go from the pet's mouth at its first Select frame, so it falls, breaks
// and ends its game by itself.
const char* const kProbe = R"(
local heli = helicopter_start
function helicopter_start(t) heli(t) print('PROBE helicopter started') end
local vase = vase_start
function vase_start(t) vase(t) vaseLaunched = false print('PROBE vase started') end
local vaseSelect = vase_select
function vase_select(t)
    vaseSelect(t)
    if not vaseLaunched then vaseLaunched = true t:Release() end
end
local vaseStop = vase_stop
function vase_stop(t) vaseStop(t) print('PROBE vase stopped') end
)";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A URL parameter as the download run puts it into its report (percent-encoded).
std::string Encoded(const char* text)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(text)).toStdString();
}

/// Opaque pixels of the pet window in a toy's own colour.
int PixelsOfHue(const assembled::PetWindowPixels::Frame& frame, int from, int to, double saturation)
{
    int count = 0;
    for (const std::uint32_t pixel : frame.pixels)
    {
        const QColor c = QColor::fromRgb(pixel);
        if (qAlpha(pixel) > 200 && c.hsvHue() >= from && c.hsvHue() <= to && c.hsvSaturationF() >= saturation &&
            c.valueF() >= 0.25)
            ++count;
    }
    return count;
}

/// Waits (bounded) until the pet window shows at least `least` pixels of the hue.
bool Shows(assembled::PetWindowPixels& pet, int from, int to, double saturation, int least)
{
    return hltest::WaitFor(
        [&]
        {
            const auto frame = pet.Grab();
            return frame && PixelsOfHue(*frame, from, to, saturation) >= least;
        },
        kGameWaitMs);
}
} // namespace

TEST(HearthlingOnDemandContentTest, ToysWhoseModelsWereFetchedPlayInTheSameClient)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    // The server holds the two models, listed and packed by Patchwarden's publisher run; the install lost them.
    hltest::TempFolder server;
    const std::filesystem::path models = client.Root() / "Content/model";
    const std::string helicopter = ReadFile(models / "helicopter.mesh");
    const std::string vase = ReadFile(models / "vase.mesh");
    ASSERT_FALSE(helicopter.empty());
    server.Write("content/model/helicopter.mesh", helicopter);
    server.Write("content/model/vase.mesh", vase);
    ASSERT_EQ(0, std::system(("cd '" + (server / "content") + "' && '" + (client.Root() / "Patchwarden").string() +
                              "' -a >/dev/null 2>&1")
                                 .c_str()));
    std::filesystem::remove(models / "helicopter.mesh");
    std::filesystem::remove(models / "vase.mesh");
    FtpTestServer ftp(server.Path());
    client.WriteFile("UpdateServer.txt",
                     "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    client.AddScript("zz_on_demand_test.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());
    const pid_t pid = client.Pid();
    assembled::PetWindowPixels pet;
    ASSERT_TRUE(pet.Find(30000));

    // The helicopter: its download reports its end, and the helicopter hovers in its green.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=helicopter&script=helicopter"));
    const std::string finished = "text=" + Encoded("资源下载:100%") + "&title=" + Encoded("完成");
    ASSERT_TRUE(client.WaitForLog(finished, kDownloadWaitMs)) << client.Log();
    ASSERT_TRUE(client.WaitForLog("id=99&file=model/helicopter.mesh", kGameWaitMs)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("PROBE helicopter started", kGameWaitMs)) << client.Log();
    EXPECT_EQ(ReadFile(models / "helicopter.mesh"), helicopter);
    EXPECT_TRUE(Shows(pet, 110, 150, 0.45, 30)) << "no helicopter on screen\n" << client.Log();

    // The vase the same (its command stops the helicopter first): fetched, it is held, let go and breaks.
    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=vase&script=vase"));
    ASSERT_TRUE(client.WaitForLog("id=99&file=model/vase.mesh", kDownloadWaitMs)) << client.Log();
    EXPECT_TRUE(client.WaitForLog("PROBE vase started", kGameWaitMs)) << client.Log();
    EXPECT_TRUE(Shows(pet, 205, 240, 0.5, 30)) << "no vase on screen\n" << client.Log();
    EXPECT_TRUE(client.WaitForLog("PROBE vase stopped", kGameWaitMs)) << client.Log();

    EXPECT_EQ(0, client.CountInLog("toy refused")) << client.Log();
    EXPECT_EQ(client.Pid(), pid);
    EXPECT_TRUE(client.Running()) << "the client ended";
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}

// With the content server down the toy cannot come: the download run answers with the failure report alone (no
// progress before it, "资源下载失败" included), the request ends and the client goes on.
TEST(HearthlingOnDemandContentTest, AToyAskedForWithTheServerDownGetsTheFailureReportAlone)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    const std::filesystem::path models = client.Root() / "Content/model";
    std::filesystem::remove(models / "helicopter.mesh");
    int port = 0;
    {
        hltest::TempFolder server;
        FtpTestServer gone(server.Path());
        port = gone.Port();
    }
    client.WriteFile("UpdateServer.txt",
                     "test,127.0.0.1," + std::to_string(port) + ",up,/Content,content,127.0.0.1,1\n");
    client.AddScript("zz_on_demand_test.lua", kProbe);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(client.ShowConsole());

    ASSERT_TRUE(client.PostUrl("tumblekin://doaction/id=23&toy=helicopter&script=helicopter"));
    const std::string failed = "id=98&file=model/helicopter.mesh";
    ASSERT_TRUE(client.WaitForLog(failed, kDownloadWaitMs)) << client.Log();
    const std::string log = client.Log();
    // Every progress text of the run begins so ("资源下载中", "资源下载失败", "资源下载:100%").
    EXPECT_EQ(log.find("text=" + Encoded("资源下载")), std::string::npos) << "progress told without a connection\n"
                                                                          << log;
    EXPECT_EQ(0, client.CountInLog("PROBE helicopter started"));
    EXPECT_FALSE(std::filesystem::exists(models / "helicopter.mesh"));
    EXPECT_TRUE(client.Running()) << "the client ended";
    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(kExitWaitMs);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
