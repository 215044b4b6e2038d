/*
 * Builds the scene and the fixture that the dog state-machine tests share. DogScene creates a
 * scene manager on the test root, a skeletal box mesh with one animation per state name plus any
 * extra animations, the dog and bowl nodes and a camera. DogFixture writes a Lua graph script and
 * the test's own script into a scratch folder and points the script host at it. It then wires the
 * blender, route, cache, activity record and fake window into a PrettyDog through DogLinks and
 * starts the machine. Tick, Eval and Posted then drive the dog and read back its state, its Lua
 * globals and its posted messages.
 */
#include "behaviour/tests/DogTestFixture.h"

#include "behaviour/DogStateNames.h"
#include "presentation/tests/TestSkeletalMesh.h"

#include <OgreLogManager.h>
#include <OgreManualObject.h>
#include <lua.hpp>

#include <fstream>
#include <map>

namespace dogtest
{
DogScene::DogScene(const std::vector<std::pair<std::string, float>>& extraAnimations)
{
    engine = std::make_unique<hltest::OgreTestRoot>("dog-tests.log");
    root = &engine->Root();
    scene = root->createSceneManager();
    // Keyed by name, so an extra animation that shares a state's name replaces its 1 s default
    // instead of adding a second animation; the map also orders the final list by name.
    std::map<std::string, float> lengths;
    // State indices run from 1 to kDogStateCount inclusive.
    for (int c = 1; c <= kDogStateCount; ++c)
        lengths[DogStateName(c)] = 1.0f;
    for (const auto& [name, length] : extraAnimations)
        lengths[name] = length;
    // Each map entry becomes one animation spec, in name order.
    std::vector<hltest::AnimationSpec> animations(lengths.begin(), lengths.end());
    hltest::MakeSkeletalBox("dog_test.mesh", "dog_test.skeleton", animations);
    entity = scene->createEntity("DogMesh", "dog_test.mesh");
    dogNode = scene->getRootSceneNode()->createChildSceneNode("DogNode");
    dogNode->attachObject(entity);
    bowlNode = dogNode->createChildSceneNode("BowlNode");
    bowl = scene->createManualObject("BowlMesh");
    bowlNode->attachObject(bowl);
    // The bowl starts hidden, and the second false keeps the change to this node's objects without
    // cascading to child nodes.
    bowlNode->setVisible(false, false);
    camera = scene->createCamera("PlayerCam");
    Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode("PlayerCamNode");
    cameraNode->attachObject(camera);
    cameraNode->setPosition(0, 0, 10);
}

DogScene::~DogScene()
{
    // The scene manager is destroyed through the root while the root still exists; only after that
    // is the object owning the root reset.
    root->destroySceneManager(scene);
    root = nullptr;
    engine.reset();
}

namespace
{
// Builds actionName and edge from stateNames, which StartDog prepends. Every state other than
// c_Stand becomes an action, with c_Stand_Run carrying a 0.2 blend property, and all but c_Sit and
// c_Grovel get edges both to and from c_Stand. The four transitions are then added as actions
// between c_Stand, c_Sit and c_Grovel, so those two states are reached only through them. The
// hooks record tick_random_end names in calls, keep the dog from DogBegin, and let play push
// entries into a SequenceList for it.
const char* const kGraphScript = R"(
actionName = { "c_Stand" }
edge = {}
for _, name in ipairs(stateNames) do
    if name ~= "c_Stand" then
        if name == "c_Stand_Run" then
            table.insert(actionName, { name, { "blend", "0.2" } })
        else
            table.insert(actionName, name)
        end
        if name ~= "c_Sit" and name ~= "c_Grovel" then
            table.insert(edge, { "c_Stand", name })
            table.insert(edge, { name, "c_Stand" })
        end
    end
end
for _, t in ipairs({ { "t_Stand_Sit", "c_Stand", "c_Sit" }, { "t_Sit_Stand", "c_Sit", "c_Stand" },
                     { "T_Sit_Grovel", "c_Sit", "c_Grovel" }, { "t_Grovel_Stand", "c_Grovel", "c_Stand" } }) do
    table.insert(actionName, t[1])
    table.insert(edge, { t[2], t[1] })
    table.insert(edge, { t[1], t[3] })
end
calls = {}
function LoadStateTransitOdds(odds) end
function DogBegin(dog) gDog = dog end
function tick_random_end(dog, pet, name) table.insert(calls, name) end
function play(priority, entries)
    local list = SequenceList()
    for _, e in ipairs(entries) do list:PushEvent(e) end
    list:SetPriority(priority)
    gDog:PlaySequence(list)
end
)";
} // namespace

