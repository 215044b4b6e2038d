/*
 * Tests CFileAction, which takes download requests off the bus. When every named file already sits
 * under the install root's Content folder, it answers at once. Otherwise it starts Patchwarden
 * with "-d" and the missing names, and parks the request under its first missing file until a done
 * or failed message for that name arrives. Arrived materials and particle scripts go to the reload
 * callbacks, or to the engine when none are set, before waiting requests are answered. Launches
 * and retry sleeps go through hl::ScopedServices, so they are recorded and cost no time.
 */
#include "app/handlers/CFileAction.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/ProcessStarter.h"
#include "platform/Services.h"
#include "testsupport/OgreTestRoot.h"

#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Appended to every answer, whether the files were already there or had to be fetched.
const std::string kComplete = "File_Download_Complete";
// Appended after kComplete only when the request needed no download, including a list that names
// no file.
const std::string kExisted = "File_Is_Existed";

// An install root with Content/ holding "present.mesh" and "sub/present.wav".
class CFileActionTest : public ::testing::Test
{
protected:
    // Both files the tests count as present hold one byte. The reload callbacks only record names,
    // so tests can see which arrived files were parsed without starting an engine.
    void SetUp() override
    {
        root_ = temp_.Path();
        fs::create_directories(root_ + "/Content/sub");
        std::ofstream(root_ + "/Content/present.mesh") << "x";
        std::ofstream(root_ + "/Content/sub/present.wav") << "x";
        action_.SetInstallRoot(root_);
        action_.SetMaterialReload([this](const std::string& name) { materials_.push_back(name); });
        action_.SetParticleReload([this](const std::string& name) { particles_.push_back(name); });
    }

    void Post(int id, const ParamList& params) { bus_.PostWithParams(id, params); }
    /// One dispatch of the file handler; returns what it left or posted, oldest first.
    std::vector<ActionMessage> Dispatch()
    {
        action_.ProcessMessages(&bus_);
        std::vector<ActionMessage> out;
        ParamList params;
        // PopFront yields 0 once the queue is empty, so the loop drains everything the handler
        // posted or left behind, in queue order.
        for (int id; (id = bus_.PopFront(params)) != 0;)
            out.emplace_back(id, params);
        return out;
    }
    std::vector<std::vector<std::string>> StartedArgs() const
    {
        std::vector<std::vector<std::string>> args;
        for (const auto& call : processes_.calls)
            args.push_back(call.args);
        return args;
    }

    hltest::TempFolder temp_{"hl-files"};
    std::string root_;
    hl::RecordingProcessStarter processes_;
    hl::ManualClock clock_;
    // Declared after processes_ and clock_ and before bus_ and action_, so it is built from live
    // objects. Members are destroyed in reverse order, so the override outlives the action, and
    // every launch and sleep the action makes reaches the recorders.
    hl::ScopedServices services_{[this]
                                 {
                                     hl::Services s = hl::Services::current();
                                     s.processes = &processes_;
                                     s.clock = &clock_;
                                     return s;
                                 }()};
    CMessageSystem bus_;
    CFileAction action_;
    std::vector<std::string> materials_;
    std::vector<std::string> particles_;
};

TEST_F(CFileActionTest, PresentOrNoFilesAreAnsweredInTheSameDispatch)
{
    // Both names exist, so nothing is fetched. The answer is posted under the id given as the
    // second value (40 comes out as Msg::Attach), with the remaining values and then both markers.
    Post(Msg::DownloadRequest, {"present.mesh sub/present.wav ", "40", "bone", "mesh"});
    // A list of only spaces names no file and counts as complete.
    Post(Msg::DownloadRequest, {"   ", "64", "car"});
    const auto out = Dispatch();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, Msg::Attach);
    EXPECT_EQ(out[0].params, (ParamList{"bone", "mesh", kComplete, kExisted}));
    EXPECT_EQ(out[1].id, Msg::StartToy);
    EXPECT_EQ(out[1].params, (ParamList{"car", kComplete, kExisted}));
    EXPECT_TRUE(processes_.calls.empty());
}

