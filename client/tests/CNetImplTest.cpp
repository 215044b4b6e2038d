/*
 * Tests the network client against a local server through the shared fixture. Covered are the
 * login guards and the double digest, refusals, the heartbeat and silence limit, reconnect
 * back-off, login elsewhere, malformed frames and queued connection codes. Other tests cover how
 * records, commands and server messages reach the host. Most tests log in fully, drive the server,
 * then step frames or call PumpConnectionEvents and read the host's recorded calls. The fixture's
 * clock is moved by hand, so timed behaviour is exact; callbacks from network threads only queue
 * until the pump delivers them.
 */
#include "client/tests/NetFixture.h"
#include "testsupport/Wait.h"

#include "app/net/NetTrayChoice.h"
#include "bus/MessageIds.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Matches whole lines only, not substrings.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Fills only the fields the tests read; the status text is copied as given.
PetDog DogWithStatus(const char* status, const char* name = "Snow")
{
    PetDog dog;
    dog.id = 420;
    dog.userId = 42;
    std::strcpy(dog.name, name);
    std::strcpy(dog.statusText, status);
    return dog;
}
} // namespace

using CNetImplTest = NetFixture;

TEST_F(CNetImplTest, GuardsRefuseWithoutContactingTheServer)
{
    std::string password = "secret";
    // Login before Connect returns 1 and sends nothing, as the server's login count of zero below
    // shows.
    EXPECT_EQ(net->Login("husky", password, true), 1) << "no session channel yet";
    ASSERT_EQ(net->Connect(settings->server, settings->port), 0);
    // A connect is no occasion for a console line with the connection state.
    for (const std::string& line : LogLines())
        EXPECT_FALSE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) << line;
    std::string empty;
    // An empty password or user fails with kFailed before any request; offline mode returns 1,
    // also without contacting the server.
    EXPECT_EQ(net->Login("husky", empty, true), CNetImpl::kFailed);
    EXPECT_EQ(net->Login("", password, true), CNetImpl::kFailed);
    settings->offline = true;
    EXPECT_EQ(net->Login("husky", password, true), 1);
    settings->offline = false;
    EXPECT_EQ(server->Logins(), 0);
    // The refused calls leave the caller's password string untouched; only a login that goes out
    // replaces it.
    EXPECT_EQ(password, "secret");

    EXPECT_EQ(net->Login("husky", password, true), 1);
    // A second Login on a logged-in client, with the last flag false, returns 2, and the server's
    // count stays at one.
    EXPECT_EQ(net->Login("husky", password, false), 2) << "already logged in";
    EXPECT_EQ(server->Logins(), 1);
}

TEST_F(CNetImplTest, SendsTheDoubleDigestInLowerCaseHex)
{
    ASSERT_EQ(net->Connect(settings->server, settings->port), 0);
    std::string password = "secret";
    ASSERT_EQ(net->Login("husky", password, true), 1);
    // The single digest of the test password is pinned first, so Md5Hex itself is checked before
    // it builds the expected double digest.
    EXPECT_EQ(Md5Hex("secret"), "5eb65d433a752f20d1da4eb86c784c8a");
    // Login overwrites the caller's password with the lowercase hex of MD5 applied twice, and that
    // same 32-character text is what the server received.
    EXPECT_EQ(password, Md5Hex(Md5Hex("secret")));
    EXPECT_EQ(server->LastDigest(), Md5Hex(Md5Hex("secret")));
    EXPECT_EQ(password.size(), 32u);
    EXPECT_TRUE(
        std::all_of(password.begin(), password.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));

    // The login answer takes effect only when the pump runs; after it the user record carries the
    // digest, but the state stays kNotLoggedIn until a first dog record arrives.
    net->PumpConnectionEvents();
    EXPECT_EQ(net->GetPetUser()->id, kUserId);
    EXPECT_STREQ(net->GetPetUser()->passwordDigest, password.c_str());
    EXPECT_EQ(net->GetLoginFlag(), 1);
    EXPECT_EQ(net->GetSessionFlag(), 2);
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kNotLoggedIn) << "logged in only with the first record";
    EXPECT_TRUE(Contains(LogLines(), "登录成功:"));
}

