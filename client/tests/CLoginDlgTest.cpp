/*
 * Exercises the login dialog built from a LoginDlgContext: settings, system services, message bus,
 * a login worker, live connection-state and logged-in callbacks, and a message-box callback. The
 * fixture runs the real CLoginThread against the NetFixture server. It records each box as
 * "title|text|mode" and each message posted to the main window, and it waits by running the event
 * loop until no login is pending. Small ILoginWorker doubles reach the paths that end before the
 * server: a fixed outcome, or a start that fails. The config file on disk shows whether an account
 * was saved, and the hand-driven clock is advanced because presses closer than 200 ms are ignored.
 */
#include "ui/CLoginDlg.h"

#include "app/system/CSystem.h"
#include "bus/MessageIds.h"
#include "client/CLoginThread.h"
#include "client/tests/NetFixture.h"
#include "skin/CPetHyperLink.h"
#include "testsupport/Wait.h"
#include "ui/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QWindow>

#include <mutex>

namespace
{
/// The update check of the system services gets no answer.
class NoHttp : public hl::IHttpClient
{
public:
    hl::HttpResponse get(const std::string&, const std::string&, std::size_t, long) override { return {}; }
};

// The password is MD5-hexed twice. The server must receive exactly this for a typed "secret", and
// a stored digest equal to it is sent unchanged.
const std::string kDigest = Md5Hex(Md5Hex("secret"));

// Upper bound for each event-loop wait on a login; a wait whose condition already holds returns at
// once.
constexpr int kLoginWaitMs = 20000;
} // namespace

/// The login dialog driving the real login thread against the stand-in pet server; its message boxes and
/// the posts to the main window are recorded.
class CLoginDlgTest : public NetFixture
{
protected:
    // The application object must exist before any widget is made. The services are copied with
    // only http replaced, and the scope restores them in TearDown. CSystem is built after the
    // scope, so it sees NoHttp. offline starts true, so a good login can be seen clearing it.
    void SetUp() override
    {
        uitest::EnsureApplication();
        NetFixture::SetUp();
        hl::Services services = hl::Services::current();
        services.http = &http;
        scope_ = std::make_unique<hl::ScopedServices>(services);
        system = std::make_unique<CSystem>("/nowhere/Binaries", "http://jump.test");
        system->SetMainWindow(
            1,
            [this](UINT message, WPARAM, LPARAM)
            {
                std::lock_guard<std::mutex> lock(mutex_);
                posted.push_back(message);
                return true;
            },
            [] { return RECT{}; });
        worker = std::make_unique<CLoginThread>(*net, bus);
        settings->offline = true;
    }

    // The dialog goes first because its context holds a raw pointer to the worker. The worker goes
    // before the service scope and NetFixture teardown because it was built over net and bus.
    void TearDown() override
    {
        dialog.reset();
        worker.reset();
        scope_.reset();
        NetFixture::TearDown();
    }

    // Built lazily, so a test can change settings first, or reset dialog to build it again from
    // new settings. The state callbacks read net live, and every box is recorded and answered 0.
    CLoginDlg& Dialog()
    {
        if (!dialog)
        {
            LoginDlgContext context;
            context.settings = settings.get();
            context.system = system.get();
            context.bus = &bus;
            context.worker = worker.get();
            context.connectionState = [this] { return net->GetConnectionState(); };
            context.loggedIn = [this] { return net->IsLoggedIn(); };
            context.messageBox = [this](const std::string& title, const std::string& text, int mode)
            {
                boxes.push_back(title + "|" + text + "|" + std::to_string(mode));
                return 0;
            };
            dialog = std::make_unique<CLoginDlg>(std::move(context));
        }
        return *dialog;
    }