TEST_F(CFileActionTest, DownloadRoundTripStartsPatchwardenAndAnswersOnArrival)
{
    Post(Msg::DownloadRequest, {"present.mesh hat.mesh hat.material ", "40", "head", "hat"});
    EXPECT_TRUE(Dispatch().empty());
    ASSERT_EQ(processes_.calls.size(), 1u);
    EXPECT_EQ(processes_.calls[0].program, root_ + "/Patchwarden");
    EXPECT_EQ(processes_.calls[0].workDir, root_);
    EXPECT_EQ(processes_.calls[0].args, (std::vector<std::string>{"-d", "hat.mesh", "hat.material"}));
    // The request waits on its first missing file only.
    EXPECT_EQ(action_.PendingFor("hat.mesh"), 1u);
    EXPECT_EQ(action_.PendingFor("hat.material"), 0u);

    // The done message names both files. The answer carries kComplete but no kExisted because it
    // had to wait. Only the .material name goes to the material reload, and the parked entry is
    // gone afterwards.
    Post(Msg::DownloadDone, {"hat.mesh hat.material "});
    const auto out = Dispatch();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, Msg::Attach);
    EXPECT_EQ(out[0].params, (ParamList{"head", "hat", kComplete}));
    EXPECT_EQ(materials_, std::vector<std::string>{"hat.material"});
    EXPECT_EQ(action_.PendingFor("hat.mesh"), 0u);
}

// The second request's first miss is already being fetched, so it is dropped rather than parked or
// launched again; only "first" is ever answered.
TEST_F(CFileActionTest, SecondRequestForAFileOnItsWayIsDropped)
{
    Post(Msg::DownloadRequest, {"missing.wav ", "23", "first"});
    Post(Msg::DownloadRequest, {"missing.wav ", "23", "second"});
    EXPECT_TRUE(Dispatch().empty());
    EXPECT_EQ(processes_.calls.size(), 1u);

    Post(Msg::DownloadDone, {"missing.wav "});
    const auto out = Dispatch();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].params, (ParamList{"first", kComplete}));
}

TEST_F(CFileActionTest, EveryRequestWaitingOnAFileIsAnsweredOldestFirst)
{
    // Two requests that wait on the same file can only come from different first misses.
    action_.AddPendingRequest("fx/rain.particle", ActionMessage(Msg::PlayEffect, {"a"}));
    // Both entries sit under one key in insertion order, yet the particle reload still runs only
    // once for the file.
    action_.AddPendingRequest("fx/rain.particle", ActionMessage(Msg::PlayEffect, {"b"}));
    Post(Msg::DownloadDone, {"fx/rain.particle"});
    const auto out = Dispatch();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].params.front(), "a");
    EXPECT_EQ(out[1].params.front(), "b");
    EXPECT_EQ(particles_, std::vector<std::string>{"fx/rain.particle"});
}

TEST_F(CFileActionTest, FailedDownloadForgetsTheWaitingRequests)
{
    Post(Msg::DownloadRequest, {"gone.mesh ", "40", "x"});
    Dispatch();
    // A failure forgets every request parked on the name, so the later done message below has
    // nothing to answer.
    Post(Msg::DownloadFailed, {"gone.mesh "});
    EXPECT_TRUE(Dispatch().empty());
    EXPECT_EQ(action_.PendingFor("gone.mesh"), 0u);
    Post(Msg::DownloadDone, {"gone.mesh "});
    EXPECT_TRUE(Dispatch().empty());
}

TEST_F(CFileActionTest, NamesLeavingTheContentFolderAreRefused)
{
    // Each entry is refused for a different reason: parent steps, an absolute path, a step out
    // after a folder, a backslash, a drive prefix, or a leading dash like Patchwarden's own flags.
    // The last is a list whose second name escapes; it refuses the whole request even though
    // present.mesh alone would be answered at once.
    const char* names[] = {
        "../hearthling.cfg ",          "/etc/passwd ", "sub/../../x ", "a\\b.mesh ", "C:/x.mesh ", "-post ",
        "present.mesh ../Patchwarden "};
    for (const char* name : names)
    {
        Post(Msg::DownloadRequest, {name, "40", "p"});
        const auto out = Dispatch();
        // Only the refusal's console line comes out; nothing is answered, fetched or remembered.
        ASSERT_EQ(out.size(), 1u) << name;
        EXPECT_EQ(out[0].id, Msg::ConsoleLine) << name;
    }
    EXPECT_TRUE(processes_.calls.empty());
}

