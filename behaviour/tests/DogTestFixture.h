#pragma once
#include "behaviour/CActionCacheMap.h"
#include "behaviour/CDogActionState.h"
#include "behaviour/CTransitPath.h"
#include "behaviour/DogStates.h"
#include "behaviour/IDogWindow.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/StTransit.h"
#include "behaviour/tests/BehaviourTestSupport.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "testsupport/OgreTestRoot.h"
#include "testsupport/TempFolder.h"

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dogtest
{
/// A pet window on a 1920x1080 screen that records what the dog did with it.
class FakeDogWindow : public IDogWindow
{
public:
    void GetRect(int& x, int& y, int& w, int& h) const override
    {
        x = this->x;
        y = this->y;
        w = width;
        h = height;
    }
    void MoveTo(int nx, int ny) override
    {
        x = nx;
        y = ny;
    }
    void SetSequenceFlag(bool flag) override { flags.push_back(flag); }
    int GetScreenWidth() const override { return 1920; }
    int GetScreenHeight() const override { return 1080; }
    int GetSizePreset() const override { return preset; }

    int x = 500, y = 500, width = 300, height = 300, preset = 0;
    std::vector<bool> flags;
};

/// What one run of the state machine entered and left, in order ("+name" / "-name").
struct StateLog
{
    std::vector<std::string> events;
    std::vector<std::string> Entered() const
    {
        std::vector<std::string> names;
        for (const std::string& e : events)
            if (e[0] == '+')
                names.push_back(e.substr(1));
        return names;
    }
};

/// A scene on a Root without render system: the pet entity "DogMesh" with an animation for every state
/// and transition, "DogNode" with its "BowlNode", and "PlayerCam" at (0, 0, 10) looking down -Z.
/// The pet gets a fresh script host, graph, route, cache and activity record of its own.
class DogScene
{
public:
    /// The animations and their lengths; states not listed last 1 s.
    explicit DogScene(const std::vector<std::pair<std::string, float>>& extraAnimations);
    ~DogScene();

    std::unique_ptr<hltest::OgreTestRoot> engine;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* dogNode = nullptr;
    Ogre::SceneNode* bowlNode = nullptr;
    Ogre::MovableObject* bowl = nullptr;
    Ogre::Camera* camera = nullptr;
};

/// The fixture of the state-machine tests: DogScene, a script folder written by the test, the dog
/// initialised and started. Tick() advances the dog and the blender like the frame loop does.
class DogFixture : public behaviourtest::ScriptHostTest
{
protected:
    DogFixture();
    ~DogFixture() override;

    /// Writes the graph script (all 82 states around c_Stand, c_Sit and c_Grovel reached through
    /// "t_Stand_Sit" and "T_Sit_Grovel") plus `extraLua`, runs Init and starts the machine.
    void StartDog(const std::string& extraLua = std::string());
    void Tick(float seconds = 0.05f, int times = 1);
    /// Ticks until the named state is the current animation state; false after `limit` ticks.
    bool TickUntilState(const std::string& name, int limit = 400);
    /// The current animation state, or null in the transit state.
    const DogStateCore* Current() const;
    std::string CurrentName() const;
    /// Lua value of a global expression, as text.
    std::string Eval(const std::string& expression);
    /// Messages of that id posted since the last drain, oldest first.
    std::vector<ParamList> Posted(int id);

    hltest::TempFolder scratch{"dog-tests"};
    std::filesystem::path folder;
    DogScene world;
    CAnimationBlenderWithEffects blender;
    CTransitPath path;
    CActionCacheMap cache;
    CDogActionState activity;
    FakeDogWindow window;
    std::vector<int> stoppedEffects;
    /// What the dog hands `tick_random_end` as the pet record; unset: nil.
    std::function<void(lua_State*)> petRecord;
    std::unique_ptr<PrettyDog> dog;
    StateLog states;
    std::vector<ActionMessage> messages;
};
} // namespace dogtest
