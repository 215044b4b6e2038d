// The bath widget on the care scene: the hand-over from the care widget, lather strokes and the shower's
// rinse, the frame counts of the bath's progress, the mouse results, the tool commands and the wash sounds.
#include "care/tests/CareSceneFixture.h"

#include "bus/MessageIds.h"
#include "care/FoamParticleEffectManager.h"
#include "particlefx/ParticleSoapEffect.h"

#include <OGRE/OgreParticleSystem.h>

namespace caretest
{
namespace
{
const Ogre::FrameEvent kFrame{1.f / 60.f, 1.f / 60.f};

class FoamParticleEffectManagerTest : public CareScene
{
protected:
    void SetUp() override
    {
        CareScene::SetUp();
        BathLinks links;
        links.bus = &bus;
        links.widgets = &widgets;
        links.pickPart = [this](int, int) { return part; };
        links.callScript = [this](const std::string& name) { scripts.push_back(name); };
        links.refusePetMenu = [this] { ++refused; };
        links.hitDog = [this](HWND, Ogre::Vector3& point)
        {
            point = hit;
            return hits;
        };
        auto widget = std::make_unique<FoamParticleEffectManager>(scene, scene->getCamera("PlayerCam"), links);
        bath = widget.get();
        widgets.AddWidget(std::move(widget));
    }

    /// What the bath's start through the care widget does.
    void StartBath()
    {
        care->CreateBathEffects();
        care->PlayEffect(kCareBath);
    }
    bool Mouse(UINT message, WPARAM wParam, int x = 10, int y = 20)
    {
        return bath->OnMouseMessage(0, message, wParam, MAKELPARAM(x, y));
    }
    /// A stroke with the left button held over the point.
    void RubAt(const Ogre::Vector3& point)
    {
        hit = point;
        Mouse(WM_MOUSEMOVE, MK_LBUTTON);
    }
    void BathFrames(int n)
    {
        for (int i = 0; i < n; ++i)
            bath->frameStarted(kFrame);
    }
    int Emitters() const { return bath->GetSoapEffect()->GetEmitCount(); }
    /// The queued messages of one id, each as its parameters, then the queue is emptied.
    std::vector<ParamList> Take(int id)
    {
        std::vector<ParamList> found;
        ParamList params;
        while (int taken = bus.PopFront(params))
            if (taken == id)
                found.push_back(params);
        return found;
    }

    FoamParticleEffectManager* bath = nullptr; // owned by widgets
    std::string part = "back";
    std::vector<std::string> scripts;
    Ogre::Vector3 hit{0.f, 0.4f, 0.f};
    bool hits = true;
    int refused = 0;
};

TEST_F(FoamParticleEffectManagerTest, TheCareWidgetBuildsTheSoapAndHandsTheBathOver)
{
    EXPECT_FALSE(bath->HasSoapEffect());
    StartBath();
    ASSERT_TRUE(bath->HasSoapEffect());
    EXPECT_EQ(widgets.GetActiveWidget(), bath);
    EXPECT_EQ(Emitters(), 1);
    EXPECT_FALSE(Node("SoapNode")->getAttachedObject("Soap")->isVisible());
    // A second bath's preparation builds nothing new and starts from a clean coat.
    bath->OnBathCommand('a');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    RubAt({0.f, 0.4f, 0.f});
    EXPECT_EQ(Emitters(), 2);
    bath->OnBathCommand('b');
    StartBath();
    EXPECT_EQ(Emitters(), 1);
    EXPECT_EQ(bath->GetSoapCount(), 0);
}

// Before any bath there is no shower: the mouse passes through untouched and the frame takes nothing.
TEST_F(FoamParticleEffectManagerTest, BeforeTheFirstBathTheMouseDoesNothing)
{
    EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, MK_LBUTTON));
    EXPECT_FALSE(Mouse(WM_MOUSEMOVE, MK_LBUTTON));
    EXPECT_FALSE(bath->IsButtonHeld());
    bath->OnBathCommand('c');
    bath->SelectTool(kCareBath);
    EXPECT_FALSE(bath->frameStarted(kFrame));
    EXPECT_EQ(bath->GetSoapCount(), 0);
}

