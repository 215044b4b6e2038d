/*
 * Runs CLoginThread on its own: it performs one login on a separate thread through the fixture's
 * network client and hands back a LoginOutcome that the caller takes once. The fixture installs a
 * recording message box and NoHttp, and makes the network client create each connection through a
 * factory that stamps the attempt with the hand-driven clock. Posts to the main window are
 * recorded too, so each test can check both the outcome and that nothing was shown, posted or
 * saved. The tests cover success, a stored digest, refusal codes, retries against a stopped server
 * and the cases in which no login may start.
 */
#include "client/CLoginThread.h"
#include "app/system/CSystem.h"
#include "client/tests/NetFixture.h"
#include "testsupport/Wait.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace
{
/// The update check of the system services gets no answer.
class NoHttp : public hl::IHttpClient
{
public:
    hl::HttpResponse get(const std::string&, const std::string&, std::size_t, long) override { return {}; }
};

const std::string kDigest = Md5Hex(Md5Hex("secret"));
} // namespace

/// A login thread against the stand-in server, with recorded message boxes, recorded posts to the main
/// window and the time of every connection attempt on the hand-driven clock. The thread itself tells
/// nobody anything: its outcome waits for the login dialog.
class CLoginThreadTest : public NetFixture
{
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        hl::Services services = hl::Services::current();
        services.messageBox = &boxes;
        services.http = &http;
        scope_ = std::make_unique<hl::ScopedServices>(services);

        // Both timeouts are 1000 ms, so an attempt on a stopped server ends quickly. The options
        // are captured by value for each connection the factory makes.
        TetherlineOptions options;
        options.caFile = certificate.CertFile();
        options.connectTimeoutMs = 1000;
        options.answerTimeoutMs = 1000;
        net->SetClientFactory(
            [this, options]
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Each connection attempt is stamped with the hand-driven clock's time, which the
                // retry test compares against exact 5000 ms steps.
                attempts.push_back(clock.nowMs());
                return CreateTetherline(options);
            });

        system = std::make_unique<CSystem>("/nowhere/Binaries", "http://127.0.0.1:1");
        system->SetMainWindow(
            1,
            [this](UINT message, WPARAM, LPARAM)
            {
                std::lock_guard<std::mutex> lock(mutex_);
                posted.push_back(message);
                return true;
            },
            [] { return RECT{}; });
        login = std::make_unique<CLoginThread>(*net, bus);
    }

    void TearDown() override
    {
        login.reset();
        scope_.reset();
        NetFixture::TearDown();
    }

    static LoginRequest Request(const std::string& user, const std::string& password, bool typed, std::uint16_t port)
    {
        LoginRequest request;
        request.user = user;
        request.password = password;
        request.typed = typed;
        request.server = "127.0.0.1";
        request.port = port;
        return request;
    }

    /// Runs one login to its end; its outcome.
    LoginOutcome LogIn(const std::string& user, const std::string& password, bool typed = true)
    {
        // Start must accept the request, and Wait blocks until the thread ends. The outcome must
        // then be there, and a second TakeOutcome must be empty. value_or keeps the helper
        // returning after a failed expectation.
        EXPECT_TRUE(login->Start(Request(user, password, typed, settings->port)));
        login->Wait();
        EXPECT_FALSE(login->IsRunning());
        std::optional<LoginOutcome> outcome = login->TakeOutcome();
        EXPECT_TRUE(outcome.has_value());
        EXPECT_FALSE(login->TakeOutcome().has_value()) << "an outcome is taken once";
        return outcome.value_or(LoginOutcome());
    }

    /// The thread changed no setting, showed nothing and told the main window nothing.
    void ExpectNothingApplied()
    {
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(settings->currentAccount.name, "");
        EXPECT_FALSE(std::filesystem::exists(settings->configPath)) << "the settings were saved by the thread";
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    hl::RecordingMessageBox boxes;
    NoHttp http;
    std::unique_ptr<CSystem> system;
    std::unique_ptr<CLoginThread> login;
    std::vector<std::uint32_t> attempts;
    std::vector<UINT> posted;

private:
    std::mutex mutex_;
    std::unique_ptr<hl::ScopedServices> scope_;
};

TEST_F(CLoginThreadTest, SuccessfulLoginHandsBackTheDigestAndAppliesNothing)
{
    const LoginOutcome outcome = LogIn("husky", "secret");

    EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Answered);
    // A success answers with a result above zero and sets loggedIn. Even a typed password comes
    // back as the digest that was sent.
    EXPECT_GT(outcome.result, 0);
    EXPECT_TRUE(outcome.loggedIn);
    EXPECT_EQ(outcome.password, kDigest) << "a typed password comes back as the digest that was sent";
    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->LastDigest(), kDigest);
    ExpectNothingApplied();
}