    /// Types the account into the shown dialog and clicks "登 录"; waits for the outcome to be applied.
    void LogIn(const std::string& user, const std::string& password)
    {
        // The name is set directly, while the password is cleared and then typed key by key as a
        // user would. The wait ends when no login is pending: either the outcome was applied, or
        // nothing was started (empty field, ignored press).
        CLoginDlg& d = Dialog();
        d.show();
        d.UserEdit()->setText(QString::fromStdString(user));
        d.PasswordEdit()->clear();
        QTest::keyClicks(d.PasswordEdit(), QString::fromStdString(password));
        uitest::Click(d.Control(CLoginDlg::kLogin));
        EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !d.IsLoginPending(); }, kLoginWaitMs));
    }

    std::unique_ptr<CSystemSetting> Reloaded()
    {
        // A fresh settings object loads the saved file, so the checks see what reached disk rather
        // than what is in memory. A load result other than 0 fails the test.
        auto reloaded = std::make_unique<CSystemSetting>(certificate.Folder());
        EXPECT_EQ(reloaded->LoadConfigFile(settings->configPath), 0);
        return reloaded;
    }

    NoHttp http;
    std::unique_ptr<CSystem> system;
    std::unique_ptr<CLoginThread> worker;
    std::unique_ptr<CLoginDlg> dialog;
    std::vector<std::string> boxes;
    std::vector<UINT> posted;

private:
    std::mutex mutex_;
    std::unique_ptr<hl::ScopedServices> scope_;
};

// Texts are compared only for controls that are buttons or labels. For other controls the expected
// string in the table is never checked.
TEST_F(CLoginDlgTest, ControlsTextsAndPlaces)
{
    CLoginDlg& d = Dialog();
    EXPECT_EQ(d.size(), QSize(331, 234));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("翻滚仔"));
    struct Case
    {
        int id;
        QPoint pos;
        QString text;
    };
    const Case cases[] = {
        {CLoginDlg::kUserEdit, {81, 117}, ""},
        {CLoginDlg::kPasswordEdit, {81, 148}, ""},
        {CLoginDlg::kLogin, {245, 200}, QStringLiteral("登 录")},
        {CLoginDlg::kRegisterLink, {239, 121}, QStringLiteral("免费注册")},
        {CLoginDlg::kForgotLink, {239, 153}, QStringLiteral("取回密码")},
        {CLoginDlg::kMinimise, {263, 6}, ""},
        {CLoginDlg::kClose, {286, 6}, ""},
        {CLoginDlg::kRememberBox, {31, 202}, QStringLiteral("记住密码")},
        {CLoginDlg::kAutoLoginBox, {136, 203}, QStringLiteral("自动登录")},
    };
    for (const Case& c : cases)
    {
        QWidget* control = d.Control(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->pos(), c.pos) << c.id;
        if (auto* button = dynamic_cast<QAbstractButton*>(control))
        {
            EXPECT_EQ(button->text(), c.text) << c.id;
        }
        if (auto* label = dynamic_cast<QLabel*>(control))
        {
            EXPECT_EQ(label->text(), c.text) << c.id;
        }
    }
    EXPECT_EQ(d.UserEdit()->size(), QSize(146, 24));
    EXPECT_EQ(d.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.RememberBox()->palette().color(QPalette::Window), QColor(252, 230, 127));
    ParamList coat;
    // The dialog's construction in Dialog() must leave a Coat message on the bus. FindAndConsume
    // both finds it and removes it.
    EXPECT_TRUE(bus.FindAndConsume(Msg::Coat, coat)) << "the saved coat goes on the pet at start-up";
}

/// Which boxes are checked for a good login, and whether the password is kept.
struct KeepCase
{
    bool remember;
    bool autoLogin;
    bool keepsPassword;
};

class CLoginDlgKeepTest : public CLoginDlgTest, public testing::WithParamInterface<KeepCase>
{
};

// After a good login the dialog hides, offline is cleared and the reloaded file holds the name.
// The password is saved only when kept, savePassword follows remember or autoLogin, and autoLogin
// follows its box.
TEST_P(CLoginDlgKeepTest, GoodLoginKeepsTheAccountAndSavesItOnTheUiThread)
{
    const KeepCase c = GetParam();
    // This earlier digest must not survive: with neither box ticked the saved password is ""
    // rather than this value.
    settings->currentAccount.password = std::string(32, 'f'); // an earlier account's digest
    Dialog().show();
    Dialog().RememberBox()->setChecked(c.remember);
    Dialog().AutoLoginBox()->setChecked(c.autoLogin);
    LogIn("husky", "secret");

    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->LastDigest(), kDigest);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(posted.empty()) << "a good login was reported as failed";
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(settings->offline);
    const auto saved = Reloaded();
    EXPECT_EQ(saved->currentAccount.name, "husky");
    EXPECT_EQ(saved->currentAccount.password, c.keepsPassword ? kDigest : "");
    EXPECT_EQ(saved->autoLogin, c.autoLogin);
    EXPECT_EQ(saved->savePassword, c.remember || c.autoLogin);
}

