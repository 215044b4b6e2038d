/*
 * Tests the avatar message handler against a scene fixture: each test posts bus messages through
 * Send and checks the scene's entities, nodes and materials, the fixture's script calls and the
 * messages left queued. UseFakes swaps in recording fakes for items, care effects and the download
 * gate, all writing into the fixture's own log and request list, so the order of calls can be
 * compared as strings. Messages that need files go first to the gate, and the test plays the
 * gate's part by resending the recorded parameters with the answer appended. RegistryItems instead
 * routes item calls to a real item registry, so registry posts reach the handler too.
 */
#include "app/handlers/CItemRegistry.h"
#include "app/tests/AvatarSceneFixture.h"
#include "bus/MessageIds.h"

#include <OgreBone.h>
#include <OgreException.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

namespace avatartest
{
namespace
{
// One call to the gate, kept so a test can check it and then answer it by resending its
// parameters.
struct GateRequest
{
    std::string files;
    int id;
    ParamList params;
};

/// Records the requests; the test answers them itself.
class RecordingGate : public IDownloadGate
{
public:
    // Holds a reference, so the log vector must outlive the gate the handler owns.
    explicit RecordingGate(std::vector<GateRequest>& log) : log_(log) {}
    void Request(const std::string& files, int id, const ParamList& params) override
    {
        log_.push_back({files, id, params});
    }

private:
    std::vector<GateRequest>& log_;
};

/// One slot "Bip02 Head" wearing a given mesh; item (0, 7) is the bowl on that bone.
class FakeItems : public IAvatarItems
{
public:
    explicit FakeItems(std::vector<std::string>& log) : log_(log) {}
    // Only the head bone reports a worn mesh; every other bone reads as an empty slot.
    std::string GetWornMesh(const std::string& bone) override { return bone == "Bip02 Head" ? worn : ""; }
    bool Lookup(int category, std::string& bone, int item, std::string& mesh) override
    {
        // Every other category or item is unknown, which lets a test check that a put-on of an
        // unknown item adds nothing.
        if (category != 0 || item != 7)
            return false;
        bone = "Bip02 Head";
        mesh = itemMesh;
        return true;
    }
    std::vector<std::string> GetMeshFiles(const std::string& mesh) override
    {
        // Only goupen.mesh has files, so only it produces a gate request with a non-empty file
        // list.
        return mesh == "goupen.mesh" ? std::vector<std::string>{"model/goupen.mesh"} : std::vector<std::string>{};
    }
    // Logs into the same vector as the effects, so a test can see clearing interleaved with effect
    // calls.
    void ClearWorn() override { log_.push_back("ClearWorn"); }
    std::string worn;
    std::string itemMesh = "goupen.mesh";

private:
    std::vector<std::string>& log_;
};

// Turns each effect call into one log line, with its kind number where it has one.
class RecordingEffects : public ICareEffects
{
public:
    explicit RecordingEffects(std::vector<std::string>& log) : log_(log) {}
    void CreateEatingEffect() override { log_.push_back("CreateEating"); }
    void CreateDrinkingEffect() override { log_.push_back("CreateDrinking"); }
    void CreateShakingEffect() override { log_.push_back("CreateShaking"); }
    void CreateBathEffects() override { log_.push_back("CreateBath"); }
    void CreateExcretionEffect(int kind) override { log_.push_back("CreateExcretion " + std::to_string(kind)); }
    void PlayEffect(int kind) override { log_.push_back("Play " + std::to_string(kind)); }
    void StopEffect(int kind) override { log_.push_back("Stop " + std::to_string(kind)); }
    void PlayExcretionEffect(int kind, bool) override { log_.push_back("PlayExcretion " + std::to_string(kind)); }
    void StopExcretionEffect(int kind, bool) override { log_.push_back("StopExcretion " + std::to_string(kind)); }
    void HideExcrement(bool hide) override { log_.push_back(hide ? "HideExcrement" : "ShowExcrement"); }
    void ShowBathDialog() override { log_.push_back("BathDialog"); }
    std::string PlayCustomEffect(const std::string& name, const std::string& effect, const std::string& node,
                                 float x) override
    {
        // The position is truncated to an int in the log, so 3.0 logs as "3".
        log_.push_back("Custom " + name + " " + effect + " " + node + " " + std::to_string(int(x)));
        // Lets a test check that an engine exception from a named effect does not leave the
        // handler.
        if (customThrows_)
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "no such node", "FakeEffects");
        // A non-empty text is the refusal the handler reports on the console.
        return customRefusal_;
    }
    std::string customRefusal_;
    bool customThrows_ = false;

private:
    std::vector<std::string>& log_;
};

/// The handler's items as the client gives them: an item registry, here one of the test's own.
class RegistryItems : public IAvatarItems
{
public:
    // The registry is referenced, not owned: the test's registry must outlive the handler that
    // owns this adapter.
    explicit RegistryItems(CItemRegistry& registry) : registry_(registry) {}
    std::string GetWornMesh(const std::string& bone) override
    {
        std::string mesh;
        // The registry fills an out-parameter; the adapter turns that into a return value, leaving
        // it empty when the registry writes nothing.
        registry_.GetWornMesh(mesh, bone);
        return mesh;
    }
    bool Lookup(int category, std::string& bone, int item, std::string& mesh) override
    {
        return registry_.Lookup(category, bone, static_cast<std::uint32_t>(item), mesh);
    }
    std::vector<std::string> GetMeshFiles(const std::string& mesh) override
    {
        std::vector<std::string> files;
        registry_.GetMeshFiles(files, mesh);
        return files;
    }
    bool WearTimed(int category, int item, float seconds) override
    {
        return registry_.WearTimed(category, static_cast<std::uint32_t>(item), seconds);
    }
    bool TakeOffCategory(int category) override { return registry_.TakeOffCategory(category); }
    void TakeOffAll() override { registry_.TakeOffAll(); }
    void ClearWorn() override { registry_.ClearWorn(); }

private:
    CItemRegistry& registry_;
};

// The gate's answer appended to a request: the download completed and the files were already
// present.
const ParamList kReady = {IDownloadGate::kComplete, IDownloadGate::kExisted};

// Takes p by value and appends tail, so With({"1", "0"}, kReady) gives {"1", "0", kComplete,
// kExisted} without changing the caller's list.
ParamList With(ParamList p, const ParamList& tail)
{
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}
} // namespace

