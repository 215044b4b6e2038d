#include "content/tests/ContentFixtures.h"

#include <OgreMeshManager.h>
#include <OgreSkeletonManager.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

std::string DistDir()
{
    // The build's own install root when the test environment does not name one.
    const char* dist = std::getenv("HL_DIST_DIR");
    // A variable that is set but empty still takes precedence over the fallback, because only a
    // null pointer selects the build's default.
    return dist ? dist : HL_BUILD_DIST_DIR;
}

// Same lookup as DistDir, for the source tree whose page folders the consistency tests scan.
std::string SourceDir()
{
    const char* source = std::getenv("HL_SOURCE_DIR");
    return source ? source : HL_BUILD_SOURCE_DIR;
}

const std::vector<std::string>& StateNames()
{
    // Built once on the first call and shared by every test after that; the asset test asserts the
    // list's size and checks each name against the skeleton.
    static const std::vector<std::string> names = {"c_Stand_Walk",
                                                   "c_Stand_Run",
                                                   "c_Stand_Smell",
                                                   "c_Stand_Eat",
                                                   "c_Stand_Drink",
                                                   "c_Stand_Screech",
                                                   "c_Stand_Lick_Screen",
                                                   "c_Stand_Shake_Head",
                                                   "c_Stand_Scratch",
                                                   "c_Grovel_Sleep",
                                                   "c_Grovel_Sick",
                                                   "c_Grovel_Sleep_Ear",
                                                   "c_Sit",
                                                   "c_Stand",
                                                   "c_Grovel",
                                                   "c_Stand_Shake",
                                                   "c_Supine",
                                                   "c_Stand_Infolded",
                                                   "tct_Stand_Scratch_Ear",
                                                   "tct_Stand_Shake_Tail",
                                                   "tct_Stand_Dispute",
                                                   "tct_Stand_Stretch",
                                                   "tct_Stand_Bigshit",
                                                   "tct_Stand_Smallshit1",
                                                   "tct_Stand_Smallshit0",
                                                   "tct_Stand_StandToSmell",
                                                   "tct_Sit_Lick_Front_Hand",
                                                   "tct_Grovel_Look",
                                                   "tct_Sit_Breah",
                                                   "c_Stand_LeftEar",
                                                   "c_Stand_LeftHead",
                                                   "c_Stand_RightEar",
                                                   "c_Stand_RightHead",
                                                   "c_Stand_LowHead_Screech",
                                                   "c_Stand_LowHead_lick",
                                                   "c_Stand_TrunHead_Screech",
                                                   "c_Stand_LeftFrontFoot",
                                                   "c_Stand_RightFrontFoot",
                                                   "c_Stand_LeftBackFoot",
                                                   "c_Stand_RightBackFoot",
                                                   "c_Stand_Tail",
                                                   "tct_Stand_Left_Scratch_Ear",
                                                   "tct_Stand_Jump",
                                                   "tct_Stand_Handstand",
                                                   "tct_Stand_TailScreech",
                                                   "c_Sit_Sneeze1",
                                                   "c_Sit_Sneeze2",
                                                   "c_Sit_Grimace",
                                                   "c_Sit_Ear_Screech",
                                                   "tct_Sit_Lick_RightFront_Hand",
                                                   "tct_Grovel_Flat",
                                                   "c_Stand_Click_ShakeHead",
                                                   "c_Stand_Click_Sneezea",
                                                   "c_Stand_Click_head1",
                                                   "c_Stand_Click_head2",
                                                   "c_Stand_Click_LeftFrontFoota",
                                                   "c_Stand_Click_LeftFrontFootb",
                                                   "c_Stand_Click_RightFrontFoota",
                                                   "c_Stand_Click_RightFrontFootb",
                                                   "c_Sit_Click_LeftEar",
                                                   "c_Sit_Click_RightEar",
                                                   "c_Sit_Click_ShakeHead",
                                                   "c_Sit_Click_Sneezea",
                                                   "c_Sit_Click_head1",
                                                   "c_Sit_Click_head2",
                                                   "c_Sit_Click_LeftFrontFoota",
                                                   "c_Sit_Click_RightFrontFoota",
                                                   "c_Grovel_Click_LeftEar",
                                                   "c_Grovel_Click_RightEar",
                                                   "c_Grovel_Click_ShakeHead",
                                                   "c_Grovel_Click_Sneezea",
                                                   "c_Grovel_Click_head1",
                                                   "c_Grovel_Click_LeftFrontFoota",
                                                   "c_Grovel_Click_LeftFrontFootb",
                                                   "c_Grovel_Click_RightFrontFoota",
                                                   "c_Grovel_Click_RightFrontFootb",
                                                   "c_Stand_Fly",
                                                   "c_Stand_DirectJump",
                                                   "c_Stand_Dash",
                                                   "c_Stand_Rake",
                                                   "c_Stand_LeftPat",
                                                   "c_Stand_RightPat"};
    return names;
}