// Auto-login without remember is not listed, because ticking auto-login also ticks remember (see
// TheTwoBoxesFollowEachOther).
INSTANTIATE_TEST_SUITE_P(login, CLoginDlgKeepTest,
                         testing::Values(KeepCase{false, false, false}, KeepCase{true, false, true},
                                         KeepCase{true, true, true}));

// A refusal of 0 lets the server decide by account (unknown name, wrong password, locked user),
// while -9 is forced. Each refusal gives one untitled box in mode 0 and one WM_HL_LOGIN_FAILED
// post. The dialog stays, and no file or name is saved.
TEST_F(CLoginDlgTest, RefusedLoginTellsWhyAndSavesNothing)
{
    struct Case
    {
        const char* user;
        const char* password;
        int refusal;
        const char* text;
    };
    const Case cases[] = {
        {"nobody", "secret", 0, "用户名不存在,或者被删除."},
        {"husky", "wrong", 0, "密码错误."},
        {"locked", "secret", 0, "用户已经被锁定.暂时无法登录."},
        {"husky", "secret", -9, "未知错误."},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        posted.clear();
        server->SetLoginRefusal(c.refusal);
        // Moving the clock 1000 ms keeps each case's press more than 200 ms after the previous
        // one, so none is ignored.
        clock.advance(1000);
        LogIn(c.user, c.password);
        EXPECT_EQ(boxes, std::vector<std::string>{std::string("|") + c.text + "|0"}) << c.user << "/" << c.password;
        EXPECT_EQ(posted, std::vector<UINT>{WM_HL_LOGIN_FAILED});
        EXPECT_TRUE(Dialog().isVisible()) << "the dialog stays for another try";
        EXPECT_FALSE(std::filesystem::exists(settings->configPath));
        EXPECT_EQ(settings->currentAccount.name, "");
    }
    // Result 0 has its own text, while 1 (a value above zero, as a success gives) has none.
    EXPECT_STREQ(CLoginDlg::ResultText(0), "服务器系统错误.暂时无法登录.");
    EXPECT_STREQ(CLoginDlg::ResultText(1), nullptr);
}

// An unreachable server gets the timeout box but, unlike a refusal, no login-failed post to the
// main window.
TEST_F(CLoginDlgTest, ServerDownTellsTheTimeoutAndSavesNothing)
{
    server->Stop();
    LogIn("husky", "secret");
    EXPECT_EQ(boxes, std::vector<std::string>{"|连接服务器超时，请重试。|0"});
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(std::filesystem::exists(settings->configPath));
}

// A login the server never answers is told with the same text as the -9 refusal, and posts
// login-failed as a refusal does.
TEST_F(CLoginDlgTest, AnUnansweredLoginIsAFailure)
{
    server->SetSilentLogins(true);
    LogIn("husky", "secret");
    EXPECT_EQ(boxes, std::vector<std::string>{"|未知错误.|0"});
    EXPECT_EQ(posted, std::vector<UINT>{WM_HL_LOGIN_FAILED});
    EXPECT_FALSE(std::filesystem::exists(settings->configPath));
    EXPECT_TRUE(Dialog().isVisible());
}

struct AutomaticLoginCase
{
    // Used as the instance's test name by the name generator in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    bool serverDown;
    const char* box;
    std::vector<UINT> posted;
};

class CLoginDlgAutomaticTest : public CLoginDlgTest, public testing::WithParamInterface<AutomaticLoginCase>
{
};

