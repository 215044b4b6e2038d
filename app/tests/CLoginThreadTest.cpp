/*
 * Drives a login thread against a test server through the network fixture and checks what each
 * outcome leaves behind. That covers message box texts, posts to the main window, connection
 * attempts with their times, and the account settings as saved and as read back. SetUp installs
 * recording services, a client factory that logs each connection attempt on the fixture clock, and
 * a system whose main window records posted messages. TearDown destroys the login before restoring
 * the services. Each test starts a login, waits for its thread to end, then inspects these
 * records.
 */
#include "app/client/CLoginThread.h"
#include "app/client/CFrameUi.h"
#include "app/system/CSystem.h"
#include "app/tests/NetFixture.h"

#include <mutex>

namespace
{
/// The update check of the system services gets no answer.
class NoHttp : public hl::IHttpClient
{
public:
    // Returning an empty response leaves every HTTP request of the system services without an
    // answer.
    hl::HttpResponse get(const std::string&, const std::string&, std::size_t, long) override { return {}; }
};

// The server is expected to receive the password hashed twice; a typed password is sent in this
// form, and a stored one already holds it.
const std::string kDigest = Md5Hex(Md5Hex("secret"));
} // namespace

/// A login thread against the stand-in server, with recorded message boxes, recorded posts to the main
/// window and the time of every connection attempt on the hand-driven clock.
class CLoginThreadTest : public NetFixture
{
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        hl::Services services = hl::Services::current();
        services.messageBox = &boxes;
        services.http = &http;
        // Stays installed until TearDown resets scope_, so message boxes and HTTP go to the
        // recorders for the whole test.
        scope_ = std::make_unique<hl::ScopedServices>(services);

        TetherlineOptions options;
        options.caFile = certificate.CertFile();
        options.connectTimeoutMs = 1000;
        options.answerTimeoutMs = 1000;
        // Each new client appends the clock time under the mutex, so attempts counts connections
        // and shows how far apart they were.
        net->SetClientFactory(
            [this, options]
            {
                std::lock_guard<std::mutex> lock(mutex_);
                attempts.push_back(clock.nowMs());
                return CreateTetherline(options);
            });

        system = std::make_unique<CSystem>("/nowhere/Binaries", "http://127.0.0.1:1");
        // The window callback records each posted message id and reports success.
        system->SetMainWindow(
            1,
            [this](UINT message, WPARAM, LPARAM)
            {
                std::lock_guard<std::mutex> lock(mutex_);
                posted.push_back(message);
                return true;
            },
            [] { return RECT{}; });
        login = std::make_unique<CLoginThread>(*net, *settings, *system, bus);
    }

    void TearDown() override
    {
        // The login is destroyed while the recording services are still installed, and only then
        // is the scope undone.
        login.reset();
        scope_.reset();
        NetFixture::TearDown();
    }

    /// Runs one login to its end.
    void LogIn(const std::string& user, const std::string& password, bool typed = true)
    {
        // Start must accept the login; Wait blocks until its thread ends, after which the thread
        // must no longer report running.
        ASSERT_TRUE(login->Start(user, password, typed));
        login->Wait();
        EXPECT_FALSE(login->IsRunning());
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    /// The settings as the next start of the client reads them.
    std::unique_ptr<CSystemSetting> Reloaded() const
    {
        // A fresh settings object read from the saved config file; LoadConfigFile must return 0.
        auto reloaded = std::make_unique<CSystemSetting>(certificate.Folder());
        EXPECT_EQ(reloaded->LoadConfigFile(settings->configPath), 0);
        return reloaded;
    }

    hl::RecordingMessageBox boxes;
    NoHttp http;
    std::unique_ptr<CSystem> system;
    std::unique_ptr<CLoginThread> login;
    std::vector<std::uint32_t> attempts;
    std::vector<UINT> posted;

private:
    // Guards attempts and posted, which the client factory and window callback fill from the login
    // thread.
    std::mutex mutex_;
    std::unique_ptr<hl::ScopedServices> scope_;
};

TEST_F(CLoginThreadTest, SuccessfulLoginKeepsTheAccountAndSavesIt)
{
    settings->offline = true;
    settings->autoLogin = true;
    // With automatic login on, success clears the offline flag and turns on keeping the password,
    // so the digest is both held and written out.
    LogIn("husky", "secret");

    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->LastDigest(), kDigest);
    EXPECT_FALSE(settings->offline);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(posted.empty()) << "a good login was reported as failed";
    EXPECT_TRUE(settings->savePassword) << "automatic login keeps the password";
    EXPECT_EQ(settings->currentAccount.name, "husky");
    EXPECT_EQ(settings->currentAccount.password, kDigest);

    const auto reloaded = Reloaded();
    EXPECT_EQ(reloaded->currentAccount.name, "husky");
    EXPECT_EQ(reloaded->currentAccount.password, kDigest);
    EXPECT_TRUE(reloaded->savePassword);
    EXPECT_TRUE(reloaded->autoLogin);
}

/// Whether "keep password" is set before a login with the stored digest.
class CLoginThreadKeepPassword : public CLoginThreadTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CLoginThreadKeepPassword, StoredDigestIsSentAsItIsAndKeptOnlyWhenAskedTo)
{
    // An earlier account's digest must not stay behind when the password is not to be kept.
    settings->currentAccount.name = "someone";
    // 32 characters, the length of an MD5 hex digest.
    settings->currentAccount.password = std::string(32, 'f');
    settings->savePassword = GetParam();