TEST_F(CNetImplTest, RefusedLoginsPassOnTheServersAnswer)
{
    struct Case
    {
        const char* user;
        const char* password;
        int refusal;
        int expected;
    };
    // The server's refusal codes come back unchanged as the return value: -1, -2 and -3 for the
    // three bad cases; the good login that follows still succeeds on the same connection.
    const Case cases[] = {
        {"nobody", "secret", 0, -1}, {"husky", "wrong", 0, -2}, {"locked", "secret", 0, -3}, {"husky", "secret", 0, 1}};
    ASSERT_EQ(net->Connect(settings->server, settings->port), 0);
    for (const Case& c : cases)
    {
        std::string password = c.password;
        EXPECT_EQ(net->Login(c.user, password, true), c.expected) << c.user << "/" << c.password;
    }
    net->PumpConnectionEvents();
    EXPECT_TRUE(net->IsLoggedIn());
}

TEST_F(CNetImplTest, ServerRefusingEveryLoginLeavesTheClientLoggedOut)
{
    // With every login refused, ConnectAndLogin returns the refusal code and the login flag stays
    // 0.
    server->SetLoginRefusal(-3);
    EXPECT_EQ(ConnectAndLogin(), -3);
    net->PumpConnectionEvents();
    EXPECT_FALSE(net->IsLoggedIn());
    EXPECT_EQ(net->GetLoginFlag(), 0);
}

TEST_F(CNetImplTest, UnverifiedServerGetsNoDigest)
{
    TetherlineOptions strangers;
    // A CA file of /dev/null trusts no certificate, so Connect returns 1 and the later Login sends
    // no digest, leaving the server's last digest empty.
    strangers.caFile = "/dev/null";
    net->SetClientFactory([strangers] { return CreateTetherline(strangers); });
    EXPECT_EQ(net->Connect(settings->server, settings->port), 1);
    std::string password = "secret";
    EXPECT_EQ(net->Login("husky", password, true), 1);
    EXPECT_EQ(server->LastDigest(), "");
}

TEST_F(CNetImplTest, HeartbeatQuestionIsAskedOnceWhileOpen)
{
    LogInFully();
    // 61 s past the last activity brings one heartbeat question; the login flag reads 2 while it
    // is open and goes back to 1 once the answer is pumped, with no second question meanwhile.
    clock.advance(61000);
    Frame(kShortestFrame);
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Checks() == 1; }, 3000, 2));
    EXPECT_EQ(net->GetLoginFlag(), 2);
    Frame(kShortestFrame);
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kLoggedIn);
    ASSERT_TRUE(FramesUntil([&] { return net->GetLoginFlag() == 1; }, 400, kShortestFrame));
    EXPECT_EQ(server->Checks(), 1) << "asked again while the first question was open";
}

TEST_F(CNetImplTest, SilenceBeyondTheLimitLosesTheLink)
{
    LogInFully();
    server->SetLoseHeartbeats(true);
    const std::uint32_t since = net->GetLastActivityTime();
    // One millisecond short of the 300000 ms limit keeps the link; that frame also asks a
    // heartbeat question, which the server drops, and the question moves the last activity time.
    clock.set(since + 299999);
    Frame(kShortestFrame);
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kLoggedIn);
    // The question of the frame above counts as activity; silence is measured from it.
    clock.set(net->GetLastActivityTime() + 300001);
    Frame(kShortestFrame);
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kConnectionLost);
    EXPECT_TRUE(Contains(LogLines(), "根据最大时间间隔判断,设置掉线状态"));
}