class CAvatarActionTest : public AvatarScene
{
protected:
    void UseFakes()
    {
        // The raw pointer is kept before ownership moves to the handler, so tests can still set
        // the worn mesh afterwards.
        auto owned = std::make_unique<FakeItems>(log);
        items = owned.get();
        avatar->SetItems(std::move(owned));
        avatar->SetCareEffects(std::make_unique<RecordingEffects>(log));
        avatar->SetDownloadGate(std::make_unique<RecordingGate>(requests));
    }
    // The pet's coat is read from the material of its sub-entity "dog_hsq".
    std::string Coat() const { return pet->getSubEntity("dog_hsq")->getMaterialName(); }

    std::vector<std::string> log;
    std::vector<GateRequest> requests;
    FakeItems* items = nullptr;
};

TEST_F(CAvatarActionTest, AClickOnAPartCallsItsScriptEvent)
{
    struct Case
    {
        const char* entity;
        Ogre::Vector3 camera;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Bone04_zuoer.mesh", {0, 0, -6}, {"event_left_ear"}},
        {"Bip02 Head_toubu.mesh", {0, 0, -6}, {"event_head"}},
        {"Bip02 Tail2_weiba3.mesh", {0, 0.5f, 6}, {"event_tail"}},
    };
    for (const Case& c : cases)
    {
        PlaceCamera(c.camera);
        scripts.calls.clear();
        // The camera is placed first because the screen point of a part depends on the view.
        const auto [x, y] = ScreenPointOf(c.entity);
        Send(Msg::BodyClick, {std::to_string(x), std::to_string(y)});
        EXPECT_EQ(scripts.calls, c.calls) << c.entity;
    }
    // A handled click is consumed; none is left in the queue.
    EXPECT_EQ(Queued(Msg::BodyClick).size(), 0u);
    const std::vector<ParamList> lines = Queued(Msg::ConsoleLine);
    ASSERT_FALSE(lines.empty());
    // The last case clicked the tail, so the last console line names that part with its colour.
    EXPECT_EQ(lines.back(), (ParamList{"tail3", "light yellow"}));
}

TEST_F(CAvatarActionTest, AClickOnNothingCallsNoScriptAndWritesNoEmptyLine)
{
    const std::size_t before = Queued(Msg::ConsoleLine).size();
    Send(Msg::BodyClick, {"2", "2"});
    // A click with a single coordinate is ignored like a click on empty space.
    Send(Msg::BodyClick, {"2"});
    EXPECT_TRUE(scripts.calls.empty());
    EXPECT_EQ(Queued(Msg::ConsoleLine).size(), before);
}