// Transitions last 0.5 s and c_Stand_Run 0.05 s; every other state keeps DogScene's 1 s default.
// folder is read from scratch, which is declared before it.
DogFixture::DogFixture()
    : ScriptHostTest("listing"), folder(scratch.Path()), world({{"c_Stand_Run", 0.05f},
                                                                {"t_Stand_Sit", 0.5f},
                                                                {"t_Sit_Stand", 0.5f},
                                                                {"T_Sit_Grovel", 0.5f},
                                                                {"t_Grovel_Stand", 0.5f}})
{
    blender.Init(world.entity, "c_Stand");
}

DogFixture::~DogFixture()
{
    // The dog is released at the start of the destructor, before any member or base of the fixture
    // is destroyed.
    dog.reset();
}

void DogFixture::StartDog(const std::string& extraLua)
{
    // Gives each state name in index order followed by a comma, which Lua accepts as a trailing
    // separator, e.g. stateNames = {"c_Stand","c_Sit",}.
    std::string names = "stateNames = {";
    for (int c = 1; c <= kDogStateCount; ++c)
        names += "\"" + DogStateName(c) + "\",";
    names += "}\n";
    std::ofstream(folder / "a_graph.lua") << names << kGraphScript;
    std::ofstream(folder / "b_test.lua") << extraLua;
    host.SetScriptFolder(folder.string());

    DogLinks links;
    links.blender = &blender;
    links.scripts = &host;
    links.path = &path;
    links.cache = &cache;
    links.activity = &activity;
    links.stopCareEffect = [this](int kind) { stoppedEffects.push_back(kind); };
    // The function is copied into the links here, so a test must set petRecord before calling
    // StartDog.
    links.pushPetRecord = petRecord;
    dog = std::make_unique<PrettyDog>(links);
    // Each enter or exit is logged as "+name" or "-name".
    dog->SetStateObserver([this](const std::string& name, bool entered)
                          { states.events.push_back((entered ? "+" : "-") + name); });
    dog->Init(world.entity, world.dogNode, &window, world.camera);
    dog->initiate();
    dog->Begin();
}

void DogFixture::Tick(float seconds, int times)
{
    // Each step ticks the dog, then advances the blender by the same time, then moves the drained
    // messages into messages.
    for (int i = 0; i < times; ++i)
    {
        dog->Tick(seconds);
        blender.AddTime(seconds);
        for (ActionMessage& m : behaviourtest::DrainMessages())
            messages.push_back(std::move(m));
    }
}

bool DogFixture::TickUntilState(const std::string& name, int limit)
{
    for (int i = 0; i < limit; ++i)
    {
        // The check comes before the tick, so a state that is already current returns true after
        // zero ticks. The final check covers the last tick: with limit 400 and the default 0.05 s,
        // up to 20 s of animation.
        if (CurrentName() == name)
            return true;
        Tick();
    }
    return CurrentName() == name;
}

const DogStateCore* DogFixture::Current() const
{
    // state_cast gives null when the active state is not a DogStateCore.
    return dog->state_cast<const DogStateCore*>();
}

std::string DogFixture::CurrentName() const
{
    // An animation state gives its own name and the transit state gives "transit:" plus its
    // animation, e.g. "transit:t_Stand_Sit"; any other state gives an empty string.
    if (const DogStateCore* state = Current())
        return state->GetStateName();
    if (const StTransit* transit = dog->state_cast<const StTransit*>())
        return "transit:" + transit->GetAnimationName();
    return std::string();
}

std::string DogFixture::Eval(const std::string& expression)
{
    lua_State* L = host.GetLuaState();
    const int top = lua_gettop(L);
    std::string text;
    // Wrapping in tostring turns numbers, booleans and nil into text; a Lua error leaves text
    // empty.
    if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) == LUA_OK)
        text = lua_tostring(L, -1);
    // Restores the stack to its previous height after either success or an error.
    lua_settop(L, top);
    return text;
}

std::vector<ParamList> DogFixture::Posted(int id)
{
    // Pending messages are drained first. messages is never cleared, so every call returns all
    // messages of that id collected since the fixture was built.
    for (ActionMessage& m : behaviourtest::DrainMessages())
        messages.push_back(std::move(m));
    std::vector<ParamList> found;
    for (const ActionMessage& m : messages)
        if (m.id == id)
            found.push_back(m.params);
    return found;
}
} // namespace dogtest
