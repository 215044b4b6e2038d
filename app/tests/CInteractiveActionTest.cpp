/*
 * Tests CInteractiveAction, the frame handler that turns bus messages into calls on a pet, a UI, a
 * pet window, a sound manager and a download gate. BuildJumpUrl is checked on its own. When asked
 * to, it adds percent-encoded account values only for links whose host and port match the jump
 * server, and it appends a version value. The fixture hands recording pet and UI objects and an
 * inputtest::FakePetWindow to the action and points the sound manager at a temporary folder.
 * CMessageSystem::Dispatch drives the action, and Left lists what it did not consume.
 */
#include "app/input/CInteractiveAction.h"
#include "app/settings/CSystemSetting.h"
#include "app/tests/InputFixture.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundStream.h"
#include "presentation/sound/tests/TempSoundFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
struct JumpCase
{
    const char* name;
    std::string url;
    bool addAccount;
    std::string expected;
};

class CInteractiveActionJumpUrlTest : public testing::TestWithParam<JumpCase>
{
};

// The password holds '&', '=' and a space, so the expected URLs show its percent-encoded form.
TEST_P(CInteractiveActionJumpUrlTest, AccountOnlyForTheJumpServer)
{
    JumpUrlContext context;
    context.jumpServer = "http://jump.test:8080";
    context.userId = 1234567890123;
    context.password = "p&w=d 1";
    context.version = "1.0.2.3";
    EXPECT_EQ(BuildJumpUrl(GetParam().url, GetParam().addAccount, context), GetParam().expected);
}

// An __id_pwd__ token is replaced where it stands by the account values for the jump server, and
// simply removed for any other host. Scheme and host case is ignored. A host that merely starts
// with the server text, or a longer port, counts as another host.
INSTANTIATE_TEST_SUITE_P(
    input, CInteractiveActionJumpUrlTest,
    testing::Values(JumpCase{"appended", "http://jump.test:8080/1000/?a=1", true,
                             "http://jump.test:8080/1000/?a=1&id=1234567890123&password=p%26w%3Dd%201&ver=1.0.2.3&"},
                    JumpCase{"tokenReplaced", "http://jump.test:8080/x.htm?__id_pwd__tail=1", true,
                             "http://jump.test:8080/x.htm?id=1234567890123&password=p%26w%3Dd%201&tail=1&ver=1.0.2.3&"},
                    JumpCase{"withoutAccount", "http://jump.test:8080/100/", false, "http://jump.test:8080/100/"},
                    JumpCase{"serverCaseIgnored", "HTTP://JUMP.TEST:8080/1/", true,
                             "HTTP://JUMP.TEST:8080/1/?id=1234567890123&password=p%26w%3Dd%201&ver=1.0.2.3&"},
                    JumpCase{"otherHost", "http://elsewhere.test/page", true,
                             "http://elsewhere.test/page?ver=1.0.2.3&"},
                    JumpCase{"lookalikeHost", "http://jump.test:8080.evil.test/p", true,
                             "http://jump.test:8080.evil.test/p?ver=1.0.2.3&"},
                    JumpCase{"otherPort", "http://jump.test:80801/p", true, "http://jump.test:80801/p?ver=1.0.2.3&"},
                    JumpCase{"otherHostTokenDropped", "http://elsewhere.test/p?__id_pwd__x=1", true,
                             "http://elsewhere.test/p?x=1&ver=1.0.2.3&"}),
    [](const testing::TestParamInfo<JumpCase>& info) { return info.param.name; });

class RecordingPet : public IInteractivePet
{
public:
    void CallScript(const std::string& f) override { calls.push_back(f); }
    void ReloadBehaviour() override { calls.push_back("reload"); }
    std::vector<std::string> calls;
};

// Logs each UI call as one string so whole sequences can be compared; ShowShortcutBar's flag shows
// as "hover" or "bath".
class RecordingUi : public IInteractiveUi
{
public:
    void ShowShortcutBar(bool hover) override { calls.push_back(hover ? "bar hover" : "bar bath"); }
    void SlideTipIn() override { calls.push_back("tip"); }
    void NavigateMainMenu(const std::string& url, bool toFront) override
    {
        calls.push_back("navigate " + url + (toFront ? " front" : " behind"));
    }
    void RaiseLoginDialog() override { calls.push_back("login"); }
    void ShowTrayBalloon(const std::string& text, const std::string& title) override
    {
        calls.push_back("balloon " + text + "|" + title);
    }
    void StartWindowTopWalk() override { calls.push_back("walk"); }
    std::vector<std::string> calls;
};

class CInteractiveActionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Selects OpenAL Soft's null output driver, so streams can play where no sound device
        // exists.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Raw pointers are kept before ownership moves into the action; they stay valid for as
        // long as action_ lives.
        auto pet = std::make_unique<RecordingPet>();
        pet_ = pet.get();
        auto ui = std::make_unique<RecordingUi>();
        ui_ = ui.get();
        auto window = std::make_unique<inputtest::FakePetWindow>();
        window_ = window.get();
        action_.SetPet(std::move(pet));
        action_.SetUi(std::move(ui));
        action_.SetPetWindowHost(std::move(window));
        action_.SetSettings(&settings_);
        action_.SetSoundManager(&sound_);
        // Reads loggedIn_ on each call, so a test can change the login state between dispatches.
        action_.SetLoginCheck([this] { return loggedIn_; });
        action_.SetJumpContext(
            []
            {
                JumpUrlContext c;
                c.jumpServer = "http://jump.test";
                c.userId = 7;
                c.password = "pw";
                c.version = "1.2.3.4";
                return c;
            });
        action_.SetWindow(1);
        sound_.SetContentFolder(folder_.Root());
        // With the action as frame handler, each Dispatch below runs it over the queue.
        bus_.SetFrameHandler(&action_);
    }
    void Dispatch() { bus_.Dispatch(); }
    std::vector<int> Left() const
    {
        std::vector<int> ids;
        ParamList params;
        // GetMessageAt returns 0 past the end, which ends the loop; messages are read, not
        // removed.
        for (int i = 0; const int id = bus_.GetMessageAt(i, params); ++i)
            ids.push_back(id);
        return ids;
    }

    TempSoundFolder folder_;
    CMessageSystem bus_;
    CSystemSetting settings_{"/tmp"};
    SoundManager sound_;
    CInteractiveAction action_;
    RecordingPet* pet_ = nullptr;
    RecordingUi* ui_ = nullptr;
    inputtest::FakePetWindow* window_ = nullptr;
    bool loggedIn_ = true;
};

TEST_F(CInteractiveActionTest, MouseAndEdgeMessagesReachTheirScripts)
{
    for (int id = 1; id <= 26; ++id)
    {
        // Posts 14 ids: 1, 4 to 14, 18 and 26. Eight produce the script calls below and one the
        // window-top walk. The other five are taken without a visible call.
        if (id != 2 && id != 3 && (id < 15 || id == 18 || id == 26))
            bus_.PostNoParams(id);
    }
    Dispatch();
    EXPECT_THAT(pet_->calls, ElementsAre("doubleClickPet", "event_TouchBorder", "event_LeaveBorder", "event_OverBorder",
                                         "catchPet", "touchPet", "releasePet", "event_AttachToWindowTop"));
    EXPECT_THAT(ui_->calls, ElementsAre("walk"));
    EXPECT_THAT(Left(), IsEmpty());
}

TEST_F(CInteractiveActionTest, DialogMessages)
{
    bus_.PostNoParams(Msg::ShowShortcutBar);
    bus_.PostNoParams(Msg::HideShortcutBar);
    bus_.PostNoParams(Msg::ReloadScripts);
    bus_.PostNoParams(Msg::TipSlideIn);
    bus_.PostNoParams(Msg::RaiseLogin);
    // With only one value, the balloon's title is empty.
    bus_.Post(Msg::TrayBalloon, "%s", "hello");
    bus_.Post(Msg::TrayBalloon, "%s%s", "text", "title");
    Dispatch();
    EXPECT_THAT(ui_->calls,
                ElementsAre("bar hover", "bar bath", "tip", "login", "balloon hello|", "balloon text|title"));
    EXPECT_THAT(pet_->calls, ElementsAre("reload"));
}

TEST_F(CInteractiveActionTest, JumpLinksOpenInTheMainMenu)
{
    bus_.Post(Msg::JumpUrl, "%s", "http://jump.test/1000/");
    // Extra values "0" and 0 open the link as given and leave the menu behind. Extra values "1"
    // and 1, like no extra values, add the account and bring the menu to the front.
    bus_.Post(Msg::JumpUrl, "%s%s%d", "http://jump.test/140/", "0", 0);
    bus_.Post(Msg::JumpUrl, "%s%s%d", "http://jump.test/2/", "1", 1);
    Dispatch();
    EXPECT_THAT(ui_->calls, ElementsAre("navigate http://jump.test/1000/?id=7&password=pw&ver=1.2.3.4& front",
                                        "navigate http://jump.test/140/ behind",
                                        "navigate http://jump.test/2/?id=7&password=pw&ver=1.2.3.4& front"));
}

