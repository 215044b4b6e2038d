/*
 * Drives the network client against a local TLS server in tests. The server holds two accounts
 * whose stored password is the MD5 hex of the MD5 hex of the plain text, and the client reports to
 * a host that records every tray, tooltip, guide, tip and script request. SetUp installs a manual
 * clock, a seeded random source and a recording URL opener as scoped services, starts the server,
 * points the settings at its port, then builds the client and its session keeper. Tests log in
 * with ConnectAndLogin or LogInFully and step time with Frame or FramesUntil.
 */
#pragma once
#include "app/CMessageSystem.h"
#include "app/net/CNetImpl.h"
#include "app/net/CNetSessionKeeper.h"
#include "app/settings/CSystemSetting.h"
#include "platform/MD5.h"
#include "platform/Services.h"
#include "platform/tetherline/standin/PetServerStandin.h"
#include "platform/tetherline/standin/StandinCertificate.h"

#include <gtest/gtest.h>

#include <chrono>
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
    // Copies the current icon list into shown, so a later SetTrayIconList changes shown only at
    // the next animation.
    void AnimateTray(int intervalMs, int duration) override
    {
        animatedMs = intervalMs;
        animatedFor = duration;
        shown = iconList;
    }
    // Only the interval is zeroed; shown keeps the animated icons.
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
    bool PetExists() override { return petExists; }
    bool CallUpdateDog(PetDog* record, std::string& error) override
    {
        // With no updateDog set, the record is copied into delivered and the comma operator makes
        // that branch return true.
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
};

inline std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}

/// A stand-in server with one account ("husky", password "secret", user 42, pet "Snow") and a network client
/// on a hand-driven clock. Frame() runs one frame of the session keeper.
class NetFixture : public ::testing::Test
{
protected:
    static constexpr std::int64_t kUserId = 42;

    void SetUp() override
    {
        services_.clock = &clock;
        services_.random = &random;
        services_.urls = &urls;
        scope_ = std::make_unique<hl::ScopedServices>(services_);
        clock.set(1000000);

        PetServerStandin::Options options;
        options.certFile = certificate.CertFile();
        options.keyFile = certificate.KeyFile();
        // Both accounts store the password "secret" hashed twice; the one named "locked" has its
        // last flag set.
        options.accounts = {{"husky", Md5Hex(Md5Hex("secret")), kUserId, "Snow", false},
                            {"locked", Md5Hex(Md5Hex("secret")), 7, "Rex", true}};
        server = std::make_unique<PetServerStandin>(options);
        server->Start();

        settings = std::make_unique<CSystemSetting>(certificate.Folder());
        settings->server = "127.0.0.1";
        // The port is taken from the server after Start.
        settings->port = server->Port();
        net = std::make_unique<CNetImpl>(*settings, bus);
        net->SetHost(&host);
        TetherlineOptions tlsOptions;
        tlsOptions.caFile = certificate.CertFile();
        tlsOptions.connectTimeoutMs = 3000;
        tlsOptions.answerTimeoutMs = 3000;
        // The lambda copies the options, so every client it creates trusts the test certificate
        // and waits at most 3000 ms to connect and to be answered.
        net->SetClientFactory([tlsOptions] { return CreateTetherline(tlsOptions); });
        keeper = std::make_unique<CNetSessionKeeper>(*net, *settings, bus);
    }

    void TearDown() override
    {
        // The client is released before the server stops.
        net.reset();
        server.reset();
    }

    /// Connects and logs in as the login thread would; the result of the login.
    int ConnectAndLogin(const std::string& password = "secret", const std::string& user = "husky")
    {
        // -1000 marks a failed connect, kept apart from whatever Login returns.
        if (net->Connect(settings->server, settings->port) != 0)
            return -1000;
        std::string typed = password;
        return net->Login(user, typed, true);
    }

    /// One frame of `dt` seconds: watchdog, reconnect back-off, clock.
    void Frame(float dt = 0.5f)
    {
        keeper->Watch();
        keeper->Reconnect(dt);
        // Watch and Reconnect both run before the clock moves; dt 0.5 advances it by 500, and dt
        // 0, as LogInFully uses, leaves it still.
        clock.advance(static_cast<std::uint32_t>(dt * 1000));
    }

    /// Runs frames (with a short real pause for the network) until the condition holds.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames, float dt = 0.5f)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            // The condition is checked before each frame and once after the last, so maxFrames 0
            // only tests it; the 2 ms sleep is real time for the network to answer.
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
        // A failing ASSERT here returns only from this helper; the calling test goes on unless it
        // checks for a fatal failure.
        ASSERT_TRUE(FramesUntil([&] { return net->IsLoggedIn() && server->Registered() == 1; }, 400, 0.0f));
        // One record for the husky account lets the login complete, which the second wait then
        // sees as kLoggedIn.
        server->PushDogs({PetServerStandin::DogOf({"husky", "", kUserId, "Snow", false})});
        ASSERT_TRUE(FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedIn; }, 400, 0.0f));
    }

    /// The texts of the queued log lines (message 28).
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        ParamList params;
        // Every queued message with at least one parameter contributes its first; the walk ends
        // where GetMessageAt returns 0.
        for (int i = 0; bus.GetMessageAt(i, params) != 0; ++i)
            if (!params.empty())
                lines.push_back(params.front());
        return lines;
    }

    hl::ManualClock clock;
    hl::LcgRandom random{7};
    hl::RecordingUrlOpener urls;
    // Declared before server, settings and net, so its certificate files outlive them.
    StandinCertificate certificate;
    CMessageSystem bus;
    RecordingNetHost host;
    std::unique_ptr<PetServerStandin> server;
    std::unique_ptr<CSystemSetting> settings;
    std::unique_ptr<CNetImpl> net;
    std::unique_ptr<CNetSessionKeeper> keeper;

private:
    hl::Services services_;
    std::unique_ptr<hl::ScopedServices> scope_;
};