// The dialog's own login at its showing is told as the user's would be: a server that is not there, or does not
// answer, gets its box (a refusal also the login-failed notice), and the dialog waits for the user; it does not
// log in again by itself.
TEST_P(CLoginDlgAutomaticTest, AFailedAutomaticLoginIsToldAndNotTriedAgain)
{
    const AutomaticLoginCase& c = GetParam();
    if (c.serverDown)
        server->Stop();
    else
        server->SetSilentLogins(true);
    // These four settings together make the dialog log in by itself when shown, per
    // ShowingItLogsInOnlyWithAutoLoginAndAStoredAccount.
    settings->autoLogin = true;
    settings->savePassword = true;
    settings->currentAccount.name = "husky";
    settings->currentAccount.password = kDigest;
    Dialog().ShowWithoutActivating();
    // Four login waits are allowed for the first box, since the automatic attempt has no user
    // press to time it from.
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !boxes.empty(); }, 4 * kLoginWaitMs));
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(posted, c.posted);
    // A stopped server receives no login, while a silent one has received exactly one. This count
    // is the baseline for the no-retry check below.
    const int logins = server->Logins();
    EXPECT_EQ(logins, c.serverDown ? 0 : 1);
    // Longer than a try again by itself would wait.
    QTest::qWait(3500);
    EXPECT_FALSE(Dialog().IsLoginPending());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(server->Logins(), logins) << "the dialog logged in again by itself";
    EXPECT_TRUE(Dialog().isVisible()) << "the dialog waits for the user";
}

INSTANTIATE_TEST_SUITE_P(Failures, CLoginDlgAutomaticTest,
                         testing::Values(AutomaticLoginCase{"NoServer", true, "|连接服务器超时，请重试。|0", {}},
                                         AutomaticLoginCase{"NoAnswer", false, "|未知错误.|0", {WM_HL_LOGIN_FAILED}}),
                         [](const testing::TestParamInfo<AutomaticLoginCase>& info) { return info.param.name; });

namespace
{
/// A worker whose every login ends with the given outcome.
class FixedWorker : public ILoginWorker
{
public:
    // Start only marks a login as waiting, and IsRunning is always false. TakeOutcome hands back
    // the outcome once per Start and nullopt otherwise, so the dialog's polling sees exactly one
    // outcome per login.
    explicit FixedWorker(LoginOutcome outcome) : outcome_(std::move(outcome)) {}
    bool Start(const LoginRequest&) override
    {
        waiting_ = true;
        return true;
    }
    bool IsRunning() const override { return false; }
    std::optional<LoginOutcome> TakeOutcome() override
    {
        if (!waiting_)
            return std::nullopt;
        waiting_ = false;
        return outcome_;
    }

private:
    LoginOutcome outcome_;
    bool waiting_ = false;
};
} // namespace

TEST_F(CLoginDlgTest, ALocalFailureWithoutASessionIsToldAndNeverSavedAsASuccess)
{
    // The network client answers 1 when it has no session channel to ask the server through.
    LoginOutcome noSession;
    noSession.kind = LoginOutcome::Kind::Answered;
    noSession.result = 1;
    noSession.loggedIn = false;
    FixedWorker fixed(noSession);
    worker.reset();
    LoginDlgContext context;
    context.settings = settings.get();
    context.system = system.get();
    context.bus = &bus;
    context.worker = &fixed;
    context.connectionState = [] { return 0; };
    context.loggedIn = [] { return false; };
    context.messageBox = [this](const std::string&, const std::string& text, int)
    {
        boxes.push_back(text);
        return 0;
    };
    CLoginDlg d(std::move(context));
    d.show();
    d.UserEdit()->setText("husky");
    QTest::keyClicks(d.PasswordEdit(), "secret");
    // A press alone starts nothing; only the click event below begins the login.
    d.OnLogin(CSkinDialog::kPressed);
    EXPECT_FALSE(d.IsLoginPending()) << "the press alone starts nothing";
    d.OnLogin(CSkinDialog::kClicked);
    // The outcome is ready at once, so 2000 ms is ample. Result 1 with loggedIn false must be told
    // as a failure, with the box and the post, and nothing saved.
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !d.IsLoginPending(); }, 2000));
    EXPECT_EQ(boxes, std::vector<std::string>{"未知错误."});
    EXPECT_EQ(posted, std::vector<UINT>{WM_HL_LOGIN_FAILED});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(std::filesystem::exists(settings->configPath));
}