TEST_F(CInteractiveActionTest, ResizeKeepsTheCentreAndMoveTakesDefaults)
{
    window_->window = RECT{100, 100, 340, 280}; // 240 x 180, centre (220, 190)
    // Without a size the window becomes 400 × 300 about the same centre: left 220 − 200 = 20, top
    // 190 − 150 = 40.
    bus_.PostNoParams(Msg::ResizeWindow);
    Dispatch();
    EXPECT_EQ(window_->window.left, 20);
    EXPECT_EQ(window_->window.top, 40);
    EXPECT_EQ(window_->window.right, 420);
    EXPECT_EQ(window_->window.bottom, 340);

    // The resize spreads 650 − 400 = 250 and 350 − 300 = 50 over both sides, giving left 20 − 125
    // = −105 and top 40 − 25 = 15. The move with one value then sets left to 5 and leaves top at
    // 15.
    bus_.Post(Msg::ResizeWindow, "%d%d", 650, 350);
    bus_.Post(Msg::MoveWindow, "%d", 5);
    Dispatch();
    EXPECT_EQ(window_->window.right - window_->window.left, 650);
    EXPECT_EQ(window_->window.left, 5);
    EXPECT_EQ(window_->window.top, 15);
}

/// Old and new sizes, some of them odd, and where the top-left corner of a window at (100, 100) goes.
struct ResizeCase
{
    int oldWidth, oldHeight, width, height;
    long left, top;
};

class CInteractiveActionResizeTest : public CInteractiveActionTest, public testing::WithParamInterface<ResizeCase>
{
};

// Expected corners follow left = 100 − (width − oldWidth) / 2, and likewise for top, with integer
// division truncating toward zero. For example, growing the height by 3 moves the top by 1, to 99.
TEST_P(CInteractiveActionResizeTest, EachEdgeMovesByTheTruncatedHalfOfTheChange)
{
    const ResizeCase& c = GetParam();
    window_->window = RECT{100, 100, 100 + c.oldWidth, 100 + c.oldHeight};
    bus_.Post(Msg::ResizeWindow, "%d%d", c.width, c.height);
    Dispatch();
    EXPECT_EQ(window_->window.left, c.left);
    EXPECT_EQ(window_->window.top, c.top);
    EXPECT_EQ(window_->window.right - window_->window.left, c.width);
    EXPECT_EQ(window_->window.bottom - window_->window.top, c.height);
}

INSTANTIATE_TEST_SUITE_P(OddAndEven, CInteractiveActionResizeTest,
                         testing::Values(ResizeCase{240, 180, 650, 350, -105, 15}, // grows: even halves
                                         ResizeCase{650, 350, 241, 181, 304, 184}, // shrinks by odd: -409 / 2 = -204
                                         ResizeCase{651, 351, 240, 180, 305, 185}, // -411 / 2 = -205
                                         ResizeCase{240, 180, 241, 183, 100, 99},  // grows by 1 and 3
                                         ResizeCase{241, 181, 240, 180, 100, 100}));

TEST_F(CInteractiveActionTest, PresentSoundPlaysPausesAndResumes)
{
    // The stream is later found as "Res/sound/bark.wav", so a bare name in the message is looked
    // up under Res/sound.
    folder_.Make("Res/sound/bark.wav", 2.0);
    // A second value of 1 plays looped, 2 pauses, no value resumes and 3 stops, with one dispatch
    // each.
    bus_.Post(Msg::SoundControl, "%s%d", "bark.wav", 1);
    Dispatch();
    SoundStream* stream = sound_.GetSound("Res/sound/bark.wav");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetState(), SoundStream::Playing);
    EXPECT_TRUE(stream->IsLooping());

    bus_.Post(Msg::SoundControl, "%s%d", "bark.wav", 2);
    Dispatch();
    EXPECT_EQ(stream->GetState(), SoundStream::Paused);
    bus_.Post(Msg::SoundControl, "%s", "bark.wav");
    Dispatch();
    EXPECT_EQ(stream->GetState(), SoundStream::Playing);
    bus_.Post(Msg::SoundControl, "%s%d", "bark.wav", 3);
    Dispatch();
    EXPECT_EQ(stream->GetState(), SoundStream::Stopped);
    EXPECT_THAT(Left(), IsEmpty());
}

