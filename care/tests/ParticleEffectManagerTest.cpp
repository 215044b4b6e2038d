/*
 * Tests of the care widget ParticleEffectManager on the CareScene fixture, whose scene, bus,
 * activity, widget list and cursor reading it shares. Each care kind must first be built by its
 * Create call and is then driven by PlayEffect and StopEffect, which start the particle effect and
 * show or hide its meshes. Frames advance the food, water and sparkle counters, and the results
 * are read back from node positions and scales. The bath is handed to a widget named as the bath
 * widget through IBathHandOver. Custom effects report a refusal as a reason string, and effect
 * files come from the script table.
 */
#include "bus/MessageIds.h"
#include "care/CCareEffects.h"
#include "care/IBathHandOver.h"
#include "care/tests/CareSceneFixture.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreParticleSystem.h>

namespace caretest
{
namespace
{
/// Stands in for the bath widget and records the hand-over.
class FakeBath : public CPetWidget, public IBathHandOver
{
public:
    // The name matches the real bath widget's, so the care widget reaches this fake in its place.
    FakeBath() : CPetWidget(nullptr, nullptr) { SetName("FoamParticleEffectManager"); }
    bool HasSoapEffect() const override { return soap; }
    void CreateSoapEffect() override { soap = true; }
    void SetBathEffect(Quor::QuorParticleEffect* effect) override { shower = effect; }
    // Counted so the hand-over test can check one reset per bath round.
    void ResetBath() override { ++resets; }
    bool soap = false;
    Quor::QuorParticleEffect* shower = nullptr;
    int resets = 0;
};

// One care kind, the name its effect is looked up by, and its prop mesh.
struct KindCase
{
    int kind;
    const char* entry;
    const char* prop; // shown while playing, hidden after the stop; null when the kind has none
};
} // namespace

using ParticleEffectManagerTest = CareScene;

TEST_F(ParticleEffectManagerTest, EachKindStartsAndStopsItsEffectAndProps)
{
    // "Eatting" is the entry name as the care widget spells it. Shaking and Clean bring no mesh of
    // their own.
    const KindCase cases[] = {{kCareDrinking, "Drinking", "ShuiMianMesh"},
                              {kCareEating, "Eatting", "ShiWuMesh"},
                              {kCareShaking, "Shaking", nullptr},
                              {kCareClean, "Clean", nullptr}};
    // Every kind is built first, because PlayEffect on a kind without an entry does nothing. The
    // Clean entry comes from CreateBathEffects.
    care->CreateDrinkingEffect();
    care->CreateEatingEffect();
    care->CreateShakingEffect();
    care->CreateBathEffects();
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Quor::QuorParticleEffect* effect = Effect(c.entry);
        ASSERT_NE(nullptr, effect);
        // Building an effect does not start it, so each kind begins idle.
        EXPECT_FALSE(Emitting(effect));
        care->PlayEffect(c.kind);
        EXPECT_TRUE(Emitting(effect));
        if (c.prop)
            EXPECT_TRUE(Shown(c.prop));
        care->StopEffect(c.kind);
        EXPECT_FALSE(Emitting(effect));
        if (c.prop)
            EXPECT_FALSE(Shown(c.prop));
    }
    // The stops also clear the eating and drinking flags that the plays set.
    EXPECT_FALSE(care->IsEating());
    EXPECT_FALSE(care->IsDrinking());
}

// The bowl belongs to the pet's eat and drink states, which set it out and take it away; the care messages
// fill and empty it but leave it as those states left it, so food or water started from elsewhere shows no bowl.
TEST_F(ParticleEffectManagerTest, FoodAndWaterLeaveTheBowlAsTheStatesLeftIt)
{
    care->CreateDrinkingEffect();
    care->CreateEatingEffect();
    // Setting the bowl's visibility here stands in for the eat and drink states.
    Ogre::SceneNode* bowl = scene->getSceneNode("BowlNode");
    for (const int kind : {kCareDrinking, kCareEating})
        for (const bool shown : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (shown ? ", bowl out" : ", no bowl"));
            bowl->setVisible(shown);
            care->PlayEffect(kind);
            EXPECT_EQ(shown, Shown("BowlMesh"));
            care->StopEffect(kind);
            EXPECT_EQ(shown, Shown("BowlMesh"));
        }
}