TEST_F(CFileActionTest, UploadStartsPatchwardenWithPost)
{
    // Of the six posts only the first three launch, and any second value ("-d" as well as "-del")
    // puts "-del" between "-post" and the name. The empty message starts and logs nothing. The
    // escaping name and the dash-led name are refused with one console line each.
    Post(Msg::Upload, {"Binaries/stat.log"});
    Post(Msg::Upload, {"Binaries/stat.log", "-d"});
    Post(Msg::Upload, {"Binaries/stat.log", "-del"});
    Post(Msg::Upload, {});
    Post(Msg::Upload, {"../../etc/passwd"});
    Post(Msg::Upload, {"-del"});
    const auto out = Dispatch();
    EXPECT_EQ(StartedArgs(), (std::vector<std::vector<std::string>>{{"-post", "Binaries/stat.log"},
                                                                    {"-post", "-del", "Binaries/stat.log"},
                                                                    {"-post", "-del", "Binaries/stat.log"}}));
    EXPECT_EQ(out.size(), 2u); // the two refusals' console lines
}

TEST_F(CFileActionTest, FailingMaterialIsRetriedABoundedNumberOfTimes)
{
    int attempts = 0;
    action_.SetMaterialReload(
        [&attempts](const std::string&)
        {
            ++attempts;
            throw std::runtime_error("parse error");
        });
    action_.AddPendingRequest("bad.material", ActionMessage(Msg::Attach, {"x"}));
    // skins/bad.material matches no parked request yet is still reloaded and retried; only the
    // second name matches the key given to AddPendingRequest.
    Post(Msg::DownloadDone, {"skins/bad.material"});
    Post(Msg::DownloadDone, {"bad.material"});
    const auto out = Dispatch();
    EXPECT_EQ(attempts, 2 * CFileAction::kMaterialAttempts);
    // Sleeps fall only between attempts. Were kMaterialAttempts 3, each message would cost 3 calls
    // and 2 sleeps of kMaterialRetryMs, so 6 calls and 4 sleeps for the two messages.
    EXPECT_EQ(clock_.totalSlept(), 2u * (CFileAction::kMaterialAttempts - 1) * CFileAction::kMaterialRetryMs);
    // Every failed attempt is reported; the waiting request is still answered.
    int warnings = 0;
    for (const auto& m : out)
        warnings += m.id == Msg::Warning;
    EXPECT_EQ(warnings, 2 * CFileAction::kMaterialAttempts);
    // The parked request is answered after the last warning, even though its material never
    // parsed.
    EXPECT_EQ(out.back().id, Msg::Attach);
}

TEST_F(CFileActionTest, FailingParticleScriptStillAnswers)
{
    action_.SetParticleReload([](const std::string&) { throw std::runtime_error("template exists"); });
    action_.AddPendingRequest("rain.particle", ActionMessage(Msg::PlayEffect, {"rain"}));
    Post(Msg::DownloadDone, {"rain.particle"});
    const auto out = Dispatch();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().id, Msg::PlayEffect);
}

// What the client does without stand-ins: the engine parses the scripts that arrived, and a real Patchwarden is
// started with the names it is to fetch.
TEST_F(CFileActionTest, ArrivedScriptsReachTheEngineAndPatchwardenReallyStarts)
{
    // A value the engine would end the client on is held back; the rest of the script is parsed.
    std::ofstream(root_ + "/Content/rain.particle")
        << "particle_system files/Rain\n{\n\tquota\t42\n\tparticle_width\t-1\n}\n";
    std::ofstream(root_ + "/Content/hat.material") << "material files/Hat\n{\n\ttechnique\n\t{\n\t\tpass\n"
                                                      "\t\t{\n\t\t}\n\t}\n}\n";
    const std::string patchwarden = root_ + "/Patchwarden";
    // The script writes its arguments, each followed by '|', to a temporary file and then renames
    // it, so the wait below sees args.txt only once it is complete.
    std::ofstream(patchwarden) << "#!/bin/sh\nprintf '%s|' \"$@\" > args.tmp && mv args.tmp args.txt\n";
    fs::permissions(patchwarden, fs::perms::owner_all);

    hltest::OgreTestRoot engine("hl-files.log");
    Ogre::ParticleSystemManager::getSingleton()._initialise(); // the billboard renderer the templates default to
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(root_ + "/Content", "FileSystem");
    hl::PosixProcessStarter starter;
    hl::Services real = hl::Services::current();
    real.processes = &starter;
    // Copied from the services the fixture installed, so only the process starter becomes real and
    // the manual clock stays in place.
    hl::ScopedServices scoped(real);
    CFileAction action; // the engine's own parsers
    action.SetInstallRoot(root_);

    // Only new.wav is missing, so it alone follows "-d"; the request is answered as
    // Msg::PlayEffect once that file arrives.
    bus_.Post(Msg::DownloadRequest, "%s%d%s", "rain.particle hat.material new.wav ", Msg::PlayEffect, "rain");
    action.ProcessMessages(&bus_);
    const std::string argsFile = root_ + "/args.txt";
    hltest::WaitFor([&] { return fs::exists(argsFile); }, 10000, 10);
    std::ifstream in(argsFile);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "-d|new.wav|");

    // Scripts already on disk when the request is parked are not parsed yet; parsing waits for the
    // done message.
    EXPECT_EQ(Ogre::ParticleSystemManager::getSingleton().getTemplate("files/Rain"), nullptr);
    bus_.Post(Msg::DownloadDone, "%s", "rain.particle hat.material new.wav ");
    action.ProcessMessages(&bus_);
    const Ogre::ParticleSystem* rain = Ogre::ParticleSystemManager::getSingleton().getTemplate("files/Rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->getParticleQuota(), 42u);
    EXPECT_EQ(rain->getDefaultWidth(), 100.f) << "the engine's own width";
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("files/Hat"));
    ParamList params;
    EXPECT_EQ(bus_.PopFront(params), Msg::PlayEffect);
    EXPECT_EQ(params, (ParamList{"rain", kComplete}));
}