TEST_F(CInteractiveActionTest, AnswerWithoutExistedFlagAndUnknownExtrasEndTheirRoundTrip)
{
    folder_.Make("Res/sound/bark.wav", 1.0);
    // The third value marks this message as the answer to an earlier file request. It is consumed
    // and starts no new request, even though kExisted is absent.
    bus_.Post(Msg::SoundControl, "%s%d%s", "bark.wav", 0, "File_Download_Complete");
    Dispatch();
    EXPECT_THAT(Left(), IsEmpty());

    // A third parameter that is no answer marker must not make the answer look unanswered again.
    bus_.Post(Msg::SoundControl, "%s%d%s", "bark.wav", 0, "extra");
    Dispatch();
    EXPECT_THAT(Left(), IsEmpty());
    EXPECT_EQ(sound_.GetSound("Res/sound/bark.wav")->GetState(), SoundStream::Playing);
}

TEST_F(CInteractiveActionTest, MissingOrEscapingSoundsAreRefusedWithALogLine)
{
    folder_.MakeRaw("secret.wav", "RIFF");
    // A missing file and two names with parent steps each leave one message of the same id and
    // nothing else.
    bus_.Post(Msg::SoundControl, "%s%d", "gone.wav", 0);
    bus_.Post(Msg::SoundControl, "%s%d", "../secret.wav", 0);
    bus_.Post(Msg::SoundControl, "%s%d", "Res/../../secret.wav", 0);
    Dispatch();
    EXPECT_THAT(Left(), ElementsAre(28, 28, 28));
}

TEST_F(CInteractiveActionTest, BusGateRequestsTheFileForTheSoundControl)
{
    // With the content-file handler in place the request travels as message 33, padded to two values.
    class BusGate : public IDownloadGate
    {
    public:
        explicit BusGate(CMessageSystem& bus) : bus_(bus) {}
        // Packs the file list, the answer id and the original values into one download request,
        // the layout CFileAction reads.
        void Request(const std::string& files, int id, const ParamList& params) override
        {
            ParamList request{files, std::to_string(id)};
            request.insert(request.end(), params.begin(), params.end());
            bus_.PostWithParams(Msg::DownloadRequest, request);
        }
        CMessageSystem& bus_;
    };
    action_.SetDownloadGate(std::make_unique<BusGate>(bus_));
    bus_.Post(Msg::SoundControl, "%s", "bark.wav");
    Dispatch();
    ParamList params;
    EXPECT_EQ(bus_.GetMessageAt(0, params), 33);
    // The bare name is requested under its Res/sound path with a trailing space, as CFileAction's
    // lists end. 22 is the id the answer will be posted under.
    EXPECT_THAT(params, ElementsAre("Res/sound/bark.wav ", "22", "bark.wav", "0"));
}

TEST_F(CInteractiveActionTest, TimedSoundsNeedALoggedInUnmutedClient)
{
    // A muted or logged-out client drops timed sounds instead of queuing them.
    settings_.mute = true;
    bus_.Post(Msg::TimedSound, "%s%f%f", "purr.wav", 1.0, 2.0);
    Dispatch();
    settings_.mute = false;
    loggedIn_ = false;
    bus_.Post(Msg::TimedSound, "%s%f%f", "purr.wav", 1.0, 2.0);
    Dispatch();
    EXPECT_TRUE(sound_.TimedSounds().empty());

    loggedIn_ = true;
    // Delay and duration pass through unchanged, negative duration included.
    bus_.Post(Msg::TimedSound, "%s%f%f", "purr.wav", 1.5, -1.0);
    Dispatch();
    ASSERT_EQ(sound_.TimedSounds().size(), 1u);
    EXPECT_FLOAT_EQ(sound_.TimedSounds()[0].delay, 1.5f);
    EXPECT_FLOAT_EQ(sound_.TimedSounds()[0].duration, -1.0f);
}

// Stopping timed sounds without a name keeps the queue; with a sound's name its entries are dropped, so an old
// wash loop cannot stop a later wash.
TEST_F(CInteractiveActionTest, StopTimedSoundsWithANameDropsOnlyThatSound)
{
    loggedIn_ = true;
    bus_.Post(Msg::TimedSound, "%s%f%f", "Wash_bath.wav", 0.0, 200.0);
    bus_.Post(Msg::TimedSound, "%s%f%f", "purr.wav", 1.0, -1.0);
    Dispatch();
    bus_.PostNoParams(Msg::StopTimedSounds);
    Dispatch();
    EXPECT_EQ(sound_.TimedSounds().size(), 2u);
    bus_.Post(Msg::StopTimedSounds, "%s", "Wash_bath.wav");
    Dispatch();
    ASSERT_EQ(sound_.TimedSounds().size(), 1u);
    EXPECT_EQ(sound_.TimedSounds()[0].name, "purr.wav");
}
} // namespace
