// The start as the user's shortcut makes it: Patchwarden of the copied install root, its splash, the content server
// and the real client on screen.
//
// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

// Qt before Xlib as well.
#include <QColor>

#include "client/tests/assembled/EngineEndingContent.h"
#include "client/tests/assembled/HaloLook.h"
#include "client/tests/assembled/PetWindowPixels.h"
#include "patchwarden/tests/FtpTestServer.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"
#include "testsupport/XWindowTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string Command(const std::string& line)
{
    std::string out;
    if (std::FILE* pipe = ::popen(line.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

/// The test display's windows, one connection for the whole test.
hltest::XWindowTree& Windows()
{
    static hltest::XWindowTree tree;
    return tree;
}

/// Whether a window of this title is shown.
bool Shown(const std::string& title)
{
    return Windows().WaitForTitle(title, 0).has_value();
}

/// The visible windows titled "翻滚仔" that are not the pet's (the splash).
std::vector<Window> SplashWindows()
{
    return Windows().FindAll([](Window w, const XWindowAttributes&)
                             { return Windows().Title(w) == "翻滚仔" && Windows().Class(w) != Windows().PetClass(); });
}

/// Starts the copy's Patchwarden as the user's shortcut does, its output (and the client's) into log; the process
/// group of the first stage, which the second stage and the client share.
pid_t StartPatchwarden(const AssembledClient& client, const std::string& log, const std::string& pidFile,
                       const std::string& switches)
{
    const pid_t patchwarden = ::fork();
    if (patchwarden == 0)
    {
        ::setpgid(0, 0);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", client.RuntimeDir().c_str(), 1);
        ::setenv("TUMBLEKIN_CLIENT_PID_FILE", pidFile.c_str(), 1);
        ::setenv("TUMBLEKIN_CLIENT_SWITCHES", switches.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
        ::setenv("XDG_CONFIG_HOME", (client.WorkDir() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (client.WorkDir() / "data").c_str(), 1);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(client.Root().c_str()) != 0)
            ::_exit(126);
        ::execl("./Patchwarden", "./Patchwarden", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::waitpid(patchwarden, nullptr, 0);
    return patchwarden;
}

/// Ends the process group of a Patchwarden start (its second stage and the client) whatever ends the test.
struct GroupEnd
{
    pid_t group;
    ~GroupEnd() { ::killpg(group, SIGKILL); }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PetOnScreen()
{
    return Windows().PetWindow().has_value();
}

bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    return !text.empty() && text.find(") Z ") == std::string::npos;
}
} // namespace

// A content server at 512 bytes a second, which the transfer bound accepts: the changed file would take minutes.
// Enter on the update window (which has the keyboard without a click) ends the update at once, the old file stays,
// and the pet comes up within seconds, started with the launch marker alone, taking the start script's switches
// from the environment (its settings file is the one they name).
TEST(HearthlingLaunchTest, EnterOnTheUpdateWindowPastASlowServerBringsThePetOnTheOldContent)
{
    AssembledClient client;
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    if (Command("command -v xdotool").empty())
        GTEST_SKIP() << "needs xdotool";
    hltest::TempFolder server;
    std::string noise(95749, '\0');
    unsigned seed = 9;
    for (char& c : noise)
    {
        seed = seed * 214013u + 2531011u;
        c = static_cast<char>(seed >> 16);
    }
    server.Write("content/zz_changed.bin", noise);
    // Any digest other than the local file's makes it a changed file; Enter comes long before a check of it.
    server.Write("content/filelist.xml", "<?xml version=\"1.0\" encoding=\"iso8859\" ?><FileList hashCode=\"\">"
                                         "<File filename=\"zz_changed.bin\" hashCode=\"" +
                                             std::string(32, '0') + "\" /></FileList>");
    client.WriteFile("Content/zz_changed.bin", "old");
    FtpTestServer ftp(server.Path(), 512);
    client.WriteFile("UpdateServer.txt",
                     "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    const std::string pidFile = (client.WorkDir() / "client.pid").string();
    const std::string settings = (client.WorkDir() / "from-the-environment.cfg").string();

    const std::string log = (client.WorkDir() / "launch.log").string();
    const GroupEnd groupEnd{StartPatchwarden(client, log, pidFile, "SETTING:" + settings + " NOCONNECT:1")};

    ASSERT_TRUE(hltest::WaitFor([] { return Shown("翻滚仔登录"); }, 30000)) << "no update window\n"
                                                                            << Command("cat '" + log + "'");
    ASSERT_TRUE(
        hltest::WaitFor([&] { return std::filesystem::exists(client.Root() / "Content/zz_changed.bin.part"); }, 30000))
        << "the download did not begin";
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "the client started before the update was ended";
    const auto click = std::chrono::steady_clock::now();
    // The pointer away from the window: the key reaches it because it has the keyboard.
    Command("xdotool mousemove 1 1 key Return");

    pid_t pid = 0;
    ASSERT_TRUE(hltest::WaitFor(
        [&]
        {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid);
        },
        10000))
        << "Enter did not start the client\n"
        << Command("cat '" + log + "'");
    EXPECT_LT(std::chrono::steady_clock::now() - click, std::chrono::seconds(5));
    // Started with the launch marker alone.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    const std::vector<std::string> expected{
        (client.Root() / "Binaries/Hearthling").string(),
        Command("cat '" + (client.Binaries() / "launch-marker.txt").string() + "' | tr -d '\\n'")};
    std::vector<std::string> got;
    for (std::size_t at = 0; at < arguments.size();)
    {
        got.push_back(arguments.c_str() + at);
        at += got.back().size() + 1;
    }
    EXPECT_EQ(got, expected);

    // The pet is on screen, the splash gone.
    EXPECT_TRUE(hltest::WaitFor(PetOnScreen, 60000)) << "no pet window";
    // The splash goes once Patchwarden has read the pet's "opened".
    EXPECT_TRUE(hltest::WaitFor([] { return SplashWindows().empty(); }, 15000));
    EXPECT_EQ(ReadFile(client.Root() / "Content/zz_changed.bin"), "old");

    // Asked to close, the client saves its settings where the environment's switch said.
    EXPECT_TRUE(hltest::WaitFor([&] { return client.Close(); }, 10000));
    EXPECT_TRUE(hltest::WaitFor([&] { return !Alive(pid); }, 30000));
    if (Alive(pid))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(settings)) << Command("cat '" + log + "'");
}

namespace
{
/// Coat pixels of the default husky: the blue grey of its saddle and coat, opaque. A pet whose coat texture is
/// missing shows the engine's yellow and black warning pattern instead, without the blue.
int CoatPixels(const assembled::PetWindowPixels::Frame& frame)
{
    int coat = 0;
    for (const std::uint32_t pixel : frame.pixels)
    {
        const QColor c = QColor::fromRgb(pixel);
        if (qAlpha(pixel) > 200 && c.hsvHue() >= 205 && c.hsvHue() <= 245 && c.hsvSaturationF() >= 0.1 &&
            c.valueF() >= 0.1 && c.valueF() <= 0.65)
            ++coat;
    }
    return coat;
}

/// Files or folders of the install (relative to Content/) lost from the copy of the install root; the server
/// (when up) holds them, listed and packed by Patchwarden's publisher run, and the install's own list is the one an
/// earlier update left: the server's.
class HearthlingMissingContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!client_.Usable())
            GTEST_SKIP() << client_.SkipReason();
    }

    void Lose(const std::vector<std::string>& names)
    {
        namespace fs = std::filesystem;
        for (const std::string& name : names)
        {
            const fs::path from = client_.Root() / "Content" / name;
            ASSERT_TRUE(fs::exists(from)) << from;
            fs::create_directories(fs::path(server_ / ("content/" + name)).parent_path());
            fs::copy(from, server_ / ("content/" + name), fs::copy_options::recursive);
            if (fs::is_regular_file(from))
                kept_[from] = ReadFile(from);
            else
                for (const auto& entry : fs::recursive_directory_iterator(from))
                    if (entry.is_regular_file())
                        kept_[entry.path()] = ReadFile(entry.path());
        }
        Command("cd '" + (server_ / "content") + "' && '" + (client_.Root() / "Patchwarden").string() +
                "' -a >/dev/null 2>&1");
        ASSERT_TRUE(server_.Exists("content/filelist.xml"));
        fs::copy_file(server_ / "content/filelist.xml", client_.Root() / "Content/filelist.xml",
                      fs::copy_options::overwrite_existing);
        for (const std::string& name : names)
            fs::remove_all(client_.Root() / "Content" / name);
    }

    /// Every lost file is back as it was.
    bool AllBack() const
    {
        for (const auto& [path, bytes] : kept_)
            if (ReadFile(path) != bytes)
                return false;
        return true;
    }

    std::string Log() const { return ReadFile(log_); }

    /// Puts the texts (names relative to Content/) on the server as a publisher's update of what the install holds,
    /// lists the server's content as the install's own list, and starts the install through Patchwarden against it.
    void PublishAndStart(const std::map<std::string, std::string>& published)
    {
        for (const auto& [name, text] : published)
            server_.Write("content/" + name, text);
        Command("cd '" + (server_ / "content") + "' && '" + (client_.Root() / "Patchwarden").string() +
                "' -a >/dev/null 2>&1");
        std::filesystem::copy_file(server_ / "content/filelist.xml", client_.Root() / "Content/filelist.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        ftp_ = std::make_unique<FtpTestServer>(server_.Path());
        client_.WriteFile("UpdateServer.txt",
                          "test,127.0.0.1," + std::to_string(ftp_->Port()) + ",up,/Content,content,127.0.0.1,1\n");
        groupEnd_.reset(new GroupEnd{StartPatchwarden(client_, log_, pidFile_, "NOCONNECT:1")});
    }

    /// The halo shown by URL (action 17) draws its golden ring in the pet window, and the client stays.
    void ExpectTheHaloShows()
    {
        assembled::PetWindowPixels pet;
        ASSERT_TRUE(pet.Find(30000));
        const auto before = pet.Settled(30000);
        ASSERT_TRUE(before.has_value());
        constexpr int kEnoughHalo = 40;
        const int atRest = assembled::HaloPixels(*before);
        ASSERT_TRUE(client_.PostUrl(assembled::kShowHalo));
        const int shown = assembled::MostHaloPixels(pet, std::max(kEnoughHalo, 2 * atRest), 30000);
        EXPECT_GE(shown, std::max(kEnoughHalo, 2 * atRest))
            << "the halo does not show; " << atRest << " golden at rest\n"
            << Log();
        EXPECT_TRUE(PetOnScreen()) << "the client ended on the halo\n" << Log();
    }

    AssembledClient client_;
    hltest::TempFolder server_;
    std::map<std::filesystem::path, std::string> kept_;
    std::string log_ = (client_.WorkDir() / "launch.log").string();
    std::string pidFile_ = (client_.WorkDir() / "client.pid").string();
    std::unique_ptr<FtpTestServer> ftp_;
    std::unique_ptr<GroupEnd> groupEnd_; // ends the start's processes before the server stops
};
} // namespace

// The coat's texture, the whole material folder with it, the pet's own mesh and a toy's model gone: the update
// before the start brings them all back, with the update window, and the pet comes wearing its coat.
TEST_F(HearthlingMissingContentTest, TheUpdateBringsLostFilesBackAndThePetWearsItsCoat)
{
    Lose({"material", "model/dog_hsq.mesh", "model/helicopter.mesh"});
    ASSERT_FALSE(std::filesystem::exists(client_.Root() / "Content/material/dog_hsq_coat.png"));
    FtpTestServer ftp(server_.Path());
    client_.WriteFile("UpdateServer.txt",
                      "test,127.0.0.1," + std::to_string(ftp.Port()) + ",up,/Content,content,127.0.0.1,1\n");
    const GroupEnd groupEnd{StartPatchwarden(client_, log_, pidFile_, "NOCONNECT:1")};
    EXPECT_TRUE(hltest::WaitFor([&] { return AllBack(); }, 150000)) << "the lost files did not come back\n" << Log();

    // The pet's first frame says "opened", which ends Patchwarden's splash.
    EXPECT_TRUE(hltest::WaitFor([] { return PetOnScreen() && SplashWindows().empty(); }, 150000)) << "no pet\n"
                                                                                                  << Log();
    EXPECT_FALSE(Shown("翻滚仔无法启动")) << Log();
    EXPECT_FALSE(Shown("翻滚仔缺少文件")) << Log();
    assembled::PetWindowPixels pet;
    ASSERT_TRUE(pet.Find(30000));
    int coat = 0;
    EXPECT_TRUE(hltest::WaitFor(
        [&]
        {
            const auto frame = pet.Grab();
            coat = frame ? CoatPixels(*frame) : 0;
            return coat >= 400;
        },
        30000))
        << "the pet is drawn without its coat: " << coat << " coat pixels\n"
        << Log();
}

// With the server down the lost texture cannot come: Patchwarden's box names it and says what to do, and then the
// pet starts on what it has.
TEST_F(HearthlingMissingContentTest, WithTheServerDownTheBoxNamesTheLostFile)
{
    Lose({"material/dog_hsq_coat.png"});
    client_.WriteFile("UpdateServer.txt", "test,127.0.0.1,1,up,/Content,content,127.0.0.1,1\n");
    const GroupEnd groupEnd{StartPatchwarden(client_, log_, pidFile_, "NOCONNECT:1")};
    ASSERT_TRUE(hltest::WaitFor([] { return Shown("翻滚仔缺少文件"); }, 60000)) << "no box\n" << Log();
    EXPECT_NE(Log().find("Content/material/dog_hsq_coat.png"), std::string::npos) << Log();
    EXPECT_NE(Log().find("检查网络连接"), std::string::npos) << Log();
    EXPECT_FALSE(PetOnScreen()) << "the pet came before the user read the box";
    // The box also closes by itself after a while, so that a launcher nobody watches still ends.
    client_.CloseWindowTitled("翻滚仔缺少文件");
    EXPECT_TRUE(hltest::WaitFor([] { return PetOnScreen() && SplashWindows().empty(); }, 150000)) << "no pet\n"
                                                                                                  << Log();
}

// Without the pet's mesh the start cannot go on: after Patchwarden's box the client's own box names the file, and
// no window of Patchwarden's lies over it.
TEST_F(HearthlingMissingContentTest, WithTheServerDownAMissingMeshEndsTheStartWithTheFileNamed)
{
    Lose({"model/dog_hsq.mesh"});
    client_.WriteFile("UpdateServer.txt", "test,127.0.0.1,1,up,/Content,content,127.0.0.1,1\n");
    const GroupEnd groupEnd{StartPatchwarden(client_, log_, pidFile_, "NOCONNECT:1")};
    client_.CloseWindowTitled("翻滚仔缺少文件", 60000);
    ASSERT_TRUE(hltest::WaitFor([] { return Shown("翻滚仔无法启动"); }, 150000)) << "no box\n" << Log();
    EXPECT_NE(Log().find("Hearthling: 翻滚仔缺少显示宠物所需的文件，无法启动：\n\nContent/model/dog_hsq.mesh"),
              std::string::npos)
        << Log();
    EXPECT_TRUE(hltest::WaitFor([] { return SplashWindows().empty(); }, 15000)) << "the splash covers the box";
    EXPECT_FALSE(PetOnScreen());
    EXPECT_TRUE(client_.CloseWindowTitled("翻滚仔无法启动"));
}

// An update that brings a halo script with values the engine would end the client on, in the forms a reading line
// by line missed (on the line that closes the emitter, in a block on one line, quoted, through a variable): the
// client started after the update holds each back with its console line, the pet comes, and the halo shown by URL
// (action 17) draws its golden ring in the pet window.
TEST_F(HearthlingMissingContentTest, AnUpdatedHaloScriptWithValuesTheEngineEndsOnLeavesThePetRunning)
{
    const std::filesystem::path script = client_.Root() / assembled::kHaloScript;
    std::string text = ReadFile(script);
    const auto replace = [&text](const std::string& piece, const std::string& by)
    {
        const std::string::size_type at = text.find(piece);
        ASSERT_NE(at, std::string::npos) << piece;
        text.replace(at, piece.size(), by);
    };
    // The yellow halo emits, so that it draws when shown; the silver one takes the forms the yellow one cannot.
    ASSERT_TRUE(assembled::LetTheHaloEmit(text));
    replace("\t\ttime_to_live\t1.2\n\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t}",
            "\t\tvelocity\t0.05\n\t\tcolour\t1 0.85 0.3 1\n\t\ttime_to_live -1 }");
    replace("particle_width\t0.12", "particle_width\t\"0.12\"\n\tparticle_height\t\"-1\"");
    replace("\temitter Ring\n\t{\n\t\twidth\t0.45",
            "\temitter Ring { inner_width 2 time_to_live 1 }\n\temitter Ring\n\t{\n\t\twidth\t0.45");
    replace("time_to_live\t1.2", "set $t -1\n\t\ttime_to_live\t$t"); // now the silver halo's
    replace("particle_width\t0.12", "particle_width\t\"-1\"");
    Lose({"particle/quor_glow.particle"});
    PublishAndStart({{"particle/quor_glow.particle", text}});
    EXPECT_TRUE(hltest::WaitFor([&] { return ReadFile(script) == text; }, 150000)) << "the update did not come\n"
                                                                                   << Log();
    ASSERT_TRUE(hltest::WaitFor([] { return PetOnScreen() && SplashWindows().empty(); }, 150000)) << "no pet\n"
                                                                                                  << Log();
    const std::string engineEnds = "Particle value held back, the engine cannot take it: '";
    for (const std::string& held : {"time_to_live -1' in template Quor/Customize/YellowAureola",
                                    "particle_height -1' in template Quor/Customize/YellowAureola",
                                    "inner_width 2 time_to_live 1' in template Quor/Customize/YellowAureola",
                                    "time_to_live -1' in template Quor/Customize/SilverAureola",
                                    "particle_width -1' in template Quor/Customize/SilverAureola"})
        EXPECT_TRUE(hltest::WaitFor(
            [&] { return Log().find(engineEnds + held + " of quor_glow.particle") != std::string::npos; }, 30000))
            << held << "\n"
            << Log();

    ExpectTheHaloShows();
    EXPECT_FALSE(client_.CrashReportWritten()) << Log();
}

// An update that publishes what the engine's script compiler, or the engine at the halo's first particle, would end the
// client on (an emitter and an affector outside any particle system in the material script and in a new material
// script; in the glow script a colour image affector whose image is lost, an emitted emitter quota of two million, a
// template nested a hundred thousand deep and templates that name ten parents six levels deep; in the material script a
// ring emitter's inner width followed by a colon and a template inside a material; a new material script cut short in
// an import): the update fetches it, the pet starts and stays with each piece held back and named, the halo shown by
// URL (action 17) draws, the client stays well within its memory and ends when asked without a crash report.
TEST_F(HearthlingMissingContentTest, PublishedContentTheEngineEndsOnLeavesThePetRunning)
{
    std::map<std::string, std::string> published; // relative to Content/
    for (const assembled::EngineEndingPiece& piece : assembled::EngineEndingPieces())
    {
        const std::string name = std::filesystem::path(piece.file).lexically_relative("Content").string();
        if (published.count(name) == 0)
            published[name] = ReadFile(client_.Root() / piece.file);
        published[name] = piece.put(published[name]);
    }
    ASSERT_TRUE(assembled::LetTheHaloEmit(published["particle/quor_glow.particle"]));
    Lose({"particle/quor_glow.particle", "particle/quor_particle.material"});
    PublishAndStart(published);
    EXPECT_TRUE(hltest::WaitFor(
        [&]
        {
            for (const auto& [name, text] : published)
                if (ReadFile(client_.Root() / "Content" / name) != text)
                    return false;
            return true;
        },
        150000))
        << "the update did not come\n"
        << Log();
    ASSERT_TRUE(hltest::WaitFor([] { return PetOnScreen() && SplashWindows().empty(); }, 150000)) << "no pet\n"
                                                                                                  << Log();
    for (const assembled::EngineEndingPiece& piece : assembled::EngineEndingPieces())
        for (const std::string& line : piece.lines)
            EXPECT_TRUE(hltest::WaitFor([&] { return Log().find(line) != std::string::npos; }, 30000)) << line << "\n"
                                                                                                       << Log();

    ExpectTheHaloShows();
    pid_t pid = 0;
    std::ifstream(pidFile_) >> pid;
    ASSERT_GT(pid, 0);
    long residentKb = -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            residentKb = std::stol(line.substr(6));
    EXPECT_GT(residentKb, 0);
    EXPECT_LT(residentKb, 500L * 1024) << "kB held once the halo showed";

    EXPECT_TRUE(hltest::WaitFor([&] { return client_.Close(); }, 10000));
    EXPECT_TRUE(hltest::WaitFor([&] { return !Alive(pid); }, 40000)) << "the client did not end when asked";
    EXPECT_FALSE(client_.CrashReportWritten()) << Log();
    EXPECT_FALSE(Shown("翻滚仔无法启动")) << Log();
}