// The empty scene has no pet node, and the effect files cannot be read, so no Create call has
// anything to attach props to.
TEST_F(ParticleEffectManagerTest, ASceneWithoutThePetGetsNoPropsAndNothingPlays)
{
    Ogre::SceneManager* empty = root->createSceneManager();
    CareLinks links;
    links.bus = &bus;
    links.activity = &activity;
    links.widgets = &widgets;
    links.readEffectFiles = [](ScriptStrings2D&) { return false; };
    ParticleEffectManager lonely(empty, empty->createCamera("PlayerCam"), links);
    lonely.CreateEatingEffect();
    lonely.CreateDrinkingEffect();
    lonely.CreateShakingEffect();
    // Playing kinds whose entries were never built must leave both flags unset.
    for (int kind : {kCareEating, kCareDrinking, kCareShaking})
        lonely.PlayEffect(kind);
    EXPECT_FALSE(lonely.IsEating());
    EXPECT_FALSE(lonely.IsDrinking());
    for (const char* node : {"ShiWu", "ShuiMian", "Shaking"})
        EXPECT_FALSE(empty->hasSceneNode(node)) << node;
}

TEST_F(ParticleEffectManagerTest, PropsAreBuiltOnceAndNothingPlaysBeforeThem)
{
    care->PlayEffect(kCareEating);
    // The flag is set only once an entry exists, not by the request alone.
    EXPECT_FALSE(care->IsEating()) << "no entry yet, not even the flag";
    care->CreateEatingEffect();
    // A second Create finds the existing entry, so exactly one "Eatting" entry results.
    care->CreateEatingEffect();
    int eatting = 0;
    for (const CareEffectEntry& entry : care->GetEffects())
        eatting += entry.name == "Eatting";
    EXPECT_EQ(1, eatting);
    // The food's resting place and scale, which StopEffect later restores.
    EXPECT_EQ(Ogre::Vector3(0.f, 0.14f, -1.11f), Node("ShiWu")->getPosition());
    EXPECT_EQ(Ogre::Vector3(3.4f, 1.f, 3.4f), Node("ShiWu")->getScale());
    EXPECT_EQ(Node("DogNode"), Node("Eatting")->getParentSceneNode());
    // Kinds without an entry or out of range do nothing.
    for (int kind : {-1, int(kCareNone), int(kCareHalo), 7})
    {
        care->PlayEffect(kind);
        care->StopEffect(kind);
    }
    // A reload of a name without an entry adds nothing, so the single food entry remains.
    care->ReloadEffect("Aureola");
    EXPECT_EQ(1u, care->GetEffects().size());
}

TEST_F(ParticleEffectManagerTest, FoodEmptiesInFifteenSecondsAndStopPutsTheBowlBack)
{
    care->CreateEatingEffect();
    care->PlayEffect(kCareEating);
    EXPECT_TRUE(Shown("ShiWuMesh"));
    Frames(450); // 7.5 s at 60 frames a second
    // 800 is half of the 1600 total. At half, the surface sits at 0.15 - 0.5/17 and its height
    // scale has lost 0.2795.
    EXPECT_NEAR(800.f, care->GetFoodEaten(), 0.5f);
    EXPECT_NEAR(0.15f - 0.5f / 17.f, Node("ShiWu")->getPosition().y, 1e-4f);
    EXPECT_NEAR(1.f - 0.2795f, Node("ShiWu")->getScale().y, 1e-4f);
    // With 1050 frames in all, 17.5 s, the total stops at 1600, which is reached at 15 s. The
    // scale has then lost 2 × 0.2795, leaving 0.441.
    Frames(600);
    EXPECT_FLOAT_EQ(1600.f, care->GetFoodEaten());
    EXPECT_NEAR(0.441f, Node("ShiWu")->getScale().y, 1e-4f);

    // The stop puts the bowl's node back to its resting values and hides the food.
    care->StopEffect(kCareEating);
    EXPECT_EQ(Ogre::Vector3(0.f, 0.14f, -1.11f), Node("ShiWu")->getPosition());
    EXPECT_EQ(Ogre::Vector3(3.4f, 1.f, 3.4f), Node("ShiWu")->getScale());
    EXPECT_FALSE(Shown("ShiWuMesh"));
    care->PlayEffect(kCareEating);
    // A new start counts from zero again.
    EXPECT_FLOAT_EQ(0.f, care->GetFoodEaten());
}