TEST_F(FoamParticleEffectManagerTest, SoapStrokesAddLatherAndTheShowerRinsesIt)
{
    StartBath();
    bath->OnBathCommand('a');
    EXPECT_TRUE(bath->IsSoapMode());
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, MK_LBUTTON));
    for (int i = 0; i < 5; ++i)
        RubAt({0.f, 0.30f + 0.03f * i, 0.02f * i});
    EXPECT_EQ(Emitters(), 6);
    EXPECT_TRUE(bath->IsFoamAdded());
    EXPECT_TRUE(bath->GetSoapEffect()->getParticleSystem()->getVisible());
    // The soap follows the stroke, a little beside the touched point.
    EXPECT_TRUE(Node("SoapNode")->getPosition().positionEquals({0.21f, 0.42f, 0.08f}, 1e-4f));
    // A stroke level with earlier lather adds nothing.
    RubAt({0.5f, 0.30f, 0.5f});
    EXPECT_EQ(Emitters(), 6);
    // A ray that misses the pet moves no tool and adds no lather.
    hits = false;
    RubAt({0.f, 0.9f, 0.9f});
    EXPECT_EQ(Emitters(), 6);
    hits = true;

    bath->OnBathCommand('c');
    EXPECT_TRUE(bath->IsShowerMode());
    EXPECT_FALSE(bath->IsSoapMode());
    EXPECT_FALSE(Node("SoapNode")->getAttachedObject("Soap")->isVisible());
    // The water washes away the lather in a band just below it: here all but the highest stroke.
    RubAt({0.f, 0.40f, 0.02f});
    EXPECT_EQ(Emitters(), 2);
    EXPECT_TRUE(Emitting(Effect("Bath")));
    EXPECT_TRUE(Node("Bath_Node")->getPosition().positionEquals({0.21f, 0.40f, 0.02f}, 1e-4f));
    RubAt({0.f, 0.55f, 0.08f});
    EXPECT_EQ(Emitters(), 1);
    EXPECT_FALSE(Mouse(WM_LBUTTONUP, 0));
    EXPECT_FALSE(Emitting(Effect("Bath")));
}

TEST_F(FoamParticleEffectManagerTest, SoapingThenRinsingCountsFramesAndShowsTheCleanSparkle)
{
    StartBath();
    bath->OnBathCommand('a');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    BathFrames(35);
    // The cap applies before each frame counts on: 30 frames of soaping reach the progress.
    EXPECT_EQ(bath->GetSoapCount(), 31);
    care->CreateShakingEffect();
    care->PlayEffect(kCareShaking);
    BathFrames(1); // progress 0.6: the dirt keeps falling
    EXPECT_TRUE(Emitting(Effect("Shaking")));

    bath->OnBathCommand('c');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    BathFrames(41);
    EXPECT_EQ(bath->GetRinseCount(), 41);
    EXPECT_EQ(care->GetCleanFrames(), 0);
    BathFrames(1);
    EXPECT_GT(care->GetCleanFrames(), 0);
}

TEST_F(FoamParticleEffectManagerTest, RinsingCountsOnlyAfterSomeSoaping)
{
    StartBath();
    bath->OnBathCommand('a');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    BathFrames(2);
    bath->OnBathCommand('c');
    BathFrames(5);
    EXPECT_EQ(bath->GetRinseCount(), 0);
    bath->OnBathCommand('a');
    BathFrames(1);
    bath->OnBathCommand('c');
    BathFrames(5);
    EXPECT_EQ(bath->GetRinseCount(), 5);
    // Below 0.6 the dirt stops falling off.
    care->CreateShakingEffect();
    care->PlayEffect(kCareShaking);
    BathFrames(1);
    EXPECT_FALSE(Emitting(Effect("Shaking")));
}