TEST_F(CNetImplTest, DroppedLinkReconnectsWithBackOffAndLogsInAgain)
{
    LogInFully();
    server->DropAll();
    ASSERT_TRUE(
        FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kConnectionLost; }, 400, kShortestFrame));
    // While the link is lost, the tooltip changes to the connecting text, and the shown ids are
    // compared in the order they were recorded.
    EXPECT_EQ(host.tooltips.back(), "我是Snow,正在连接服务器");
    EXPECT_EQ(host.shown, (std::vector<int>{2092, 2091}));
    EXPECT_EQ(host.animatedMs, 1500);

    // The frame that saw the loss armed the first delay; the first attempt comes 3 s later and each later
    // interval lies between the last one and twice it.
    EXPECT_FLOAT_EQ(frame->GetBackoff(), 3.0f);
    // A delay is recorded each time the back-off changes to a positive value; the second change
    // marks the first attempt, counted in fixture clock ms from the loss.
    std::vector<float> delays = {frame->GetBackoff()};
    const std::uint32_t lostAt = clock.nowMs();
    std::uint32_t firstAttempt = 0;
    for (int i = 0; i < 2000 && net->GetConnectionState() != CNetImpl::kLoggedIn; ++i)
    {
        const float before = frame->GetBackoff();
        const std::uint32_t at = clock.nowMs();
        Frame(0.25f);
        if (frame->GetBackoff() != before && frame->GetBackoff() > 0.0f)
        {
            delays.push_back(frame->GetBackoff());
            if (delays.size() == 2)
                firstAttempt = at - lostAt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(net->GetConnectionState(), CNetImpl::kLoggedIn);
    ASSERT_GE(delays.size(), 2u);
    EXPECT_EQ(firstAttempt, 3000u);
    // Each delay is at least the one before and at most twice it, capped at 60 s; for example,
    // after 3 s the next lies between 3 and 6.
    for (std::size_t i = 1; i < delays.size(); ++i)
    {
        EXPECT_GE(delays[i], delays[i - 1]);
        EXPECT_LE(delays[i], std::min(2 * delays[i - 1], 60.0f));
    }
    EXPECT_EQ(net->GetPetUser()->id, kUserId);
    EXPECT_EQ(host.tooltips.back(), "我是Snow");
    EXPECT_TRUE(hltest::WaitFor([&] { return server->Registered() == 1; }, 3000, 2));
    // Logging in again after a reconnect leaves offline mode off.
    EXPECT_FALSE(settings->offline);
}

class CNetImplMalformedTest : public NetFixture, public ::testing::WithParamInterface<PetServerStandin::Malformed>
{
};

// Each malformed kind must close the link before any record reaches the host and log the loss
// line; then the usual reconnect brings the client back.
TEST_P(CNetImplMalformedTest, ClosesTheLinkWithAClearErrorAndDeliversNothing)
{
    LogInFully();
    const std::size_t delivered = host.delivered.size();
    server->SendMalformed(GetParam());
    ASSERT_TRUE(
        FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kConnectionLost; }, 400, kShortestFrame));
    EXPECT_EQ(host.delivered.size(), delivered) << "a bad record list was delivered";
    EXPECT_TRUE(Contains(LogLines(), "gogoogogoogoogDog ConnectionLostExceptionL"));
    // The client recovers from it like from any other loss.
    EXPECT_TRUE(FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedIn; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CNetImplMalformedTest,
                         ::testing::Values(PetServerStandin::Malformed::Oversized,
                                           PetServerStandin::Malformed::UnknownKind,
                                           PetServerStandin::Malformed::CutRecords));