TEST_F(CAvatarActionTest, MessagesWaitUntilThePetIsAttached)
{
    CAvatarAction unattached;
    bus.AddHandler(&unattached);
    // Only the unattached handler sees the message, so it must stay queued and the coat unchanged.
    bus.RemoveHandler(avatar.get());
    Send(Msg::Coat, {"1"});
    EXPECT_EQ(Queued(Msg::Coat).size(), 1u);
    EXPECT_EQ(Coat(), "dog_hsq");
    bus.RemoveHandler(&unattached);
    bus.AddHandler(avatar.get());
    // Once the attached handler is back, the waiting message is applied on dispatch.
    bus.Dispatch();
    EXPECT_EQ(Queued(Msg::Coat).size(), 0u);
    EXPECT_EQ(Coat(), "dog_hsq2");
}

TEST_F(CAvatarActionTest, CoatSelectsATableMaterialOrANamedOne)
{
    struct Case
    {
        const char* coat;
        const char* material;
    };
    const Case cases[] = {
        {"2", "dog_hsq3"},
        {"0", "dog_hsq"},
        {"dog_hsq3", "dog_hsq3"},
        {"02", "dog_hsq3"},
        {"", "dog_hsq"},
        // Not in the table and no such material: the coat stays as it was, with a warning.
        {"3", "dog_hsq2"},
        {"-1", "dog_hsq2"},
        {"no_such_coat", "dog_hsq2"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from coat "1", so an unchanged coat shows as "dog_hsq2" rather than the
        // default.
        Send(Msg::Coat, {"1"});
        ASSERT_EQ(Coat(), "dog_hsq2");
        Send(Msg::Coat, {c.coat});
        EXPECT_EQ(Coat(), c.material) << "coat '" << c.coat << "'";
    }
    EXPECT_FALSE(Queued(Msg::Warning).empty());
}

TEST_F(CAvatarActionTest, AttachesAMeshToABoneInItsModelledPoseAndDetachesIt)
{
    const std::string name = "Bip02 Head_goupen.mesh";
    Send(Msg::Attach, {"Bip02 Head", "goupen.mesh"});
    ASSERT_TRUE(scene->hasEntity(name));
    Ogre::Entity* item = scene->getEntity(name);
    ASSERT_TRUE(item->isAttached());
    EXPECT_TRUE(item->getVisible());
    const auto* tag = static_cast<const Ogre::TagPoint*>(item->getParentNode());
    const Ogre::Bone* bone = pet->getSkeleton()->getBone("Bip02 Head");
    // The tag point carries the inverse of the bone's binding-pose orientation, within 0.01
    // degrees, so the mesh shows as it was modelled rather than turned with the bone.
    EXPECT_TRUE(tag->getOrientation().equals(bone->_getBindingPoseInverseOrientation(), Ogre::Degree(0.01f)));
    EXPECT_TRUE(tag->getParent() == bone);

    Send(Msg::Detach, {"Bip02 Head", "goupen.mesh"});
    EXPECT_FALSE(scene->hasEntity(name));
    // Detaching what is not attached changes nothing.
    Send(Msg::Detach, {"Bip02 Head", "goupen.mesh"});
    EXPECT_FALSE(scene->hasEntity(name));
}

TEST_F(CAvatarActionTest, AnUnknownBoneOrMeshLeavesNothingBehind)
{
    Send(Msg::Attach, {"NoSuchBone", "goupen.mesh", "1"});
    EXPECT_FALSE(scene->hasEntity("NoSuchBone_goupen.mesh"));
    Send(Msg::Attach, {"Bip02 Head", "missing.mesh", "1"});
    EXPECT_FALSE(scene->hasEntity("Bip02 Head_missing.mesh"));
    // At least one warning for each of the two failed attaches.
    EXPECT_GE(Queued(Msg::Warning).size(), 2u);
}

TEST_F(CAvatarActionTest, ContentNamesThatLeaveTheContentFolderAreRefused)
{
    UseFakes();
    // Parent steps, absolute paths, backslashes and drive prefixes are all refused before any gate
    // request or effect call.
    for (const char* mesh : {"../goupen.mesh", "/etc/passwd", "model\\goupen.mesh", "C:goupen.mesh", "a/../../b"})
    {
        Send(Msg::Attach, {"Bip02 Head", mesh, "1"});
        Send(Msg::Detach, {"Bip02 Head", mesh});
        Send(Msg::PlayEffect, {"fx", mesh, "DogNode", "1"});
        EXPECT_FALSE(scene->hasEntity(std::string("Bip02 Head_") + mesh)) << mesh;
    }
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(log.empty());
    // Each of the five names is refused by each of the three messages, and each refusal writes one
    // console line: 5 × 3 = 15.
    EXPECT_EQ(Queued(Msg::ConsoleLine).size(), 15u);
}

TEST_F(CAvatarActionTest, AttachWaitsForTheGateAndRespectsTheWornSlot)
{
    UseFakes();
    Send(Msg::Attach, {"Bip02 Head", "goupen.mesh"});
    ASSERT_EQ(requests.size(), 1u);
    // The gate receives the mesh's files each followed by a space.
    EXPECT_EQ(requests[0].files, "model/goupen.mesh ");
    EXPECT_EQ(requests[0].id, Msg::Attach);
    // The handler fills in "0" for the missing third parameter before the request is recorded.
    EXPECT_EQ(requests[0].params, (ParamList{"Bip02 Head", "goupen.mesh", "0"}));
    EXPECT_FALSE(scene->hasEntity("Bip02 Head_goupen.mesh"));

    // A slot that wears another mesh refuses it.
    items->worn = "other.mesh";
    // Resending the recorded parameters with the gate's answer appended is how the test completes
    // the attach.
    Send(Msg::Attach, With(requests[0].params, kReady));
    EXPECT_FALSE(scene->hasEntity("Bip02 Head_goupen.mesh"));
    items->worn = "goupen.mesh";
    Send(Msg::Attach, With(requests[0].params, kReady));
    EXPECT_TRUE(scene->hasEntity("Bip02 Head_goupen.mesh"));
    // An answered message is never sent to the gate again.
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(CAvatarActionTest, RegistryItemsAndDetachAll)
{
    UseFakes();
    // Item 9 is unknown to the fake items, so nothing is put on.
    Send(Msg::PutItemOn, {"0", "9"});
    EXPECT_FALSE(scene->hasEntity("Bip02 Head_goupen.mesh"));
    Send(Msg::PutItemOn, {"0", "7"});
    ASSERT_TRUE(scene->hasEntity("Bip02 Head_goupen.mesh"));
    Send(Msg::TakeItemOff, {"0", "7"});
    EXPECT_FALSE(scene->hasEntity("Bip02 Head_goupen.mesh"));

    Send(Msg::PutItemOn, {"0", "7"});
    Ogre::Entity* onBody = scene->createEntity("bodyItem", "goupen.mesh");
    scene->getSceneNode("DogNode_Body")->attachObject(onBody);
    // Detach-all takes off bone items, the pet's own part meshes and anything on the item nodes,
    // and clears the worn slots exactly once.
    Send(Msg::DetachAll, {});
    EXPECT_FALSE(scene->getEntity("Bip02 Head_goupen.mesh")->isAttached());
    EXPECT_FALSE(scene->getEntity("Bone04_zuoer.mesh")->isAttached());
    EXPECT_FALSE(onBody->isAttached());
    EXPECT_EQ(log, (std::vector<std::string>{"ClearWorn"}));
}

// A tried-on item is not worn: its slot takes another mesh (URL command 9), and taking off what the slots wear
// (one slot, all of them, the end of a timed wear) leaves it on; it ends by its own take-off.
TEST_F(CAvatarActionTest, ATriedOnItemIsNotWorn)
{
    // A real registry posting on the fixture's bus, so its detach messages go back through the
    // handler.
    CItemRegistry registry(&bus);
    registry.LoadBones({"Bip02 Head", "Bip02 Tail2"});
    registry.LoadItems({{"7", "goupen.mesh", "model/goupen.mesh"},
                        {"8", "zuoer.mesh", "model/zuoer.mesh"},
                        {"9", "youer.mesh", "model/youer.mesh"}});
    avatar->SetItems(std::make_unique<RegistryItems>(registry));
    // Each message, and what its handling posts (the gate's answers, the registry's detaches), handled.
    const auto send = [&](int id, const ParamList& params)
    {
        Send(id, params);
        // Two dispatches: one for the message itself, one for what handling it posts, such as a
        // gate answer or a registry detach.
        bus.Dispatch();
        bus.Dispatch();
    };
    const auto on = [&](const std::string& name)
    { return scene->hasEntity(name) && scene->getEntity(name)->isAttached(); };
    const std::string tried = "Bip02 Head_goupen.mesh";
    const std::string attached = "Bip02 Head_zuoer.mesh";
    const std::string timed = "Bip02 Tail2_youer.mesh";

    send(Msg::PutItemOn, {"0", "7"});
    ASSERT_TRUE(on(tried));
    std::string worn = "?";
    registry.GetWornMesh(worn, "Bip02 Head");
    // A tried-on item leaves its slot's worn mesh empty, the sentinel "?" showing that it was
    // overwritten.
    EXPECT_EQ(worn, "");

    send(Msg::Attach, {"Bip02 Head", "zuoer.mesh"});
    EXPECT_TRUE(on(attached)) << "the tried-on item's slot refused another mesh";

    send(Msg::TakeOffCategory, {"0"});
    send(Msg::TakeOffAll, {});
    EXPECT_TRUE(on(tried)) << "taking off what the slots wear took off a tried-on item";
    EXPECT_TRUE(on(attached));

    send(Msg::WearTimed, {"1", "9", "2"});
    ASSERT_TRUE(on(timed));
    // 2.5 seconds is past the 2-second timed wear, so the registry posts its detach, handled by
    // the next dispatch.
    registry.Update(2.5f);
    bus.Dispatch();
    EXPECT_FALSE(on(timed));
    EXPECT_TRUE(on(tried)) << "the timed wear's end took off a tried-on item";

    send(Msg::TakeItemOff, {"0", "7"});
    EXPECT_FALSE(scene->hasEntity(tried));
    EXPECT_TRUE(on(attached));
}

TEST_F(CAvatarActionTest, AttachCreatesTheThreeItemNodesBelowThePet)
{
    // The three item nodes and their offsets below the pet's node.
    const std::pair<const char*, Ogre::Vector3> nodes[] = {
        {"DogNode_Body", {0, 0, 0}}, {"DogNode_Back", {0, 0.36f, -0.4f}}, {"DogNode_Head", {0, 0.6f, -0.7f}}};
    for (const auto& [name, position] : nodes)
    {
        ASSERT_TRUE(scene->hasSceneNode(name));
        const Ogre::SceneNode* node = scene->getSceneNode(name);
        EXPECT_EQ(node->getParent()->getName(), "DogNode");
        EXPECT_TRUE(node->getPosition().positionEquals(position));
    }
    // A plain mesh is no skinned item: refused with an error, nothing on the node.
    Send(Msg::Attach, {"DogNode_Head", "goupen.mesh", "1"});
    EXPECT_EQ(scene->getSceneNode("DogNode_Head")->numAttachedObjects(), 0u);
    EXPECT_FALSE(scene->hasEntity("DogNode_Head_goupen.mesh"));
    ASSERT_FALSE(Queued(Msg::Warning).empty());
    EXPECT_EQ(Queued(Msg::Warning).back()[0], "Error!");
}

TEST_F(CAvatarActionTest, CareEffectsFollowTheActivityAndTheGate)
{
    UseFakes();
    struct Case
    {
        int activity;
        int id;
        ParamList params;
        std::vector<std::string> effects;
        int activityAfter;
    };
    // Each case sets the activity, sends an answered message and expects the effect calls and the
    // resulting activity; for example id 51 at activity 0 plays eating and sets activity 1, while
    // at activity 2 it is refused.
    const Case cases[] = {
        {0, 51, With({"1", "0"}, kReady), {"CreateEating", "Play 1"}, 1},
        {0, 52, With({"0", "0"}, kReady), {"CreateDrinking", "Stop 0"}, 2},
        {2, 51, With({"1", "0"}, kReady), {}, 2},
        // Files that were downloaded only now: no eating.
        {0, 51, {"1", "0", IDownloadGate::kComplete}, {}, 0},
        {0, 51, {}, {}, 0},
        {0,
         53,
         With({"1", "1"}, kReady),
         {"CreateExcretion 0", "CreateExcretion 1", "PlayExcretion 1", "HideExcrement"},
         0},
        {0, 53, With({"0", "0"}, kReady), {"CreateExcretion 0", "CreateExcretion 1", "StopExcretion 0"}, 0},
        {0, 54, With({"2"}, kReady), {"CreateShaking", "Play 2"}, 0},
        {0, 54, With({"1"}, kReady), {"CreateShaking", "Stop 2"}, 0},
        {0, 55, With({"0"}, kReady), {"CreateBath", "Play 4", "BathDialog"}, 3},
        {4, 55, With({"0"}, kReady), {}, 4},
    };
    for (const Case& c : cases)
    {
        log.clear();
        requests.clear();
        activity.SetState(c.activity);
        Send(c.id, c.params);
        EXPECT_EQ(log, c.effects) << "id " << c.id << " activity " << c.activity;
        EXPECT_EQ(activity.GetState(), c.activityAfter) << "id " << c.id;
        // Every case carries the gate's tail or is refused, so none goes through the gate.
        EXPECT_TRUE(requests.empty()) << "an answer is never sent through the gate again, id " << c.id;
    }
    // A first request goes through the gate with the message's own id and parameters.
    Send(Msg::Dirt, {"2"});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, Msg::Dirt);
    EXPECT_EQ(requests[0].params, ParamList{"2"});
}

TEST_F(CAvatarActionTest, NamedEffectsPlayAtOnceWhenTheyNeedNoFiles)
{
    UseFakes();
    Send(Msg::PlayEffect, {"halo", "Halo", "DogNode", "3"});
    // With no fourth parameter the node is passed empty and the position as 0, as the expected log
    // shows.
    Send(Msg::PlayEffect, {"stars", "Stars", "ignored"});
    // Stop with no parameters makes no effect call.
    Send(Msg::StopEffect, {});
    EXPECT_EQ(log, (std::vector<std::string>{"Custom halo Halo DogNode 3", "Custom stars Stars  0"}));
}

TEST_F(CAvatarActionTest, RefusedNamedEffectsAreToldAndNoEngineErrorLeavesTheHandler)
{
    UseFakes();
    auto owned = std::make_unique<RecordingEffects>(log);
    RecordingEffects* effects = owned.get();
    avatar->SetCareEffects(std::move(owned));
    effects->customRefusal_ = "no scene node \"c\"";
    Send(Msg::PlayEffect, {"a", "b", "c", "1"});
    // A non-empty refusal text is written to the console in light red with the refusal prefix.
    EXPECT_EQ(Queued(Msg::ConsoleLine).back(), (ParamList{"named effect refused: no scene node \"c\"", "light red"}));
    effects->customThrows_ = true;
    // The engine exception is caught inside the handler and reported on the console with the
    // exception's text.
    EXPECT_NO_THROW(Send(Msg::PlayEffect, {"a", "b", "Bip02 Head", "1"}));
    ASSERT_FALSE(Queued(Msg::ConsoleLine).empty());
    EXPECT_NE(Queued(Msg::ConsoleLine).back().at(0).find("avatar message 49 refused: "), std::string::npos);
    EXPECT_NE(Queued(Msg::ConsoleLine).back().at(0).find("no such node"), std::string::npos);
}
} // namespace avatartest