namespace
{
/// The update check answers that the server wants a newer client.
class OutdatedHttp : public hl::IHttpClient
{
public:
    hl::HttpResponse get(const std::string&, const std::string&, std::size_t, long) override
    {
        // The answer names a forceToUpdate version far above any client, so the CSystem built
        // under it reports IsUpdateNeeded().
        hl::HttpResponse answer;
        answer.ok = true;
        answer.status = 200;
        answer.body = R"({"forceToUpdate":"99.0.0.0"})";
        return answer;
    }
};

/// A worker that cannot start a login.
class RefusingWorker : public ILoginWorker
{
public:
    // The comma expression counts the call and then returns false, so a test can tell "never
    // called" from "called and failed".
    bool Start(const LoginRequest&) override { return ++starts, false; }
    bool IsRunning() const override { return false; }
    std::optional<LoginOutcome> TakeOutcome() override { return std::nullopt; }
    int starts = 0;
};
} // namespace

/// The dialog's own paths before a login reaches the server: each with the dialog's collaborators of the case.
class CLoginDlgPathTest : public CLoginDlgTest
{
protected:
    /// A shown dialog with an account typed in, over the given worker and connection state; boxes answer `answer`.
    std::unique_ptr<CLoginDlg> Make(ILoginWorker& with, CSystem& sys, int state, int answer = 0)
    {
        LoginDlgContext context;
        context.settings = settings.get();
        context.system = &sys;
        context.bus = &bus;
        context.worker = &with;
        // The state is captured by value, so the dialog sees one fixed connection state for its
        // whole life.
        context.connectionState = [state] { return state; };
        context.loggedIn = [] { return false; };
        context.messageBox = [this, answer](const std::string& title, const std::string& text, int mode)
        {
            boxes.push_back(title + "|" + text + "|" + std::to_string(mode));
            // Every box gets the same answer, letting a test pick OK (0) or cancel (1) for the
            // whole run.
            return answer;
        };
        auto d = std::make_unique<CLoginDlg>(std::move(context));
        d->show();
        d->UserEdit()->setText("husky");
        QTest::keyClicks(d->PasswordEdit(), "secret");
        return d;
    }
};

TEST_F(CLoginDlgPathTest, AnOutdatedClientOffersTheNewVersionAndCloses)
{
    // The outdated http and a recording URL opener are scoped before CSystem old is built, so that
    // system sees the forced update.
    OutdatedHttp outdated;
    hl::RecordingUrlOpener urls;
    hl::Services services = hl::Services::current();
    services.http = &outdated;
    services.urls = &urls;
    hl::ScopedServices scope(services);
    CSystem old("/nowhere/Binaries", "http://jump.test");
    ASSERT_TRUE(old.IsUpdateNeeded());
    std::vector<UINT> closes;
    old.SetMainWindow(
        1, [&closes](UINT message, WPARAM, LPARAM) { return closes.push_back(message), true; }, [] { return RECT{}; });
    // OK opens the download page; cancel (1) does not. The client closes either way.
    for (const int answer : {0, 1})
    {
        SCOPED_TRACE(answer);
        boxes.clear();
        urls.urls.clear();
        closes.clear();
        // This worker is never started on this path; were it started, its default outcome would be
        // taken and the pending check would still fail to show a login.
        FixedWorker never(LoginOutcome{});
        auto d = Make(never, old, CLoginDlg::kNotLoggedIn, answer);
        d->OnLogin(CSkinDialog::kClicked);
        EXPECT_EQ(boxes, std::vector<std::string>{"|您的版本过老，点击这里免费下载新版。|1"});
        EXPECT_EQ(urls.urls,
                  answer == 1 ? std::vector<std::string>{} : std::vector<std::string>{"http://jump.test/93000/"});
        EXPECT_EQ(closes, std::vector<UINT>{WM_HL_CLOSE});
        EXPECT_FALSE(d->IsLoginPending());
    }
    EXPECT_EQ(server->Logins(), 0);
}