// Two codes the library queued before the client took the first, each with what it saw: each is told with its own
// reason, under its own words.
TEST_F(CNetImplTest, EachQueuedConnectionCodeIsToldWithItsOwnReason)
{
    // The factory keeps the connection code queue of the client it creates, so the test can push
    // codes into it directly.
    std::shared_ptr<ConnectionCodeQueue> codes;
    TetherlineOptions tlsOptions;
    tlsOptions.caFile = certificate.CertFile();
    net->SetClientFactory(
        [&codes, tlsOptions]
        {
            INetClient* client = CreateTetherline(tlsOptions);
            if (client)
                codes = client->ConnectionCodes();
            return client;
        });
    ASSERT_EQ(net->Connect(settings->server, settings->port), 0);
    ASSERT_TRUE(codes);
    codes->Push(ConnectionCodeQueue::kLost, "malformed frame: unknown kind");
    codes->Push(ConnectionCodeQueue::kRefused, "cannot connect to 127.0.0.1:1: Connection refused");
    // Two pumps for the two queued codes; the log must show each with its own reason, in the order
    // they were pushed.
    net->PumpConnectionEvents();
    net->PumpConnectionEvents();
    std::vector<std::string> told;
    for (const std::string& line : LogLines())
        if (line.rfind("pet server ", 0) == 0)
            told.push_back(line);
    // Only lines starting with the pet server prefix are compared: the lost code is told as link
    // closed, the refused code as not reached.
    EXPECT_EQ(told, (std::vector<std::string>{"pet server link closed: malformed frame: unknown kind",
                                              "pet server not reached: cannot connect to 127.0.0.1:1: Connection "
                                              "refused"}));
}

TEST_F(CNetImplTest, UnansweredReLoginStaysPendingAndInitializeWaits)
{
    LogInFully();
    server->SetSilentLogins(true);
    // Setting the lost state by hand makes Initialize start the connect thread and return 1.
    net->SetConnectionState(CNetImpl::kConnectionLost);
    EXPECT_EQ(net->Initialize(), 1) << "starts the connect thread";
    ASSERT_TRUE(hltest::WaitFor([&] { return !net->IsConnecting(); }, 5000, 2));
    ASSERT_FALSE(settings->offline);
    EXPECT_EQ(net->Initialize(), 1);
    // While the silent re-login goes unanswered, the user id holds kReLoginPending; later
    // Initialize calls return 1 without a third login reaching the server.
    EXPECT_EQ(net->GetPetUser()->id, CNetImpl::kReLoginPending);
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Logins() == 2; }, 3000, 2));
    net->PumpConnectionEvents();
    EXPECT_EQ(net->GetPetUser()->id, CNetImpl::kReLoginPending);
    EXPECT_EQ(net->Initialize(), 1);
    EXPECT_EQ(server->Logins(), 2) << "sent a second re-login while one was pending";
}

TEST_F(CNetImplTest, LoggedInElsewhereStopsAndDoesNotReconnect)
{
    LogInFully();
    // A login elsewhere clears the password once and blanks the cached status. The back-off stays
    // 0 through 20 s of frames (40 of 0.5 s), so no reconnect follows.
    server->PushElsewhere();
    ASSERT_TRUE(
        FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedInElsewhere; }, 400, kShortestFrame));
    EXPECT_EQ(host.tooltips.back(), "此账号在异地登录,本地退出");
    EXPECT_EQ(host.shown, std::vector<int>{2092});
    EXPECT_EQ(host.passwordClears, 1);
    EXPECT_FALSE(net->IsLoggedIn());
    EXPECT_EQ(net->GetPetDog()->statusText[0], '\0');
    for (int i = 0; i < 40; ++i)
        Frame(0.5f);
    EXPECT_EQ(frame->GetBackoff(), 0.0f);
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kLoggedInElsewhere);
}

TEST_F(CNetImplTest, ASecondClientWithTheSameAccountSendsTheFirstOneAway)
{
    LogInFully();
    // Another client of the same account, as on another computer.
    CSystemSetting otherSettings(certificate.Folder() + "/other");
    otherSettings.offline = false;
    CNetImpl other(otherSettings, bus);
    TetherlineOptions tlsOptions;
    tlsOptions.caFile = certificate.CertFile();
    other.SetClientFactory([tlsOptions] { return CreateTetherline(tlsOptions); });
    ASSERT_EQ(other.Connect("127.0.0.1", server->Port()), 0);
    std::string typed = "secret";
    ASSERT_EQ(other.Login("husky", typed, true), 1);
    ASSERT_TRUE(
        FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedInElsewhere; }, 400, kShortestFrame));
    EXPECT_EQ(host.tooltips.back(), "此账号在异地登录,本地退出");
    EXPECT_EQ(host.shown, std::vector<int>{2092});
    EXPECT_EQ(host.passwordClears, 1);
    EXPECT_TRUE(Contains(LogLines(), "sendReLogin:此账号在异地登录"));
}