TEST_F(CLoginThreadTest, StoredDigestIsSentAsItIs)
{
    const LoginOutcome outcome = LogIn("husky", kDigest, false);
    EXPECT_EQ(server->LastDigest(), kDigest);
    EXPECT_TRUE(outcome.loggedIn);
    EXPECT_EQ(outcome.password, kDigest);
}

TEST_F(CLoginThreadTest, RefusedLoginHandsBackTheServersAnswer)
{
    struct Case
    {
        const char* user;
        const char* password;
        int refusal;
        int result;
    };
    // A refusal of 0 lets the server decide by account: nobody gives -1, a wrong password -2 and a
    // locked user -3. A forced refusal (-9) is handed back unchanged.
    const Case cases[] = {
        {"nobody", "secret", 0, -1},
        {"husky", "wrong", 0, -2},
        {"locked", "secret", 0, -3},
        {"husky", "secret", -9, -9},
    };
    for (const Case& c : cases)
    {
        server->SetLoginRefusal(c.refusal);
        const LoginOutcome outcome = LogIn(c.user, c.password);
        EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Answered) << c.user;
        EXPECT_EQ(outcome.result, c.result) << c.user << "/" << c.password;
        EXPECT_FALSE(outcome.loggedIn);
        EXPECT_FALSE(net->IsLoggedIn());
        ExpectNothingApplied();
    }
}

TEST_F(CLoginThreadTest, ServerDownGivesFourTriesFiveSecondsApart)
{
    server->Stop();
    const std::uint32_t start = clock.nowMs();
    const LoginOutcome outcome = LogIn("husky", "secret");

    // Four attempts, at start, start + 5000, start + 10000 and start + 15000 on the clock, and
    // then ConnectFailed with no login reaching the server.
    const std::vector<std::uint32_t> expected = {start, start + 5000, start + 10000, start + 15000};
    EXPECT_EQ(attempts, expected);
    EXPECT_EQ(outcome.kind, LoginOutcome::Kind::ConnectFailed);
    EXPECT_EQ(server->Logins(), 0);
    ExpectNothingApplied();
    // The box only says that the server was not reached; the log says why.
    net->PumpConnectionEvents();
    const std::vector<std::string> lines = LogLines();
    const std::string why = "pet server not reached: cannot connect to 127.0.0.1:" + std::to_string(settings->port);
    // rfind(why, 0) == 0 holds only when a log line begins with the expected reason, which names
    // the host and port.
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(why, 0) == 0; }))
        << testing::PrintToString(lines);
}

TEST_F(CLoginThreadTest, NothingStartsWhileALoginRunsOrTheClientIsConnected)
{
    // A silent server keeps the first login open, so a second Start while it runs is refused and
    // adds no connection attempt.
    server->SetSilentLogins(true);
    ASSERT_TRUE(login->Start(Request("husky", "secret", true, settings->port)));
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Logins() == 1; }, 3000, 2));
    EXPECT_TRUE(login->IsRunning());
    EXPECT_FALSE(login->Start(Request("husky", "secret", true, settings->port)));
    login->Wait();
    EXPECT_EQ(server->Logins(), 1);
    EXPECT_EQ(attempts.size(), 1u);
    const std::optional<LoginOutcome> unanswered = login->TakeOutcome();
    ASSERT_TRUE(unanswered.has_value());
    EXPECT_FALSE(unanswered->loggedIn) << "an unanswered login is no success";

    // Logged in, before the first pet record (connection state still 0): connecting again would end the
    // session.
    server->SetSilentLogins(false);
    LogIn("husky", "secret");
    ASSERT_TRUE(net->IsLoggedIn());
    ASSERT_EQ(net->GetConnectionState(), CNetImpl::kNotLoggedIn);
    const std::size_t connects = attempts.size();
    // Logged in but still in kNotLoggedIn state, the thread skips without connecting, and the
    // attempt count stays unchanged.
    EXPECT_EQ(LogIn("husky", "secret").kind, LoginOutcome::Kind::Skipped);
    EXPECT_EQ(attempts.size(), connects);

    // Connection lost (state 3, no user id): the frame loop's reconnect owns the session.
    net->SetConnectionState(CNetImpl::kConnectionLost);
    ASSERT_FALSE(net->IsLoggedIn());
    // After the state is set to kConnectionLost the thread also skips. No box or post appears on
    // any of these paths.
    EXPECT_EQ(LogIn("husky", "secret").kind, LoginOutcome::Kind::Skipped);
    EXPECT_EQ(attempts.size(), connects);
    EXPECT_TRUE(boxes.boxes.empty() && posted.empty());
}