// For connection states 1, 3 and 5 the click only hides the dialog: Start is never called and no
// box appears.
TEST_F(CLoginDlgPathTest, ASessionThereOrUnderWayHidesTheDialogWithoutALogin)
{
    for (const int state : {1, 3, 5})
    {
        SCOPED_TRACE(state);
        RefusingWorker counting;
        auto d = Make(counting, *system, state);
        d->OnLogin(CSkinDialog::kClicked);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(counting.starts, 0);
        EXPECT_TRUE(boxes.empty());
    }
}

// A failed Start is told in a titled box (every other box here has an empty title). The dialog
// stays open with nothing pending, posted or saved.
TEST_F(CLoginDlgPathTest, AWorkerThatCannotStartIsTold)
{
    RefusingWorker refusing;
    auto d = Make(refusing, *system, CLoginDlg::kNotLoggedIn);
    d->OnLogin(CSkinDialog::kClicked);
    EXPECT_EQ(refusing.starts, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"错误|无法创建登录任务|0"});
    EXPECT_FALSE(d->IsLoginPending());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(std::filesystem::exists(settings->configPath));
}

// Empty fields are caught before any worker starts, so the server sees no login. Keyboard input
// stays active for the next try.
TEST_F(CLoginDlgTest, EmptyNameOrPasswordIsToldAndNothingStarts)
{
    const std::pair<const char*, const char*> cases[] = {{"", "secret"}, {"husky", ""}};
    const char* texts[] = {"|请输入用户名.|0", "|请输入密码.|0"};
    for (int i = 0; i < 2; ++i)
    {
        boxes.clear();
        clock.advance(1000);
        LogIn(cases[i].first, cases[i].second);
        EXPECT_EQ(boxes, std::vector<std::string>{texts[i]});
        EXPECT_TRUE(Dialog().IsKeyboardActive());
    }
    EXPECT_EQ(server->Logins(), 0);
}

TEST_F(CLoginDlgTest, PressesCloserThan200MsStartOneLogin)
{
    // Refusal -2 makes every login fail, so the dialog stays up for the next press.
    server->SetLoginRefusal(-2);
    LogIn("husky", "wrong"); // the first press after start-up is never ignored
    EXPECT_EQ(server->Logins(), 1);
    // At 199 ms after the counted press, this press is inside the 200 ms window and is dropped.
    clock.advance(199);
    LogIn("husky", "wrong");
    EXPECT_EQ(server->Logins(), 1) << "ignored without a word";
    EXPECT_EQ(boxes.size(), 1u);
    // At 399 ms after the counted press (200 after the ignored one), the press is let through and
    // reaches the server.
    clock.advance(200);
    LogIn("husky", "wrong");
    EXPECT_EQ(server->Logins(), 2);
}

// Traced: remember on; auto-login on, remember stays on; remember off also clears auto-login;
// auto-login on sets remember again; auto-login off leaves remember on.
TEST_F(CLoginDlgTest, TheTwoBoxesFollowEachOther)
{
    CLoginDlg& d = Dialog();
    d.show();
    struct Step
    {
        int click;
        bool remember, autoLogin;
    };
    const Step steps[] = {
        {CLoginDlg::kRememberBox, true, false},  {CLoginDlg::kAutoLoginBox, true, true},
        {CLoginDlg::kRememberBox, false, false}, {CLoginDlg::kAutoLoginBox, true, true},
        {CLoginDlg::kAutoLoginBox, true, false},
    };
    for (const Step& s : steps)
    {
        uitest::Click(d.Control(s.click));
        EXPECT_EQ(d.RememberBox()->isChecked(), s.remember) << s.click;
        EXPECT_EQ(d.AutoLoginBox()->isChecked(), s.autoLogin) << s.click;
    }
}