TEST_F(CNetImplTest, AfterALoginElsewhereANewLoginCompletesTheSession)
{
    LogInFully();
    server->PushElsewhere();
    ASSERT_TRUE(
        FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedInElsewhere; }, 400, kShortestFrame));
    settings->offline = false; // as the login thread does
    // After the elsewhere state a new login succeeds, but the session completes only when a dog
    // record arrives, which sets the session flag to 1.
    ASSERT_EQ(ConnectAndLogin(), 1);
    ASSERT_TRUE(FramesUntil([&] { return net->IsLoggedIn() && server->Registered() == 1; }, 400, kShortestFrame));
    server->PushDogs({PetServerStandin::DogOf({"husky", "", kUserId, "Snow", false})});
    EXPECT_TRUE(FramesUntil([&] { return net->GetConnectionState() == CNetImpl::kLoggedIn; }, 400, kShortestFrame));
    EXPECT_EQ(net->GetSessionFlag(), 1);
    EXPECT_EQ(host.tooltips.back(), "我是Snow");
}

TEST_F(CNetImplTest, RefusedReLoginStopsTheRetriesAndTellsTheUserOnce)
{
    LogInFully();
    // The account's password changed while the link was down.
    server->SetLoginRefusal(-2);
    server->DropAll();
    // The refusal reaches the host once, and the state falls back to kNotLoggedIn.
    ASSERT_TRUE(FramesUntil([&] { return !host.refusals.empty(); }, 2000, 0.25f));
    EXPECT_EQ(host.refusals, std::vector<int>{-2});
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kNotLoggedIn);
    EXPECT_FALSE(net->IsLoggedIn());
    EXPECT_EQ(host.tooltips.back(), "翻滚仔未登录");
    EXPECT_EQ(host.shown, std::vector<int>{2092});
    const int logins = server->Logins();
    for (int i = 0; i < 120; ++i) // a minute of frames: the back-off would have tried several times
        Frame(0.5f);
    EXPECT_EQ(server->Logins(), logins) << "asked again with the refused password";
    EXPECT_EQ(host.refusals.size(), 1u);
}

TEST_F(CNetImplTest, FirstOfAListIsCachedAndTooltipShowsWork)
{
    ASSERT_EQ(ConnectAndLogin(), 1);
    ASSERT_TRUE(FramesUntil([&] { return server->Registered() == 1; }, 400, kShortestFrame));
    // From a list of three, only the first record is cached and delivered, so the delivered count
    // is 1.
    server->PushDogs({DogWithStatus("000100000000000", "Snow"), DogWithStatus("0", "B"), DogWithStatus("0", "C")});
    ASSERT_TRUE(FramesUntil([&] { return host.delivered.size() == 1; }, 400, kShortestFrame));
    EXPECT_STREQ(net->GetPetDog()->name, "Snow");
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kLoggedIn);
    EXPECT_EQ(net->GetSessionFlag(), 1);
    EXPECT_EQ(host.tooltips.back(), "我是Snow") << "the working flag is cleared on the first record";

    // A second record with the same status now shows the working tooltip and its shown id.
    server->PushDogs({DogWithStatus("000100000000000")});
    ASSERT_TRUE(FramesUntil([&] { return host.delivered.size() == 2; }, 400, kShortestFrame));
    EXPECT_EQ(host.tooltips.back(), "我是Snow:正在打工");
    EXPECT_EQ(host.shown, std::vector<int>{2096});
}