    // With typed false the password is already the digest and must reach the server unchanged.
    LogIn("husky", kDigest, false);
    EXPECT_EQ(server->LastDigest(), kDigest);
    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(settings->currentAccount.name, "husky");
    const auto reloaded = Reloaded();
    EXPECT_EQ(reloaded->currentAccount.name, "husky");
    // Only the kept-password run writes the digest; otherwise the saved password is empty, not the
    // earlier account's.
    EXPECT_EQ(reloaded->currentAccount.password, GetParam() ? kDigest : "");
}

INSTANTIATE_TEST_SUITE_P(login, CLoginThreadKeepPassword, ::testing::Bool());

TEST_F(CLoginThreadTest, RefusedLoginTellsWhyAndReportsTheFailure)
{
    struct Case
    {
        const char* user;
        const char* password;
        int refusal;
        const char* text;
    };
    // With refusal 0 the server judges the user and password itself; the last case makes it refuse
    // a valid account with code -9.
    const Case cases[] = {
        {"nobody", "secret", 0, "用户名不存在,或者被删除."},
        {"husky", "wrong", 0, "密码错误."},
        {"locked", "secret", 0, "用户已经被锁定.暂时无法登录."},
        {"husky", "secret", -9, "未知错误."},
    };
    for (const Case& c : cases)
    {
        boxes.boxes.clear();
        posted.clear();
        // Resetting the account lets the check below show that the refused name was not stored.
        settings->currentAccount = UserAccent();
        server->SetLoginRefusal(c.refusal);
        LogIn(c.user, c.password);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text}) << c.user << "/" << c.password;
        // Every refusal posts exactly one WM_HL_LOGIN_FAILED to the main window.
        EXPECT_EQ(posted, std::vector<UINT>{WM_HL_LOGIN_FAILED});
        EXPECT_FALSE(net->IsLoggedIn());
        EXPECT_EQ(settings->currentAccount.name, "") << "a refused account is not kept";
    }
    EXPECT_STREQ(CLoginThread::ResultText(0), "服务器系统错误.暂时无法登录.");
    // A result code outside the text table yields a null pointer.
    EXPECT_EQ(CLoginThread::ResultText(5), nullptr);
}

TEST_F(CLoginThreadTest, ServerDownGivesFourTriesFiveSecondsApart)
{
    // With the server stopped, every connection attempt fails and the thread retries.
    server->Stop();
    const std::uint32_t start = clock.nowMs();
    LogIn("husky", "secret");

    // Four attempts in all, 5000 ms apart on the hand-driven clock, then one timeout box and no
    // failure post to the window.
    const std::vector<std::uint32_t> expected = {start, start + 5000, start + 10000, start + 15000};
    EXPECT_EQ(attempts, expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"连接服务器超时，请重试。"});
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(server->Logins(), 0);
}

TEST_F(CLoginThreadTest, NothingStartsWhileALoginRunsOrTheClientIsConnected)
{
    // Silent logins leave the first login unanswered, so it is still running when the second Start
    // is tried and refused.
    server->SetSilentLogins(true);
    ASSERT_TRUE(login->Start("husky", "secret", true));
    ASSERT_TRUE(PetServerStandin::WaitFor([&] { return server->Logins() == 1; }, 3000));
    EXPECT_TRUE(login->IsRunning());
    EXPECT_FALSE(login->Start("husky", "secret", true));
    login->Wait();
    EXPECT_EQ(server->Logins(), 1);
    // The refused Start opened no connection of its own.
    EXPECT_EQ(attempts.size(), 1u);

    // Logged in, before the first pet record (connection state still 0): connecting again would end the
    // session.
    server->SetSilentLogins(false);
    LogIn("husky", "secret");
    ASSERT_TRUE(net->IsLoggedIn());
    ASSERT_EQ(net->GetConnectionState(), CNetImpl::kNotLoggedIn);
    const std::size_t connects = attempts.size();
    // Start still succeeds here, but no new connection is made.
    LogIn("husky", "secret");
    EXPECT_EQ(attempts.size(), connects);

    // Connection lost (state 3, no user id): the frame loop's reconnect owns the session.
    net->SetConnectionState(CNetImpl::kConnectionLost);
    ASSERT_FALSE(net->IsLoggedIn());
    LogIn("husky", "secret");
    EXPECT_EQ(attempts.size(), connects);
    EXPECT_TRUE(boxes.boxes.size() == 1 && posted.size() == 1) << "only the unanswered login was reported";
}

TEST_F(CLoginThreadTest, ShowingTheLoginDialogLogsInOnlyWithAutoLoginAndAStoredAccount)
{
    struct Case
    {
        bool autoLogin;
        const char* name;
        std::string password;
        bool logsIn;
    };
    const Case cases[] = {
        {false, "husky", kDigest, false},
        {true, "", kDigest, false},
        {true, "husky", "", false},
        {true, "husky", kDigest, true},
    };
    for (const Case& c : cases)
    {
        settings->autoLogin = c.autoLogin;
        settings->currentAccount.name = c.name;
        settings->currentAccount.password = c.password;
        const int loginsBefore = server->Logins();
        // Each case builds its own frame UI around a new login thread; the change in the server's
        // login count shows whether ShowLoginDialog started a login.
        CFrameUi ui(std::make_unique<CLoginThread>(*net, *settings, *system, bus), *settings);
        ui.ShowLoginDialog();
        ui.GetLoginThread().Wait();
        EXPECT_EQ(server->Logins() - loginsBefore, c.logsIn ? 1 : 0) << c.autoLogin << "/" << c.name;
    }
    // The last case's login is the one still in effect.
    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->LastDigest(), kDigest) << "the stored digest is sent as it is";
}