struct MouseCase
{
    UINT message;
    WPARAM wParam;
    bool result;
    bool heldAfter;
};

class FoamParticleEffectManagerMouseTest : public FoamParticleEffectManagerTest,
                                           public testing::WithParamInterface<MouseCase>
{
};

TEST_P(FoamParticleEffectManagerMouseTest, ResultAndHeldFlag)
{
    StartBath();
    bath->OnBathCommand('a');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_EQ(Mouse(GetParam().message, GetParam().wParam), GetParam().result);
    EXPECT_EQ(bath->IsButtonHeld(), GetParam().heldAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FoamParticleEffectManagerMouseTest,
    testing::Values(MouseCase{WM_LBUTTONDOWN, MK_LBUTTON, true, true}, MouseCase{WM_LBUTTONUP, 0, false, false},
                    MouseCase{WM_LBUTTONDBLCLK, MK_LBUTTON, true, true},
                    MouseCase{WM_RBUTTONDOWN, MK_RBUTTON, true, true}, MouseCase{WM_MOUSEMOVE, MK_LBUTTON, true, true},
                    MouseCase{WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, true, false},
                    MouseCase{WM_MOUSEMOVE, MK_RBUTTON, true, false}, MouseCase{WM_MOUSEMOVE, 0, true, false},
                    MouseCase{WM_KEYDOWN, 0, false, true}));

// The bath keeps the right click from the pet's menu; the user is told why, each time.
TEST_F(FoamParticleEffectManagerTest, ARightClickDuringABathTellsTheUserWhyNoMenuOpens)
{
    EXPECT_FALSE(Mouse(WM_RBUTTONDOWN, MK_RBUTTON)) << "no bath yet: the menu opens";
    EXPECT_EQ(refused, 0);
    StartBath();
    EXPECT_TRUE(Mouse(WM_RBUTTONDOWN, MK_RBUTTON));
    EXPECT_TRUE(Mouse(WM_RBUTTONDOWN, MK_RBUTTON));
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(Mouse(WM_RBUTTONUP, 0));
    EXPECT_EQ(refused, 2);
}

TEST_F(FoamParticleEffectManagerTest, AModifiedMoveAddsNothingAndTheNextFrameStopsTheWash)
{
    StartBath();
    bath->OnBathCommand('a');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    RubAt({0.f, 0.4f, 0.f});
    ASSERT_TRUE(bath->IsWashSoundOn());
    EXPECT_EQ(Take(Msg::TimedSound), (std::vector<ParamList>{{"Wash_bath.wav", "0", "200"}}));
    hit = {0.f, 0.6f, 0.3f};
    Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(Emitters(), 2);
    bath->frameStarted(kFrame);
    EXPECT_FALSE(bath->IsWashSoundOn());
    std::vector<ParamList> all;
    ParamList params;
    std::vector<int> ids;
    while (int id = bus.PopFront(params))
    {
        ids.push_back(id);
        all.push_back(params);
    }
    // Both loops stop and rewind, and their timed entries are dropped so no old entry stops a later wash.
    EXPECT_EQ(ids, (std::vector<int>{Msg::SoundControl, Msg::StopTimedSounds, Msg::SoundControl, Msg::StopTimedSounds,
                                     Msg::ConsoleLine}));
    EXPECT_EQ(all[0], (ParamList{"Wash_water.wav", "3"}));
    EXPECT_EQ(all[1], (ParamList{"Wash_water.wav"}));
    EXPECT_EQ(all[3], (ParamList{"Wash_bath.wav"}));
    EXPECT_EQ(all[4], (ParamList{"AMsg_Interactive_PlaySound  stop"}));
}

/// A tool chosen, then a stroke with the button held: the sounds the bath asks for.
struct WashSoundCase
{
    char tool;
    std::vector<ParamList> onChoosing;
    ParamList loop;
};

class FoamParticleEffectManagerWashSoundTest : public FoamParticleEffectManagerTest,
                                               public testing::WithParamInterface<WashSoundCase>
{
};

TEST_P(FoamParticleEffectManagerWashSoundTest, EachToolLoopsItsSoundOnceWhileTheButtonIsHeld)
{
    const WashSoundCase& c = GetParam();
    StartBath();
    Take(Msg::TimedSound);
    bath->OnBathCommand(c.tool);
    EXPECT_EQ(Take(Msg::TimedSound), c.onChoosing);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
        RubAt({0.f, 0.4f, 0.f});
        RubAt({0.f, 0.5f, 0.1f}); // the loop runs already: not started twice
        EXPECT_TRUE(bath->IsWashSoundOn());
        EXPECT_EQ(Take(Msg::TimedSound), std::vector<ParamList>{c.loop});
        EXPECT_FALSE(Mouse(WM_LBUTTONUP, 0));
        EXPECT_FALSE(bath->IsWashSoundOn());
        std::vector<ParamList> stopped;
        ParamList params;
        while (int id = bus.PopFront(params))
            if (id == Msg::SoundControl)
                stopped.push_back(params);
        EXPECT_EQ(stopped, (std::vector<ParamList>{{"Wash_water.wav", "3"}, {"Wash_bath.wav", "3"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, FoamParticleEffectManagerWashSoundTest,
                         testing::Values(WashSoundCase{'a', {}, {"Wash_bath.wav", "0", "200"}},
                                         WashSoundCase{
                                             'c', {{"Wash_power.wav", "0", "-1"}}, {"Wash_water.wav", "0", "200"}}),
                         [](const testing::TestParamInfo<WashSoundCase>& info)
                         { return info.param.tool == 'a' ? std::string("Soap") : std::string("Shower"); });

TEST_F(FoamParticleEffectManagerTest, RubbingTheHeadCallsItsScriptButLathersNothing)
{
    StartBath();
    bath->OnBathCommand('a');
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    part = "head";
    RubAt({0.f, 0.4f, 0.f});
    RubAt({0.f, 0.5f, 0.1f});
    EXPECT_EQ(scripts, (std::vector<std::string>{"event_aWash_head", "event_aWash_head"}));
    EXPECT_EQ(Emitters(), 1);
    EXPECT_FALSE(bath->IsFoamAdded());
    part = "tail3";
    RubAt({0.f, 0.4f, 0.f});
    EXPECT_EQ(scripts.back(), "event_aWash_body");
    // With the shower the head is rinsed as well.
    part = "back";
    RubAt({0.f, 0.3f, 0.f});
    bath->OnBathCommand('c');
    part = "nose";
    RubAt({0.f, 0.4f, 0.f});
    EXPECT_EQ(Emitters(), 1);
    EXPECT_TRUE(Emitting(Effect("Bath")));
}

TEST_F(FoamParticleEffectManagerTest, CommandsTakeEitherCaseAndTheFinishEndsTheBath)
{
    activity.SetState(3);
    StartBath();
    bath->OnBathCommand('1');
    EXPECT_FALSE(bath->IsSoapMode());
    bath->OnBathCommand('A');
    EXPECT_TRUE(bath->IsSoapMode());
    EXPECT_TRUE(Node("SoapNode")->getAttachedObject("Soap")->isVisible());
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    RubAt({0.f, 0.4f, 0.f});
    bath->OnBathCommand('c');
    bath->GetSoapEffect()->Stop();
    bath->OnBathCommand('a'); // lather was added in this bath: it shows at once
    EXPECT_TRUE(bath->GetSoapEffect()->getParticleSystem()->getVisible());

    bath->OnBathCommand('B');
    EXPECT_EQ(widgets.GetActiveWidget(), nullptr);
    EXPECT_FALSE(care->IsBathing());
    EXPECT_EQ(activity.GetState(), 0); // the pet eats, drinks and plays again
    EXPECT_EQ(scripts, (std::vector<std::string>{"event_aWash_fin"}));
    EXPECT_FALSE(bath->IsSoapMode());
    EXPECT_FALSE(bath->IsFoamAdded());
    StartBath();
    bath->OnBathCommand('a');
    EXPECT_FALSE(bath->GetSoapEffect()->getParticleSystem()->getVisible());
    bath->OnBathCommand('o');
    EXPECT_GT(care->GetCleanFrames(), 0);
    bath->OnBathCommand('r'); // the lather's templates reloaded in place
    EXPECT_TRUE(bath->HasSoapEffect());
}
} // namespace
} // namespace caretest

namespace caretest
{
namespace
{
// The test pet is one triangle facing down and forward, through (0, 0.3, 0) above the node.
TEST_F(FoamParticleEffectManagerTest, RaycastDogMeshMeetsTheFrontOfThePetOnly)
{
    Ogre::Vector3 point;
    ASSERT_TRUE(bath->RaycastDogMesh(Ogre::Vector3(0.f, -1.f, 0.f), Ogre::Vector3::UNIT_Y, point));
    EXPECT_TRUE(point.positionEquals(Ogre::Vector3(0.f, 0.3f, 0.f), 1e-4f)) << point;
    EXPECT_FALSE(bath->RaycastDogMesh(Ogre::Vector3(0.f, 2.f, 0.f), Ogre::Vector3::NEGATIVE_UNIT_Y, point))
        << "the back of the triangle";
    EXPECT_FALSE(bath->RaycastDogMesh(Ogre::Vector3(0.f, -1.f, 0.f), Ogre::Vector3::NEGATIVE_UNIT_Y, point));
    EXPECT_FALSE(bath->RaycastDogMesh(Ogre::Vector3(2.f, -1.f, 0.f), Ogre::Vector3::UNIT_Y, point)) << "beside it";

    // Moved and scaled with its node.
    Ogre::SceneNode* dog = Node("DogNode");
    dog->setPosition(1.f, 0.f, 0.f);
    dog->setScale(2.f, 2.f, 2.f);
    ASSERT_TRUE(bath->RaycastDogMesh(Ogre::Vector3(1.f, -1.f, 0.f), Ogre::Vector3::UNIT_Y, point));
    EXPECT_TRUE(point.positionEquals(Ogre::Vector3(1.f, 0.6f, 0.f), 1e-4f)) << point;
    dog->setPosition(Ogre::Vector3::ZERO);
    dog->setScale(Ogre::Vector3::UNIT_SCALE);
}

TEST_F(FoamParticleEffectManagerTest, GetCursorFractionIsTheCareWidgetsReading)
{
    float x = -1.f, y = -1.f;
    EXPECT_FALSE(bath->GetCursorFraction(0, x, y));
    cursorReading = [](HWND, float& fx, float& fy)
    {
        fx = 0.25f;
        fy = 0.75f;
        return true;
    };
    EXPECT_TRUE(bath->GetCursorFraction(0, x, y));
    EXPECT_FLOAT_EQ(0.25f, x);
    EXPECT_FLOAT_EQ(0.75f, y);
}
} // namespace
} // namespace caretest

namespace caretest
{
namespace
{
/// The bath widget finding the rubbed point itself, from the cursor and the camera, on a pet scaled up in the
/// scene as the client's is.
class FoamParticleEffectManagerLatherTest : public CareScene
{
protected:
    void SetUp() override
    {
        CareScene::SetUp();
        BathLinks links;
        links.bus = &bus;
        links.widgets = &widgets;
        links.pickPart = [](int, int) { return std::string("back"); };
        links.callScript = [](const std::string&) {};
        auto widget = std::make_unique<FoamParticleEffectManager>(scene, scene->getCamera("PlayerCam"), links);
        bath = widget.get();
        widgets.AddWidget(std::move(widget));
        cursorReading = [this](HWND, float& x, float& y)
        {
            x = cursor.x;
            y = cursor.y;
            return true;
        };
        Node("DogNode")->setScale(Ogre::Vector3(kPetScale));
        // As near as the client's: the cursor's ray starts in front of the pet.
        scene->getCamera("PlayerCam")->setNearClipDistance(0.1f);
    }
    Ogre::ParticleSystem* Lather() const { return bath->GetSoapEffect()->getParticleSystem(); }

    static constexpr float kPetScale = 1.8f;
    FoamParticleEffectManager* bath = nullptr; // owned by widgets
    Ogre::Vector2 cursor{0.5f, 0.5f};
};

TEST_F(FoamParticleEffectManagerLatherTest, LatherStandsOnThePetUnderTheCursorAtThePetsScale)
{
    care->CreateBathEffects();
    care->PlayEffect(kCareBath);
    bath->OnBathCommand('a');
    bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    const Ogre::Camera* camera = scene->getCamera("PlayerCam");
    const std::vector<Ogre::Vector2> strokes{{0.5f, 0.62f}, {0.48f, 0.65f}, {0.52f, 0.68f}};
    for (const Ogre::Vector2& at : strokes)
    {
        cursor = at;
        bath->OnMouseMessage(0, WM_MOUSEMOVE, MK_LBUTTON, 0);
    }
    // Over the air beside the pet the soap adds nothing.
    cursor = {0.05f, 0.05f};
    bath->OnMouseMessage(0, WM_MOUSEMOVE, MK_LBUTTON, 0);
    ASSERT_EQ(Lather()->getNumEmitters(), 1 + static_cast<int>(strokes.size()));
    // Each stroke has its lather on the line of sight through the cursor, just in front of the coat (the
    // emitters trade places as lather is added, so any of them).
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        const Ogre::Ray ray = camera->getCameraToViewportRay(strokes[i].x, strokes[i].y);
        Ogre::Vector3 surface;
        ASSERT_TRUE(bath->RaycastDogMesh(ray.getOrigin(), ray.getDirection(), surface)) << "stroke " << i;
        const float coat = (surface - ray.getOrigin()).length();
        bool found = false;
        const Ogre::Affine3& onThePet = Node("DogNode")->_getFullTransform();
        for (unsigned short e = 0; e < Lather()->getNumEmitters(); ++e)
        {
            const Ogre::Vector3 fromEye = onThePet * Lather()->getEmitter(e)->getPosition() - ray.getOrigin();
            const float offSight = (fromEye - ray.getDirection() * fromEye.dotProduct(ray.getDirection())).length();
            const float beforeCoat = coat - fromEye.length();
            found = found || (offSight < 1e-3f && beforeCoat > 0.f && beforeCoat < 0.1f * kPetScale);
        }
        EXPECT_TRUE(found) << "no lather where stroke " << i << " touched the pet, " << surface;
    }
    // Its bubbles are as large, next to the pet, as they are next to the pet at scale 1: the lather hangs on the
    // pet's node and keeps its particles there.
    EXPECT_TRUE(Lather()->getKeepParticlesInLocalSpace());
    EXPECT_EQ(Lather()->getParentSceneNode()->getParentSceneNode()->getParentSceneNode(), Node("DogNode"));
    bath->OnBathCommand('r');
    EXPECT_TRUE(Lather()->getKeepParticlesInLocalSpace()) << "after the templates' reload";
}

// The lather belongs to the pet: when the pet moves and turns on the screen, the lather goes with it.
TEST_F(FoamParticleEffectManagerLatherTest, TheLatherGoesWithThePetWhenItMovesAndTurns)
{
    care->CreateBathEffects();
    care->PlayEffect(kCareBath);
    bath->OnBathCommand('a');
    bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    cursor = {0.5f, 0.62f};
    bath->OnMouseMessage(0, WM_MOUSEMOVE, MK_LBUTTON, 0);
    ASSERT_EQ(Lather()->getNumEmitters(), 2);
    Ogre::SceneNode* pet = Node("DogNode");
    const std::vector<Ogre::Vector3> before = bath->LatherPoints();
    // The model emitter, which playing lets emit too, stands on the rubbed point with the stroke's lather.
    EXPECT_TRUE(before[0].positionEquals(before[1], 1e-4f)) << before[0] << " " << before[1];
    const Ogre::Vector3 worldBefore = pet->_getFullTransform() * before[1];
    pet->translate(0.5f, 0.2f, 0.f);
    pet->yaw(Ogre::Degree(90));
    bath->frameRenderingQueued(kFrame);
    const Ogre::Vector3 worldAfter = pet->_getFullTransform() * bath->LatherPoints()[1];
    const Ogre::Vector3 expected =
        Ogre::Vector3(0.5f, 0.2f, 0.f) + Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y) * worldBefore;
    EXPECT_TRUE(worldAfter.positionEquals(expected, 1e-3f)) << worldAfter << " " << expected;
}

// The shower washes only where the left button is held and a move's ray meets the pet: the bare pointer does not
// carry its head, a press alone runs no water, and a held move far beside the pet rinses nothing.
TEST_F(FoamParticleEffectManagerLatherTest, TheShowerRinsesOnlyWhereAHeldMoveMeetsThePet)
{
    care->CreateBathEffects();
    care->PlayEffect(kCareBath);
    const Ogre::Camera* camera = scene->getCamera("PlayerCam");
    // The highest row of the window whose ray meets the pet in this column.
    const auto top = [&](float x)
    {
        Ogre::Vector3 surface;
        for (float y = 0.f; y < 1.f; y += 0.005f)
        {
            const Ogre::Ray ray = camera->getCameraToViewportRay(x, y);
            if (bath->RaycastDogMesh(ray.getOrigin(), ray.getDirection(), surface))
                return y;
        }
        return 1.f;
    };
    const auto move = [&](float x, float y, WPARAM buttons)
    {
        cursor = {x, y};
        bath->OnMouseMessage(0, WM_MOUSEMOVE, buttons, 0);
    };
    const std::vector<float> along{0.42f, 0.5f, 0.58f};
    for (float x : along)
        ASSERT_LT(top(x), 0.9f) << "no pet under column " << x;
    bath->OnBathCommand('a');
    bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    for (float x : along)
        move(x, top(x) + 0.05f, MK_LBUTTON);
    bath->OnMouseMessage(0, WM_LBUTTONUP, 0, 0);
    const int lathered = Lather()->getNumEmitters();
    ASSERT_GE(lathered, 3) << "the strokes along the back put too little lather on it";

    bath->OnBathCommand('c');
    const Ogre::Vector3 put = Node("Bath_Node")->getPosition();
    // The water falls on the lather a little below where it meets the pet.
    const auto above = [&](float x) { return top(x) + 0.01f; };
    move(along[1], above(along[1]), 0);
    EXPECT_EQ(Node("Bath_Node")->getPosition(), put) << "the bare pointer carried the shower head";
    bath->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(Lather()->getNumEmitters(), lathered) << "the press alone rinsed";
    move(0.05f, top(0.5f), MK_LBUTTON);
    EXPECT_EQ(Lather()->getNumEmitters(), lathered) << "a move beside the pet rinsed";
    EXPECT_EQ(Node("Bath_Node")->getPosition(), put) << "a move beside the pet carried the shower head";

    for (float x : along)
        move(x, above(x), MK_LBUTTON);
    EXPECT_LT(Lather()->getNumEmitters(), lathered) << "held moves over the lather rinsed nothing";
    EXPECT_TRUE(Emitting(Effect("Bath")));
    EXPECT_NE(Node("Bath_Node")->getPosition(), put);
    bath->OnMouseMessage(0, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(Emitting(Effect("Bath")));
}
} // namespace
} // namespace caretest