// A failing "update_dog" is the content's fault: it goes to the engine's log, not the user's console, and the
// record stays cached.
TEST_F(CNetImplTest, FailingUpdateDogIsWrittenToTheEngineLog)
{
    // Collects the messages of the engine's default log; a LogManager is made, and owned here,
    // only when none exists yet.
    struct EngineLines : Ogre::LogListener
    {
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                           bool&) override
        {
            lines.push_back(message);
        }
        std::vector<std::string> lines;
    } engine;
    std::unique_ptr<Ogre::LogManager> own;
    if (!Ogre::LogManager::getSingletonPtr())
    {
        own = std::make_unique<Ogre::LogManager>();
        own->createLog("net-tests.log", true, false, true);
    }
    Ogre::Log* log = Ogre::LogManager::getSingleton().getDefaultLog();
    log->addListener(&engine);
    LogInFully();
    host.updateDog = [](PetDog*, std::string& error)
    {
        error = "attempt to index a nil value";
        return false;
    };
    // Counters are reset and the queue emptied, so the push below starts from an empty bus.
    bus.ResetCounts();
    while (bus.QueueLength() > 0)
    {
        ParamList drained;
        bus.PopFront(drained);
    }
    server->PushDogs({PetServerStandin::DogOf({"husky", "", kUserId, "Frost", false})});
    // The failing callback still leaves the new record cached, as the name change shows.
    ASSERT_TRUE(FramesUntil([&] { return std::string(net->GetPetDog()->name) == "Frost"; }, 400, kShortestFrame));
    log->removeListener(&engine);
    EXPECT_NE(std::find(engine.lines.begin(), engine.lines.end(),
                        "NetIMpl::updateDog luabind call_function failed:attempt to index a nil value"),
              engine.lines.end());
    // The console lines must not carry the failure text.
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("luabind call_function failed"), std::string::npos) << line;
}

TEST_F(CNetImplTest, WithoutALoggedInUserTheLastRecordStaysAndNothingElseHappens)
{
    std::vector<PetDog> dogs = {DogWithStatus("0", "A"), DogWithStatus("0", "B"), DogWithStatus("0", "C")};
    // Without a logged-in user, updateDog keeps the last record of the list, and the pump delivers
    // nothing and sets no tooltip.
    net->updateDog(dogs);
    net->PumpConnectionEvents();
    EXPECT_STREQ(net->GetPetDog()->name, "C");
    EXPECT_TRUE(host.delivered.empty());
    EXPECT_TRUE(host.tooltips.empty());
}

TEST_F(CNetImplTest, CallbacksOnlyQueueUntilTheRenderThreadPumps)
{
    ASSERT_EQ(ConnectAndLogin(), 1);
    net->PumpConnectionEvents();
    // updateDog and OnCommand only queue; nothing reaches the host until PumpConnectionEvents runs
    // on this thread.
    net->updateDog({DogWithStatus("000000000000000")});
    net->OnCommand("script_defined", "");
    EXPECT_TRUE(host.delivered.empty());
    EXPECT_TRUE(host.scriptEvents.empty());
    net->PumpConnectionEvents();
    EXPECT_EQ(host.delivered.size(), 1u);
    EXPECT_EQ(host.scriptEvents, std::vector<std::string>{"script_defined"});
}

TEST_F(CNetImplTest, CommandsOpenOnlyWebAndOwnLinksAndCallOnlyScriptFunctions)
{
    LogInFully();
    // Schemes, case and spacing are mixed: only http, https and the client's own scheme written
    // with // pass, each as a whole token. Of the other commands, only script_defined reaches the
    // host as a script event.
    server->PushCommand("protocal", "  http://a.example/x  file:///etc/passwd /bin/sh HTTPS://b.example "
                                    "Tumblekin://doaction/id=97&open=1 tumblekin:/x javascript:alert(1)");
    server->PushCommand("os", "");
    server->PushCommand("script_defined", "");
    ASSERT_TRUE(FramesUntil([&] { return !host.scriptEvents.empty(); }, 400, kShortestFrame));
    // The system's own scheme goes to the URL opener too, which hands it to the client's command handler.
    EXPECT_EQ(urls.urls, (std::vector<std::string>{"http://a.example/x", "HTTPS://b.example",
                                                   "Tumblekin://doaction/id=97&open=1"}));
    EXPECT_EQ(host.scriptEvents, std::vector<std::string>{"script_defined"});
}