TEST_F(CLoginDlgTest, ShowingItLogsInOnlyWithAutoLoginAndAStoredAccount)
{
    struct Case
    {
        bool autoLogin;
        const char* name;
        std::string password;
        bool logsIn;
    };
    // Only a case with auto-login, a non-empty name and a non-empty stored password logs in. The
    // name edit is filled from settings in every case.
    const Case cases[] = {
        {false, "husky", kDigest, false},
        {true, "", kDigest, false},
        {true, "husky", "", false},
        {true, "husky", kDigest, true},
    };
    for (const Case& c : cases)
    {
        dialog.reset();
        settings->autoLogin = c.autoLogin;
        // savePassword is tied to autoLogin so that each case stores a consistent pair.
        settings->savePassword = c.autoLogin;
        settings->currentAccount.name = c.name;
        settings->currentAccount.password = c.password;
        const int loginsBefore = server->Logins();
        // Each case's show is kept more than 200 ms from the previous login press.
        clock.advance(1000);
        Dialog().ShowWithoutActivating();
        EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !Dialog().IsLoginPending(); }, kLoginWaitMs));
        EXPECT_EQ(server->Logins() - loginsBefore, c.logsIn ? 1 : 0) << c.autoLogin << "/" << c.name;
        EXPECT_EQ(Dialog().UserEdit()->text().toStdString(), c.name);
    }
    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->LastDigest(), kDigest) << "the stored digest is sent as it is";
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(CLoginDlgTest, TypingOverTheRememberedPasswordSendsTheTypedOne)
{
    settings->savePassword = true;
    // UserAccent() resets the account before the name and a 32-character stored digest are set.
    settings->currentAccount = UserAccent();
    settings->currentAccount.name = "husky";
    settings->currentAccount.password = std::string(32, 'a');
    Dialog().show();
    // The masked edit shows a fixed eight-character fill, not the 32-character digest. The
    // password counts as unedited until something is typed.
    EXPECT_EQ(Dialog().PasswordEdit()->text(), "aaaaaaaa") << "eight characters fill the masked edit";
    EXPECT_FALSE(Dialog().IsPasswordEdited());
    LogIn("husky", "secret");
    EXPECT_EQ(server->LastDigest(), kDigest);
    EXPECT_TRUE(net->IsLoggedIn());
}

TEST_F(CLoginDlgTest, EnterStartsALoginFromAnyWindowOfTheClientWhileTheDialogIsUp)
{
    CLoginDlg& d = Dialog();
    d.show();
    QWidget elsewhere;
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    // Keys enter through their window, as the display server delivers them.
    QTest::keyClick(elsewhere.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(boxes, std::vector<std::string>{"|请输入用户名.|0"});
    QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "the login dialog has no cancel command";
    EXPECT_TRUE(d.IsKeyboardActive());

    // The clock is moved so the 200 ms rule cannot explain the missing box. Only the hidden dialog
    // does.
    clock.advance(1000);
    d.hide();
    QTest::keyClick(elsewhere.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(boxes.size(), 1u) << "a hidden dialog starts nothing";
}

TEST_F(CLoginDlgTest, TabTogglesBetweenTheTwoEditsOnly)
{
    CLoginDlg& d = Dialog();
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.UserEdit()->setText("husky");
    d.PasswordEdit()->setText("secret");
    d.UserEdit()->setFocus();
    QWindow* window = d.windowHandle();
    struct Step
    {
        Qt::KeyboardModifiers modifiers;
        bool onUser;
    };
    // From the user to the password with the caret at its end, back to the user with all of it selected.
    const Step steps[] = {
        {Qt::NoModifier, false}, {Qt::NoModifier, true}, {Qt::ShiftModifier, false}, {Qt::NoModifier, true}};
    for (const Step& step : steps)
    {
        QTest::keyClick(window, Qt::Key_Tab, step.modifiers);
        QLineEdit* edit = step.onUser ? d.UserEdit() : d.PasswordEdit();
        ASSERT_TRUE(edit->hasFocus()) << "focus on " << QApplication::focusWidget()->objectName().toStdString();
        if (step.onUser)
        {
            EXPECT_EQ(edit->selectedText(), "husky");
        }
        else
        {
            EXPECT_FALSE(edit->hasSelectedText());
            // 6 is the length of "secret", so the caret sits at the end of the password.
            EXPECT_EQ(edit->cursorPosition(), 6);
        }
    }
}

// Hiding and showing again does not reset the boxes from settings: the user's auto-login tick
// survives, and no login starts because the stored setting is still off.
TEST_F(CLoginDlgTest, ShowingAgainWithOnlyRememberStoredKeepsATickedAutoLoginBox)
{
    settings->savePassword = true;
    settings->autoLogin = false;
    settings->currentAccount.name = "husky";
    settings->currentAccount.password = kDigest;
    CLoginDlg& d = Dialog();
    d.show();
    EXPECT_TRUE(d.RememberBox()->isChecked());
    EXPECT_FALSE(d.AutoLoginBox()->isChecked());
    uitest::Click(d.AutoLoginBox());
    d.hide();
    d.show();
    EXPECT_TRUE(d.RememberBox()->isChecked());
    EXPECT_TRUE(d.AutoLoginBox()->isChecked()) << "the user's tick stays";
    EXPECT_FALSE(d.IsLoginPending()) << "only a stored auto-login logs in by itself";
}

TEST_F(CLoginDlgTest, AfterALoginElsewhereTheDialogLogsInAgain)
{
    // With offline false the client logs in fully. The server then reports a login elsewhere, and
    // frames are run until the connection state shows kLoggedInElsewhere.
    settings->offline = false;
    LogInFully();
    server->PushElsewhere();
    ASSERT_TRUE(
        FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedInElsewhere; }, 400, kShortestFrame));
    // The dialog logs in again from this state without any box, so the server has now seen two
    // logins.
    LogIn("husky", "secret");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->Logins(), 2);
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(CLoginDlgTest, CloseEndsTheClientMinimiseOnlyHides)
{
    CLoginDlg& d = Dialog();
    d.show();
    // Minimise only hides: keyboard input stops and nothing is posted. ShowFromTray returns true
    // only when the dialog was not already up.
    uitest::Click(d.Control(CLoginDlg::kMinimise));
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.IsKeyboardActive());
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(d.ShowFromTray());
    EXPECT_FALSE(d.ShowFromTray()) << "already up";
    // Close hides the dialog and also posts WM_HL_CLOSE to the main window.
    uitest::Click(d.Control(CLoginDlg::kClose));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(posted, std::vector<UINT>{WM_HL_CLOSE});
}