TEST_F(ParticleEffectManagerTest, SniffingKeepsTheBowlFullAndStopsTheCrumbs)
{
    care->CreateEatingEffect();
    care->PlayEffect(kCareEating);
    // While the sniffing animation runs, eating pauses without clearing the eating flag, and the
    // crumbs stop emitting.
    Animation("c_Stand_Smell")->setEnabled(true);
    Frames(30);
    EXPECT_FLOAT_EQ(0.f, care->GetFoodEaten());
    EXPECT_TRUE(care->IsEating());
    EXPECT_FALSE(Emitting(Effect("Eatting")));
    Animation("c_Stand_Smell")->setEnabled(false);
    // One frame after sniffing ends, the crumbs emit again.
    Frames(1);
    EXPECT_TRUE(Emitting(Effect("Eatting")));
}

TEST_F(ParticleEffectManagerTest, WaterSinksAndFlattensToThreeQuarters)
{
    care->CreateDrinkingEffect();
    care->PlayEffect(kCareDrinking);
    Frames(1000);
    // The total here is 400, so the water's full travel is a drop of 1/17 and a height scale of
    // 0.75.
    EXPECT_FLOAT_EQ(400.f, care->GetWaterDrunk());
    EXPECT_NEAR(0.15f - 1.f / 17.f, Node("ShuiMian")->getPosition().y, 1e-4f);
    EXPECT_NEAR(0.75f, Node("ShuiMian")->getScale().y, 1e-4f);
    care->StopEffect(kCareDrinking);
    EXPECT_FLOAT_EQ(400.f, care->GetWaterDrunk()) << "kept until the next start";
    EXPECT_FALSE(Shown("ShuiMianMesh"));
}

TEST_F(ParticleEffectManagerTest, CleanSparkleEndsOnTheHundredTwentiethUpdate)
{
    care->CreateBathEffects();
    care->PlayEffect(kCareClean);
    // After 119 updates the sparkle still emits, and the counter is nonzero.
    Frames(119);
    EXPECT_TRUE(Emitting(Effect("Clean")));
    EXPECT_NE(0, care->GetCleanFrames());
    Frames(1);
    EXPECT_FALSE(Emitting(Effect("Clean")));
    // A few more frames later the counter reads zero.
    Frames(5);
    EXPECT_EQ(0, care->GetCleanFrames());
}

TEST_F(ParticleEffectManagerTest, BathStartHandsOverToTheBathWidgetAndEndRestoresTheMenu)
{
    auto bath = std::make_unique<FakeBath>();
    FakeBath* fake = bath.get();
    widgets.AddWidget(std::move(bath));
    // CreateBathEffects asks the bath widget to build its soap and makes the shower entry.
    care->CreateBathEffects();
    EXPECT_TRUE(fake->soap);
    ASSERT_NE(nullptr, Effect("Bath"));
    const size_t entries = care->GetEffects().size();
    // HasSoapEffect now answers true, so no entry is added.
    care->CreateBathEffects(); // the soap exists: nothing more
    EXPECT_EQ(entries, care->GetEffects().size());

    // The menu comes back only when the bath hid it.
    for (const bool visibleAtStart : {true, false})
    {
        SCOPED_TRACE(visibleAtStart);
        menuVisible = visibleAtStart;
        // The bath is started from a busy activity state, so the test can check that the stop sets
        // it back to 0.
        activity.SetState(3);
        care->PlayEffect(kCareBath);
        EXPECT_TRUE(care->IsBathing());
        EXPECT_EQ(fake, widgets.GetActiveWidget());
        EXPECT_EQ(Effect("Bath"), fake->shower);
        // The start hides the menu, and the stop restores it only if it was visible before.
        EXPECT_FALSE(menuVisible);
        care->StopEffect(kCareBath);
        EXPECT_FALSE(care->IsBathing());
        EXPECT_EQ(0, activity.GetState());
        EXPECT_EQ(visibleAtStart, menuVisible);
    }
    // Two rounds give two resets.
    EXPECT_EQ(2, fake->resets);
    int hideBar = 0;
    ParamList params;
    // FindAndConsume removes each match, so the loop counts every bar-hiding message once. One is
    // expected per bath start.
    while (bus.FindAndConsume(Msg::HideShortcutBar, params))
        ++hideBar;
    EXPECT_EQ(2, hideBar);
}