TEST_F(CNetImplTest, MessagesWaitTwoSecondsEachAndGuideTasksStayText)
{
    ASSERT_EQ(ConnectAndLogin(), 1);
    net->PumpConnectionEvents();
    PetMessage guide, tip;
    // A guide task is passed on as text joined with the user id and title, so its body is not run.
    guide.type = PetMessage::kGuideTask;
    std::strcpy(guide.title, "task");
    std::strcpy(guide.body, "os.execute('rm -rf /')");
    tip.type = 3;
    std::strcpy(tip.title, "hello");
    std::strcpy(tip.body, "<b>hi</b>");
    tip.displayTime = 5000;
    net->OnMessageList({guide, tip});
    net->PumpConnectionEvents();
    // Each message waits 2000 clock ms: at 1999 nothing shows, at 2000 the guide task does, and
    // the tip follows 2000 ms later with its display time of 5000, then 1500.
    clock.advance(1999);
    net->PumpConnectionEvents();
    EXPECT_TRUE(host.guideTasks.empty());
    clock.advance(1);
    net->PumpConnectionEvents();
    EXPECT_EQ(host.guideTasks, std::vector<std::string>{"42|task|os.execute('rm -rf /')"});
    EXPECT_TRUE(host.tips.empty());
    clock.advance(1999);
    net->PumpConnectionEvents();
    EXPECT_TRUE(host.tips.empty());
    clock.advance(1);
    net->PumpConnectionEvents();
    EXPECT_EQ(host.tips, std::vector<std::string>{"hello|<b>hi</b>|5000|1500"});
}

// Past the messages that may wait, the rest are dropped with a line for the log; a guide task among them is
// reported to the server as not done, by its title, so that it can be sent again.
TEST_F(CNetImplTest, MessagesPastTheBoundAreDroppedAndDroppedTasksReported)
{
    ASSERT_EQ(ConnectAndLogin(), 1);
    net->PumpConnectionEvents();
    // Seventy messages: the first 60 and the even ones after them are tips, and the odd ones from
    // 61 on are guide tasks. The log counts 10 drops, so 60 may wait, and the five dropped tasks,
    // M61 to M69, go to the bus as typed-text sends with the user id and title.
    std::vector<PetMessage> flood(70);
    for (std::size_t i = 0; i < flood.size(); ++i)
    {
        flood[i].type = i < 60 || i % 2 == 0 ? 3 : PetMessage::kGuideTask;
        std::snprintf(flood[i].title, sizeof flood[i].title, "M%zu", i);
    }
    net->OnMessageList(flood);
    net->PumpConnectionEvents();
    const std::string user = std::to_string(net->GetPetUser()->id);
    std::vector<ParamList> reports;
    ParamList params;
    // Walks the bus by index until GetMessageAt returns 0, keeping only the typed-text sends.
    for (int i = 0; const int id = bus.GetMessageAt(i, params); ++i)
        if (id == Msg::SendTypedText)
            reports.push_back(params);
    EXPECT_EQ(reports, (std::vector<ParamList>{{"13", user, "M61"},
                                               {"13", user, "M63"},
                                               {"13", user, "M65"},
                                               {"13", user, "M67"},
                                               {"13", user, "M69"}}));
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "10 server messages dropped: too many waiting"), lines.end());
}

TEST_F(CNetImplTest, PetActionFetchesThePetOnce)
{
    ASSERT_EQ(ConnectAndLogin(), 1);
    net->PumpConnectionEvents();
    // Both actions reach the server with pet id 420 and their codes in order; SendText then
    // delivers the title as typed.
    EXPECT_EQ(net->SendPetAction(2), 1);
    EXPECT_EQ(net->SendPetAction(4), 1);
    EXPECT_EQ(server->Actions(), (std::vector<std::pair<std::int64_t, int>>{{420, 2}, {420, 4}}));
    PetMessage text;
    std::strcpy(text.title, "12 a b");
    EXPECT_TRUE(net->SendText(&text));
    ASSERT_TRUE(hltest::WaitFor([&] { return server->Texts().size() == 1; }, 3000, 2));
    EXPECT_EQ(server->Texts().front(), "12 a b");
}
