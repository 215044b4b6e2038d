#pragma once
#include "app/frame/HLFrameListener.h"
#include "app/net/CNetImpl.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "client/CNetFrameLink.h"
#include "platform/MD5.h"
#include "platform/Services.h"
#include "platform/tetherline/standin/PetServerStandin.h"
#include "platform/tetherline/standin/StandinCertificate.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreFrameListener.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

/// Records what the network client asks of the tray, dialogs, guide and pet.
class RecordingNetHost : public INetClientHost
{
public:
    void SetTrayIconList(const std::vector<int>& icons) override { iconList = icons; }
    void AnimateTray(int intervalMs, int duration) override
    {
        animatedMs = intervalMs;
        animatedFor = duration;
        shown = iconList;
    }
    void StopTrayAnimation() override { animatedMs = 0; }
    void SetTrayIcon(int icon) override { shown = {icon}; }
    void SetTooltipText(const std::string& text) override { tooltips.push_back(text); }
    void StopGuideTask() override { ++guideStops; }
    void BeginGuideTask(int userId, const std::string& title, const std::string& text) override
    {
        guideTasks.push_back(std::to_string(userId) + "|" + title + "|" + text);
    }
    void SetGuideUrlEnded() override { ++urlEnded; }
    void ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs) override
    {
        tips.push_back(title + "|" + html + "|" + std::to_string(displayMs) + "|" + std::to_string(slideMs));
    }
    bool IsLoginDialogVisible() override { return false; }
    void ClearLoginPassword() override { ++passwordClears; }
    void ReleaseLoginThread() override {}
    void TellLoginRefused(int result) override { refusals.push_back(result); }
    bool PetExists() override { return petExists; }
    bool CallUpdateDog(PetDog* record, std::string& error) override
    {
        return updateDog ? updateDog(record, error) : (delivered.push_back(*record), true);
    }
    bool IsScriptFunction(const std::string& name) override { return name == "script_defined"; }
    void SendScriptEvent(const std::string& name) override { scriptEvents.push_back(name); }

    bool petExists = true;
    std::function<bool(PetDog*, std::string&)> updateDog;
    std::vector<PetDog> delivered;
    std::vector<int> iconList, shown;
    int animatedMs = 0, animatedFor = 0;
    std::vector<std::string> tooltips, guideTasks, tips, scriptEvents;
    int guideStops = 0, urlEnded = 0, passwordClears = 0;
    std::vector<int> refusals;
};

inline std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}

/// A stand-in server with one account ("husky", password "secret", user 42, pet "Snow") and a network client
/// on a hand-driven clock, driven by the client's real frame listener. Frame() runs one frame.
class NetFixture : public ::testing::Test
{
protected:
    static constexpr std::int64_t kUserId = 42;
    /// No frame is shorter than the frame listener's own sleep.
    static constexpr float kShortestFrame = HLFrameListener::kFrameSleepMs / 1000.0f;

    void SetUp() override
    {
        // The first frame writes "opened" into the launcher's mailslot: keep it inside this test's folder.
        if (const char* previous = std::getenv("TUMBLEKIN_RUNTIME_DIR"))
            previousRuntime_ = previous;
        setenv("TUMBLEKIN_RUNTIME_DIR", (certificate.Folder() + "/runtime").c_str(), 1);

        services_.clock = &clock;
        services_.random = &random;
        services_.urls = &urls;
        scope_ = std::make_unique<hl::ScopedServices>(services_);
        clock.set(1000000);

        PetServerStandin::Options options;
        options.certFile = certificate.CertFile();
        options.keyFile = certificate.KeyFile();
        options.accounts = {{"husky", Md5Hex(Md5Hex("secret")), kUserId, "Snow", false},
                            {"locked", Md5Hex(Md5Hex("secret")), 7, "Rex", true}};
        server = std::make_unique<PetServerStandin>(options);
        server->Start();

        settings = std::make_unique<CSystemSetting>(certificate.Folder());
        settings->server = "127.0.0.1";
        settings->port = server->Port();
        net = std::make_unique<CNetImpl>(*settings, bus);
        net->SetHost(&host);
        TetherlineOptions tlsOptions;
        tlsOptions.caFile = certificate.CertFile();
        tlsOptions.connectTimeoutMs = 3000;
        tlsOptions.answerTimeoutMs = 3000;
        net->SetClientFactory([tlsOptions] { return CreateTetherline(tlsOptions); });

        HLFrameServices frameServices;
        frameServices.bus = &bus;
        frameServices.widgets = &widgets;
        frameServices.settings = settings.get();
        frameServices.network = std::make_unique<CNetFrameLink>(*net);
        frame = std::make_unique<HLFrameListener>(nullptr, nullptr, std::move(frameServices));
    }

    void TearDown() override
    {
        frame.reset();
        net.reset();
        server.reset();
        if (previousRuntime_.empty())
            unsetenv("TUMBLEKIN_RUNTIME_DIR");
        else
            setenv("TUMBLEKIN_RUNTIME_DIR", previousRuntime_.c_str(), 1);
    }

    /// Connects and logs in as the login thread would; the result of the login.
    int ConnectAndLogin(const std::string& password = "secret", const std::string& user = "husky")
    {
        if (net->Connect(settings->server, settings->port) != 0)
            return -1000;
        std::string typed = password;
        return net->Login(user, typed, true);
    }

    /// One frame that lasts `seconds` (at least kShortestFrame): the listener sees that frame time, and the
    /// clock moves by it in all, the listener's own sleep included.
    void Frame(float seconds = 0.5f)
    {
        const float frameTime = std::max(seconds, kShortestFrame);
        Ogre::FrameEvent event;
        event.timeSinceLastEvent = frameTime;
        event.timeSinceLastFrame = frameTime;
        const std::uint32_t before = clock.nowMs();
        EXPECT_TRUE(frame->frameStarted(event));
        const auto total = static_cast<std::uint32_t>(frameTime * 1000.0f + 0.5f);
        clock.advance(total - (clock.nowMs() - before));
    }

    /// Runs frames (with a short real pause for the network) until the condition holds.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames, float dt = 0.5f)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (condition())
                return true;
            Frame(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    /// Logged in, with the first record list in: the client is fully logged in.
    void LogInFully()
    {
        ASSERT_EQ(ConnectAndLogin(), 1);
        ASSERT_TRUE(FramesUntil([&] { return net->IsLoggedIn() && server->Registered() == 1; }, 400, kShortestFrame));
        server->PushDogs({PetServerStandin::DogOf({"husky", "", kUserId, "Snow", false})});
        ASSERT_TRUE(FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedIn; }, 400, kShortestFrame));
    }

    /// The texts of the queued log lines (message 28).
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        ParamList params;
        for (int i = 0; bus.GetMessageAt(i, params) != 0; ++i)
            if (!params.empty())
                lines.push_back(params.front());
        return lines;
    }

    hl::ManualClock clock;
    hl::LcgRandom random{7};
    hl::RecordingUrlOpener urls;
    StandinCertificate certificate;
    CMessageSystem bus;
    RecordingNetHost host;
    std::unique_ptr<PetServerStandin> server;
    std::unique_ptr<CSystemSetting> settings;
    std::unique_ptr<CNetImpl> net;
    CPetWidgetManager widgets;
    std::unique_ptr<HLFrameListener> frame;

private:
    std::string previousRuntime_;
    hl::Services services_;
    std::unique_ptr<hl::ScopedServices> scope_;
};
