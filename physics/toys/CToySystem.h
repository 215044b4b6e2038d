#pragma once
#include "physics/toys/CToyBasic.h"
#include "physics/toys/IGamePad.h"
#include "physics/toys/IToyWindows.h"
#include "physics/toys/IToyWorld.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDogActionState;
class CMessageSystem;

namespace Ogre
{
class SceneManager;
class SceneNode;
} // namespace Ogre

/// The registry of toys: one object of every toy kind under its type word, the content files each toy
/// name needs (the Lua table "toy"), the one current toy and its stage, run once per frame.
class CToySystem
{
public:
    enum Stage
    {
        NoStage = -1,
        Select = 0,
        Pursuit = 1,
        ComeBack = 2,
        Playing = 3,
        Ending = 4,
        Stopped = 5,
        Tired = 6,
    };
    static constexpr float kEndingSeconds = 8.0f;
    static constexpr int kWideWidth = 650;
    static constexpr int kWideHeight = 350;

    /// Reads the toy table through the world. Null bus or activity: the program-wide ones.
    explicit CToySystem(std::unique_ptr<IToyWorld> world, CMessageSystem* bus = nullptr,
                        CDogActionState* activity = nullptr);
    ~CToySystem();
    CToySystem(const CToySystem&) = delete;
    CToySystem& operator=(const CToySystem&) = delete;

    /// The program-wide registry over the physics world (created on first use).
    static CToySystem& Instance();

    void SetWindows(std::unique_ptr<IToyWindows> windows);
    void SetGamePad(std::unique_ptr<IGamePad> pad);
    IToyWindows& Windows() { return *windows_; }
    IGamePad& GamePad() { return *gamePad_; }
    /// Stores the scene manager and finds the pet node "DogNode" through it.
    void SetSceneManager(Ogre::SceneManager* manager);
    /// The pet node without a scene manager (tests, or a client that already holds it).
    void SetDogNode(Ogre::SceneNode* node) { dogNode_ = node; }
    /// Creates the toy kinds, in their order, under their type words (once).
    void CreateToys();
    /// Adds a toy under a type word; false (and nothing stored) when the word is taken.
    bool Add(const std::string& type, std::unique_ptr<CToyBasic> toy);
    CToyBasic* Find(const std::string& type) const;
    const std::vector<std::string>& TypeWords() const { return typeOrder_; }

    void LoadToyFiles();
    void AddToyFiles(const std::string& name, const std::vector<std::string>& files);
    void GetToyFiles(std::vector<std::string>& out, const std::string& name) const;

    void StartToy(const std::string& type, const std::string& name, int familiarity, int energy);
    void StopToy();
    void TireToy();
    /// One stage step of the current toy; true while it holds the pet (no tick for the pet then).
    bool Update(float dt);
    /// Keeps the pet, as its animation now poses it, inside the view while a toy plays.
    void HoldPetInView();

    Ogre::SceneNode* GetActiveToyNode() const;
    bool IsPlaying() const { return current_ != nullptr; }
    CToyBasic* GetCurrentToy() const { return current_; }
    const std::string& GetCurrentType() const { return currentType_; }
    int GetStage() const { return stage_; }
    float GetEndingCountdown() const { return endingCountdown_; }
    Ogre::SceneManager* GetSceneManager() const { return sceneManager_; }
    Ogre::SceneNode* GetDogNode() const { return dogNode_; }
    bool GetDogBonePosition(Ogre::Vector3& out, const std::string& bone) const;
    IToyWorld& World() { return *world_; }
    CMessageSystem& Bus() { return *bus_; }

private:
    void ShowCover();
    /// Restart and lost checks for the stages that have them; true when one fired.
    bool RestartCheck();
    bool LostCheck();

    std::unique_ptr<IToyWorld> world_;
    CMessageSystem* bus_;
    CDogActionState* activity_;
    std::unique_ptr<IToyWindows> windows_;
    std::unique_ptr<IGamePad> gamePad_;
    std::map<std::string, std::unique_ptr<CToyBasic>> toys_;
    std::vector<std::string> typeOrder_;
    std::string currentType_;
    CToyBasic* current_ = nullptr;
    int stage_ = NoStage;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::SceneNode* dogNode_ = nullptr;
    std::map<std::string, std::vector<std::string>> toyFiles_;
    float endingCountdown_ = 0.0f;
    int savedWindowX_ = 0;
};