TEST_F(CLoginDlgTest, LinksOpenTheirPagesWithoutTheAccount)
{
    CLoginDlg& d = Dialog();
    d.show();
    uitest::Click(d.Control(CLoginDlg::kRegisterLink));
    uitest::Click(d.Control(CLoginDlg::kForgotLink));
    std::vector<ParamList> pages;
    ParamList params;
    // GetMessageAt returns 0 past the last message, which ends the loop. Only JumpUrl messages are
    // kept, each carrying a page address and "0" and no account name.
    for (int i = 0; int id = bus.GetMessageAt(i, params); ++i)
        if (id == Msg::JumpUrl)
            pages.push_back(params);
    const std::vector<ParamList> expected = {{"http://jump.test/100/", "0"}, {"http://jump.test/110/", "0"}};
    EXPECT_EQ(pages, expected);
    EXPECT_FALSE(d.IsKeyboardActive()) << "the page has the user now";
}

TEST_F(CLoginDlgTest, ShownWhileLoggedInItHidesItself)
{
    // A session already logged in makes the dialog hide itself within two seconds of being shown.
    settings->offline = false;
    ASSERT_EQ(ConnectAndLogin(), 1);
    ASSERT_TRUE(net->IsLoggedIn());
    Dialog().ShowWithoutActivating();
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !Dialog().isVisible(); }, 2000));
}

TEST_F(CLoginDlgTest, APagesLoginLinkLogsInWithTheGivenDigest)
{
    // LoginAs takes a digest, so it is sent unchanged. On success the name fills the edit and is
    // saved to the file.
    Dialog().LoginAs("husky", kDigest);
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return !Dialog().IsLoginPending(); }, kLoginWaitMs));
    EXPECT_TRUE(net->IsLoggedIn());
    EXPECT_EQ(server->LastDigest(), kDigest) << "sent as it is, not digested again";
    EXPECT_EQ(Dialog().UserEdit()->text(), "husky");
    EXPECT_EQ(Reloaded()->currentAccount.name, "husky");
}