LoadedContent::LoadedContent()
{
    // The engine must exist before the next two lines, because they use the resource and mesh
    // manager singletons it creates.
    mEngine = std::make_unique<hltest::OgreTestRoot>("content-tests.log", "", false);
    // Meshes and the skeleton are then found by bare file name in the default resource group.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(DistDir() + "/Content/model", "FileSystem");
    // Installed before any load, so every mesh loaded through this fixture passes its material
    // names through the recorder.
    Ogre::MeshManager::getSingleton().setListener(&mMaterials);
}

void LoadedContent::MaterialRecorder::processMaterialName(Ogre::Mesh* mesh, Ogre::String* name)
{
    // Names are appended in the order the manager reports them for the mesh, so
    // MaterialsOf(mesh).at(0) in the tests is the first name recorded for that mesh.
    names[mesh->getName()].push_back(*name);
}

LoadedContent::~LoadedContent()
{
    // Detached while the mesh manager still exists; resetting the engine first would leave no
    // manager to call this on.
    Ogre::MeshManager::getSingleton().setListener(nullptr);
    mEngine.reset();
}

Ogre::MeshPtr LoadedContent::Load(const std::string& mesh)
{
    // Loading a name that is already loaded gives back the same resource, so tests that load
    // dog_hsq.mesh repeatedly share one mesh.
    return Ogre::MeshManager::getSingleton().load(mesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

Ogre::SkeletonPtr LoadedContent::Skeleton()
{
    // The manager's generic resource pointer is cast to a skeleton pointer. This instance is
    // shared across tests, which is why the posture test resets it before applying each animation.
    return Ogre::static_pointer_cast<Ogre::Skeleton>(Ogre::SkeletonManager::getSingleton().load(
        "dog_hsq.skeleton", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME));
}

namespace
{
const char* kStandIns = R"(
CRandom = function(low, high) if randomHigh then return high end return low end
Vector2 = function(x, y) return { x = x, y = y } end
Vector3 = function(x, y, z) return { x = x, y = y, z = z } end
SequenceList = function()
    return { events = {}, priority = 0,
             PushEvent = function(self, e) table.insert(self.events, e) end,
             SetPriority = function(self, p) self.priority = p end }
end
played = {}
currentAnimation = "c_Stand"
standInDog = {
    PlaySequence = function(self, s) table.insert(played, s) end,
    GetAnimationName = function(self) return currentAnimation end,
    GetDogDirection = function(self) return Vector3(0, 180, 0) end,
}
)";
} // namespace

ScriptSandbox::ScriptSandbox() : mL(luaL_newstate())
{
    luaL_openlibs(mL);
    if (const std::string error = Run(kStandIns); !error.empty())
        throw std::runtime_error(error);
    std::vector<std::filesystem::path> scripts;
    // Only .lua files directly inside the folder are taken; subfolders are not searched.
    for (const auto& e : std::filesystem::directory_iterator(DistDir() + "/Content/luascripts"))
        if (e.path().extension() == ".lua")
            scripts.push_back(e.path());
    // Sorting makes the load order the same on every run, so when two files define the same
    // global, the later path wins every time.
    std::sort(scripts.begin(), scripts.end());
    for (const auto& s : scripts)
        if (luaL_dofile(mL, s.c_str()) != LUA_OK)
            throw std::runtime_error(lua_tostring(mL, -1));
}

ScriptSandbox::~ScriptSandbox()
{
    lua_close(mL);
}

std::string ScriptSandbox::Run(const std::string& chunk)
{
    // An empty string means success, which is why callers test .empty() or compare with "".
    if (luaL_dostring(mL, chunk.c_str()) == LUA_OK)
        return {};
    std::string error = lua_tostring(mL, -1);
    // The error message is popped so the stack stays balanced across the many Run calls a test
    // makes.
    lua_pop(mL, 1);
    return error;
}

std::vector<std::string> ScriptSandbox::ActionNames()
{
    std::vector<std::string> names;
    // Each element of the global actionName is either a table whose first item is the name or the
    // name itself. For example, {"c_Stand", ...} and "c_Stand" both yield "c_Stand".
    lua_getglobal(mL, "actionName");
    const auto n = luaL_len(mL, -1);
    for (lua_Integer i = 1; i <= n; ++i)
    {
        lua_rawgeti(mL, -1, i);
        if (lua_istable(mL, -1))
        {
            lua_rawgeti(mL, -1, 1);
            names.push_back(lua_tostring(mL, -1));
            lua_pop(mL, 1);
        }
        else
        {
            names.push_back(lua_tostring(mL, -1));
        }
        // Pops the element, or the row table after its name has already been popped, so each
        // iteration leaves only actionName on the stack.
        lua_pop(mL, 1);
    }
    lua_pop(mL, 1);
    return names;
}

std::vector<std::pair<std::string, std::string>> ScriptSandbox::Edges()
{
    std::vector<std::pair<std::string, std::string>> edges;
    // Each element of the global edge is a row whose first two items are the source and target
    // states.
    lua_getglobal(mL, "edge");
    const auto n = luaL_len(mL, -1);
    for (lua_Integer i = 1; i <= n; ++i)
    {
        lua_rawgeti(mL, -1, i);
        lua_rawgeti(mL, -1, 1);
        // The index -2 refers to the row, because the first item now sits on top of it.
        lua_rawgeti(mL, -2, 2);
        edges.emplace_back(lua_tostring(mL, -2), lua_tostring(mL, -1));
        // Pops both items and the row, leaving the edge table for the next iteration.
        lua_pop(mL, 3);
    }
    lua_pop(mL, 1);
    return edges;
}

std::vector<ScriptSandbox::Sequence> ScriptSandbox::Played()
{
    std::vector<Sequence> out;
    lua_getglobal(mL, "played");
    const auto n = luaL_len(mL, -1);
    for (lua_Integer i = 1; i <= n; ++i)
    {
        lua_rawgeti(mL, -1, i);
        Sequence s;
        lua_getfield(mL, -1, "priority");
        // A sequence with no numeric priority reads as 0.
        s.priority = static_cast<int>(lua_tointeger(mL, -1));
        lua_pop(mL, 1);
        lua_getfield(mL, -1, "events");
        const auto m = luaL_len(mL, -1);
        for (lua_Integer k = 1; k <= m; ++k)
        {
            lua_rawgeti(mL, -1, k);
            // Stack is now: played, sequence, events, event, state field.
            lua_getfield(mL, -1, "state");
            Entry e;
            // When the state field is not a table, the Entry keeps its default values and is still
            // recorded, so the number of entries always matches the number of events.
            if (lua_istable(mL, -1))
            {
                lua_getfield(mL, -1, "name");
                // A missing or non-string name becomes an empty string rather than a null pointer.
                e.state = lua_isstring(mL, -1) ? lua_tostring(mL, -1) : "";
                // With the name now on top, -2 is the state table, and after this push -3 is the
                // state table.
                lua_getfield(mL, -2, "duration");
                lua_getfield(mL, -3, "times");
                // Either a numeric duration or a numeric times field counts as a length; strings
                // that Lua can convert to numbers also pass.
                e.hasLength = lua_isnumber(mL, -2) || lua_isnumber(mL, -1);
                lua_pop(mL, 3);
            }
            // Pops the state field and the event.
            lua_pop(mL, 2);
            s.entries.push_back(e);
        }
        // Pops the events table and the sequence, leaving only played on the stack.
        lua_pop(mL, 2);
        out.push_back(s);
    }
    lua_pop(mL, 1);
    return out;
}