// The engine lists its resource folders at the start: a file that arrives later is made known to it before the
// requester is answered, so a toy's mesh that was fetched is found; so is one that came with an earlier run.
TEST_F(CFileActionTest, AFileThatArrivesWhileTheClientRunsIsFoundByTheEngine)
{
    // The model folder is registered before any file exists in it, so the engine's listing of that
    // location starts empty.
    fs::create_directories(root_ + "/Content/model");
    hltest::OgreTestRoot engine("hl-files-arrived.log");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(root_ + "/Content/model", "FileSystem");
    CFileAction action; // the engine's own index and parsers
    action.SetInstallRoot(root_);

    bus_.Post(Msg::DownloadRequest, "%s%d%s%s", "model/heli.mesh model/heli.material ", Msg::StartToy, "helicopter",
              "helicopter");
    action.ProcessMessages(&bus_);
    ASSERT_EQ(action.PendingFor("model/heli.mesh"), 1u);
    std::ofstream(root_ + "/Content/model/heli.mesh") << "mesh";
    std::ofstream(root_ + "/Content/model/heli.material") << "material files/Heli\n{\n\ttechnique\n\t{\n\t\tpass\n"
                                                             "\t\t{\n\t\t}\n\t}\n}\n";
    EXPECT_FALSE(groups.resourceExistsInAnyGroup("heli.mesh"));

    bus_.Post(Msg::DownloadDone, "%s", "model/heli.mesh model/heli.material ");
    action.ProcessMessages(&bus_);
    ParamList params;
    EXPECT_EQ(bus_.PopFront(params), Msg::StartToy);
    EXPECT_TRUE(groups.resourceExistsInAnyGroup("heli.mesh"));
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("files/Heli")) << "parsed where it arrived";
    EXPECT_EQ(bus_.PopFront(params), 0) << "no warning: the material was found at once";

    // Already on the disk when asked for (it came with a run that failed later on, say).
    std::ofstream(root_ + "/Content/model/later.mesh") << "mesh";
    // The file is present at request time, so the request is answered at once with kExisted, and
    // the engine learns of the file in the same pass.
    bus_.Post(Msg::DownloadRequest, "%s%d%s", "model/later.mesh ", Msg::StartToy, "vase");
    action.ProcessMessages(&bus_);
    EXPECT_EQ(bus_.PopFront(params), Msg::StartToy);
    EXPECT_EQ(params, (ParamList{"vase", kComplete, kExisted}));
    EXPECT_TRUE(groups.resourceExistsInAnyGroup("later.mesh"));
}

TEST_F(CFileActionTest, TakesItsRangeAndLeavesTheRest)
{
    // Ids 32 to 37 are taken even with no parameters and answer nothing. Ids 31 and 38 lie outside
    // the handler's range and stay queued in order.
    for (int id = 31; id <= 38; ++id)
        Post(id, {});
    const auto out = Dispatch();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 31);
    EXPECT_EQ(out[1].id, 38);
}
} // namespace