namespace avatartest
{
TEST_F(CAvatarActionTest, ASkinnedItemOnAnItemNodeSharesThePetsSkeleton)
{
    // The pet's own mesh is skinned to its skeleton, which is all a skinned item needs.
    const std::string name = "DogNode_Back_dog_hsq.mesh";
    Send(Msg::Attach, {"DogNode_Back", "dog_hsq.mesh"});
    ASSERT_TRUE(scene->hasEntity(name));
    Ogre::Entity* item = scene->getEntity(name);
    EXPECT_EQ(item->getParentNode(), scene->getSceneNode("DogNode_Back"));
    // A skinned item on an item node shares the pet's skeleton instance, so it follows the pet's
    // animation.
    EXPECT_TRUE(item->sharesSkeletonInstance());
    EXPECT_EQ(item->getSkeleton(), pet->getSkeleton());

    // Worn already: a warning, and it is put on again.
    Send(Msg::Attach, {"DogNode_Back", "dog_hsq.mesh"});
    ASSERT_FALSE(Queued(Msg::Warning).empty());
    EXPECT_EQ(Queued(Msg::Warning).back(), (ParamList{"Warning!", "物体 dog_hsq.mesh 已经被戴上！！"}));
    EXPECT_EQ(item->getParentNode(), scene->getSceneNode("DogNode_Back"));

    Send(Msg::Detach, {"DogNode_Back", "dog_hsq.mesh"});
    EXPECT_FALSE(scene->hasEntity(name));
    EXPECT_EQ(scene->getSceneNode("DogNode_Back")->numAttachedObjects(), 0u);
}
} // namespace avatartest