TEST_F(ParticleEffectManagerTest, ItsOwnMouseMovesTheShowerToWhereTheCursorMeetsThePet)
{
    widgets.AddWidget(std::make_unique<FakeBath>());
    care->CreateBathEffects();
    Ogre::SceneNode* shower = Node("Bath_Node");
    ASSERT_NE(nullptr, shower);
    // The point of the window that shows the middle of the front of the pet's bounds, as the camera projects it.
    scene->getRootSceneNode()->_update(true, false);
    const Ogre::Vector3 front(0.f, 0.3f, 0.5f);
    Ogre::Camera* camera = scene->getCamera("PlayerCam");
    camera->setNearClipDistance(0.1f); // as the client's camera: the cursor's ray starts in front of the pet
    // The front point is taken through view and projection into the -1..1 range of normalised
    // device coordinates.
    const Ogre::Vector3 projected = camera->getProjectionMatrix() * (camera->getViewMatrix() * front);
    // Device coordinates become window fractions, with y flipped so 0 is the top. A projected (0,
    // 0) gives (0.5, 0.5).
    const float onPet[2] = {(projected.x + 1.f) / 2.f, (1.f - projected.y) / 2.f}, beside[2] = {0.05f, 0.05f};
    const float* cursor = onPet;
    // The fixture's cursor reading returns whatever point the case selects.
    cursorReading = [&cursor](HWND, float& x, float& y) { return x = cursor[0], y = cursor[1], true; };
    struct MouseCase
    {
        UINT message;
        WPARAM wParam;
        const float* cursor;
        bool moves;
        bool handled;
    };
    // Only a left press, or a move holding exactly the left button, over the pet moves the shower.
    // A left press beside the pet is still handled. Other buttons and bare moves are not handled.
    const MouseCase cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, onPet, true, true},
        {WM_MOUSEMOVE, MK_LBUTTON, onPet, true, true},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, onPet, false, false}, // exactly the left button only
        {WM_MOUSEMOVE, 0, onPet, false, false},
        {WM_LBUTTONDOWN, MK_LBUTTON, beside, false, true},
        {WM_RBUTTONDOWN, MK_RBUTTON, onPet, false, false},
    };
    for (const MouseCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        // An out-of-scene sentinel shows whether the call moved the shower.
        shower->setPosition(Ogre::Vector3(9.f, 9.f, 9.f));
        cursor = c.cursor;
        EXPECT_EQ(c.handled, care->OnMouseMessage(0, c.message, c.wParam, 0));
        const Ogre::Vector3 at = shower->getPosition();
        if (!c.moves)
        {
            EXPECT_EQ(Ogre::Vector3(9.f, 9.f, 9.f), at);
            continue;
        }
        // The shower lands within 0.02 of the projected front point.
        EXPECT_TRUE(at.positionEquals(front, 0.02f)) << at;
    }
    // Without a cursor reading nothing moves.
    cursorReading = nullptr;
    shower->setPosition(Ogre::Vector3(9.f, 9.f, 9.f));
    // The left press is still reported as handled even though, without a reading, nothing can be
    // aimed.
    EXPECT_TRUE(care->OnMouseMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, 0));
    EXPECT_EQ(Ogre::Vector3(9.f, 9.f, 9.f), shower->getPosition());

    // Letting the button go ends the bath.
    care->PlayEffect(kCareBath);
    ASSERT_TRUE(care->IsBathing());
    // Button-up returns false and ends the bath.
    EXPECT_FALSE(care->OnMouseMessage(0, WM_LBUTTONUP, 0, 0));
    EXPECT_FALSE(care->IsBathing());
}

TEST_F(ParticleEffectManagerTest, BathDialogFollowsThePosture)
{
    Animation("c_Stand")->setEnabled(true);
    Frames(1);
    care->CreateBathEffects();
    care->PlayEffect(kCareBath);
    Frames(1);
    Animation("c_Stand")->setEnabled(false);
    Frames(1); // left as it is while bathing
    care->StopEffect(kCareBath);
    Frames(1);
    // The fixture records what the dialog was given across these steps.
    EXPECT_EQ((std::vector<bool>{false, true, false}), bathDialog);
}

TEST_F(ParticleEffectManagerTest, CustomEffectRefusesWhatTheSceneDoesNotHold)
{
    // The root's child count is taken before the refused calls, which must leave it unchanged.
    const size_t children = scene->getRootSceneNode()->numChildren();
    const struct
    {
        const char* name;
        const char* effect;
        const char* node;
        const char* reason;
    } cases[] = {
        {"a", "b", "", "no particle template \"b\""},
        {"a", "Quor/Customize/YellowAureola", "c", "no scene node \"c\""},
        {"a", "Quor/Customize/YellowAureola", "Bip02 Head", "no scene node \"Bip02 Head\""},
        {"a", "dog_hsq", "DogNode", "no particle template \"dog_hsq\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(care->PlayCustomEffect(c.name, c.effect, c.node, 1), c.reason) << c.effect << " " << c.node;
    // A name another particle system of the scene holds is refused before the engine would throw.
    scene->createParticleSystem("Taken", "Quor/Customize/YellowAureola");
    // A name already held by another particle system is refused with its own reason.
    EXPECT_EQ(care->PlayCustomEffect("Taken", "Quor/Customize/YellowAureola", "", 1), "the name \"Taken\" is taken");
    EXPECT_EQ(children, scene->getRootSceneNode()->numChildren());
    // The widget is still usable afterwards.
    EXPECT_EQ(care->PlayCustomEffect("Glow", "Quor/Customize/YellowAureola", "DogNode", 2), "");
    // A second call under the same name is accepted.
    EXPECT_EQ(care->PlayCustomEffect("Glow", "Quor/Customize/YellowAureola", "DogNode", 3), "");
}

TEST_F(ParticleEffectManagerTest, CustomEffectMovesToANewChildOnEveryCall)
{
    const size_t children = scene->getRootSceneNode()->numChildren();
    care->PlayCustomEffect("Glow", "Quor/Customize/YellowAureola", "", 1);
    care->PlayCustomEffect("Glow", "Quor/Customize/YellowAureola", "", 3);
    // Each call adds a new child of the root, so two calls add two.
    EXPECT_EQ(children + 2, scene->getRootSceneNode()->numChildren());
    Quor::QuorParticleEffect* effect = nullptr;
    for (Quor::QuorParticleEffect* e :
         Quor::QuorParticleSystem::getSingleton().getParticleEffectManager()->getEffects())
        effect = e;
    ASSERT_NE(nullptr, effect);
    // The last call's node stands at (3, 0, 0), matching that call's fourth argument of 3.
    EXPECT_EQ(Ogre::Vector3(3.f, 0.f, 0.f), effect->getParentSceneNode()->getPosition());
    EXPECT_TRUE(Emitting(effect));
    // StopCustomEffect stops the emission of that latest effect.
    care->StopCustomEffect();
    EXPECT_FALSE(Emitting(effect));
}

TEST_F(ParticleEffectManagerTest, EffectFilesComeFromTheScriptTable)
{
    std::vector<std::string> files;
    care->GetEffectFiles(files, "Eat");
    // The vector holds the key itself first, then its files.
    EXPECT_EQ((std::vector<std::string>{"Eat", "model/shiwu.mesh", "particle/quor_care.particle"}), files);
    care->GetEffectFiles(files, "Drink");
    // An unknown key leaves the vector empty, clearing any earlier result.
    EXPECT_TRUE(files.empty());
    CCareEffects adapter(*care);
    // The adapter joins only the files, not the key, each followed by a space. An unknown key
    // gives an empty string.
    EXPECT_EQ("model/shiwu.mesh particle/quor_care.particle ", adapter.GetEffectFiles("Eat"));
    EXPECT_EQ("", adapter.GetEffectFiles("Drink"));
}
} // namespace caretest
