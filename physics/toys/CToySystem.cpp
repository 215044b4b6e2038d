/*
 * Keeps one toy object per type word, the content files for each toy name as read from the world's
 * table, and at most one current toy with its stage. StartToy runs only while the activity state
 * is Idle: it switches that state to Toy, calls the toy's Init, and either rolls everything back
 * or enters Select, widening the pet window and placing the console. Update is called once per
 * frame and moves through Select, Pursuit, ComeBack, Playing and Ending, where restart, lost and
 * tired checks can send it elsewhere. StopToy undoes what StartToy set up and returns the activity
 * to Idle.
 */
#include "physics/toys/CToySystem.h"

#include "behaviour/CDogActionState.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CBalloon.h"
#include "physics/toys/CCar.h"
#include "physics/toys/CDragonFly.h"
#include "physics/toys/CFetchToy.h"
#include "physics/toys/CHelicopter.h"
#include "physics/toys/CPhysicsToyWorld.h"
#include "physics/toys/CRope.h"
#include "physics/toys/CSpiralToy.h"
#include "physics/toys/CVase.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace
{
constexpr float kCoverSeconds = 1.0f;
constexpr int kCoverOffset = 100;
constexpr int kConsoleRightGap = 10;
constexpr int kConsoleBottomGap = 40;
} // namespace

// A null bus or activity falls back to the singleton. Windows and the game pad start as do-nothing
// defaults until SetWindows or SetGamePad replaces them. The toy table is read here, so the world
// must already be able to read it.
CToySystem::CToySystem(std::unique_ptr<IToyWorld> world, CMessageSystem* bus, CDogActionState* activity)
    : world_(std::move(world)), bus_(bus ? bus : &CMessageSystem::Instance()),
      activity_(activity ? activity : &CDogActionState::Instance()), windows_(std::make_unique<IToyWindows>()),
      gamePad_(std::make_unique<IGamePad>())
{
    LoadToyFiles();
}

CToySystem::~CToySystem()
{
    // The toys go without a Stop: the physics world may already be gone at process exit.
    current_ = nullptr;
    currentType_.clear();
    stage_ = NoStage;
}

CToySystem& CToySystem::Instance()
{
    // This function-local static is built with the physics world on the first call; every later
    // call returns the same object.
    static CToySystem system(std::make_unique<CPhysicsToyWorld>());
    return system;
}

void CToySystem::SetWindows(std::unique_ptr<IToyWindows> windows)
{
    // A null argument restores the do-nothing default, so Windows() always dereferences a live
    // object.
    windows_ = windows ? std::move(windows) : std::make_unique<IToyWindows>();
}

void CToySystem::SetGamePad(std::unique_ptr<IGamePad> pad)
{
    gamePad_ = pad ? std::move(pad) : std::make_unique<IGamePad>();
}

void CToySystem::SetSceneManager(Ogre::SceneManager* manager)
{
    sceneManager_ = manager;
    // dogNode_ becomes null when the manager is null or has no node named "DogNode".
    dogNode_ = manager && manager->hasSceneNode("DogNode") ? manager->getSceneNode("DogNode") : nullptr;
}

void CToySystem::CreateToys()
{
    // The type words in the order the scripts and the toy table expect; an unknown type word is refused.
    Add("toy", std::make_unique<CFetchToy>(*this));
    Add("dragonFly", std::make_unique<CDragonFly>(*this));
    Add("helicopter", std::make_unique<CHelicopter>(*this));
    Add("car", std::make_unique<CCar>(*this));
    Add("spiralToy", std::make_unique<CSpiralToy>(*this));
    Add("rope", std::make_unique<CRope>(*this));
    Add("vase", std::make_unique<CVase>(*this));
    Add("Balloon", std::make_unique<CBalloon>(*this));
}

bool CToySystem::Add(const std::string& type, std::unique_ptr<CToyBasic> toy)
{
    // A null toy or a taken word is refused, so the first registration wins; typeOrder_ records
    // the words in the order they were accepted.
    if (!toy || toys_.count(type) != 0)
        return false;
    toys_.emplace(type, std::move(toy));
    typeOrder_.push_back(type);
    return true;
}

CToyBasic* CToySystem::Find(const std::string& type) const
{
    const auto it = toys_.find(type);
    return it == toys_.end() ? nullptr : it->second.get();
}

void CToySystem::LoadToyFiles()
{
    for (const std::vector<std::string>& row : world_->ReadToyTable())
    {
        if (row.empty())
            continue;
        // The first column is the toy name and the rest are its files; a row holding only a name
        // stores an empty list.
        AddToyFiles(row.front(), std::vector<std::string>(row.begin() + 1, row.end()));
    }
}

void CToySystem::AddToyFiles(const std::string& name, const std::vector<std::string>& files)
{
    // For a duplicate name the first list is kept and a warning is posted.
    if (toyFiles_.count(name) != 0)
    {
        bus_->Post(Msg::Warning, "%s%s", "Warning: mesh is already existed", name.c_str());
        return;
    }
    toyFiles_[name] = files;
}

void CToySystem::GetToyFiles(std::vector<std::string>& out, const std::string& name) const
{
    const auto it = toyFiles_.find(name);
    // An unknown name overwrites out with an empty vector.
    out = it == toyFiles_.end() ? std::vector<std::string>() : it->second;
}

void CToySystem::StartToy(const std::string& type, const std::string& name, int familiarity, int energy)
{
    // Starts are accepted only from Idle; any other activity state ignores the call.
    if (activity_->GetState() != CDogActionState::Idle)
        return;
    // A toy is already current: the state is marked Toy again and that game continues, with no new
    // Init.
    if (current_)
    {
        activity_->SetState(CDogActionState::Toy);
        return;
    }
    CToyBasic* toy = Find(type);
    // An unknown type word returns before any state has changed.
    if (!toy)
        return;
    activity_->SetState(CDogActionState::Toy);
    currentType_ = type;
    current_ = toy;
    toy->SetFamiliarity(familiarity);
    toy->SetEnergy(energy);
    // A start with only its type word plays the toy of that name.
    const std::string toyName = name.empty() ? type : name;
    // A refused Init undoes each step above: Abandon on the toy, no current toy, stage Stopped and
    // activity Idle.
    if (!toy->Init(toyName))
    {
        bus_->Post(Msg::ConsoleLine, "%s%s", ("toy refused: " + toyName).c_str(), "light red");
        toy->Abandon();
        currentType_.clear();
        current_ = nullptr;
        stage_ = Stopped;
        activity_->SetState(CDogActionState::Idle);
        return;
    }
    stage_ = Select;
    if (toy->HoldsPet())
    {
        // The pet window's x is saved before the resize, and both covers are drawn from this
        // value: the one now and the one in StopToy.
        savedWindowX_ = windows_->PetWindowX();
        ShowCover();
        bus_->Post(Msg::ResizeWindow, "%d%d", kWideWidth, kWideHeight);
    }
    if (toy->ShowsToyConsole())
    {
        const int top = windows_->TaskbarTop();
        // With a taskbar top of 0 the screen height is the bottom. For example, screen 1920 wide,
        // taskbar top 1040, console 300x200: x = 1920-300-10 = 1610, y = 1040-200-40 = 800.
        const int bottom = top != 0 ? top : windows_->ScreenHeight();
        windows_->SetConsoleToy(toy->GetClassName(), toyName);
        windows_->ShowConsoleAt(windows_->ScreenWidth() - windows_->ConsoleWidth() - kConsoleRightGap,
                                bottom - windows_->ConsoleHeight() - kConsoleBottomGap);
    }
    // The size controls stay locked until StopToy unlocks them.
    windows_->LockSizeControls();
}

void CToySystem::ShowCover()
{
    // The cover is shown for one second, 100 pixels left of the saved x, at the pet window's
    // current y.
    windows_->ShowCover(kCoverSeconds, savedWindowX_ - kCoverOffset, windows_->PetWindowY());
}

void CToySystem::StopToy()
{
    if (!current_)
        return;
    CToyBasic* toy = current_;
    // Stop runs first; HoldsPet and ShowsToyConsole are asked afterwards to decide which windows
    // to restore.
    toy->Stop();
    if (toy->HoldsPet())
    {
        ShowCover();
        // The resize message is posted here without sizes, unlike the 650x350 posted at the start.
        bus_->PostNoParams(Msg::ResizeWindow);
    }
    if (toy->ShowsToyConsole())
        windows_->HideConsole();
    currentType_.clear();
    current_ = nullptr;
    stage_ = Stopped;
    windows_->UnlockSizeControls();
    activity_->SetState(CDogActionState::Idle);
}

void CToySystem::TireToy()
{
    // With no toy, or once stopped, this is ignored; otherwise the toy moves to Ending with the
    // full 8-second countdown.
    if (!current_ || stage_ == Stopped)
        return;
    stage_ = Ending;
    endingCountdown_ = kEndingSeconds;
}

bool CToySystem::RestartCheck()
{
    // current_ must be non-null here; Update calls this only after checking it.
    if (!current_->CheckRestart())
        return false;
    stage_ = Select;
    return true;
}

bool CToySystem::LostCheck()
{
    if (!current_->CheckLost())
        return false;
    stage_ = Pursuit;
    return true;
}

bool CToySystem::Update(float dt)
{
    if (!current_)
        return false;
    switch (stage_)
    {
    case Select:
        if (current_->SelectStep(dt))
            stage_ = Pursuit;
        break;
    case Pursuit:
        if (!RestartCheck() && current_->PursuitStep(dt))
            stage_ = ComeBack;
        break;
    case ComeBack:
        if (!RestartCheck() && !LostCheck() && current_->ComeBackStep(dt))
            stage_ = Playing;
        break;
    case Playing:
        if (!RestartCheck() && !LostCheck() && current_->PlayStep(dt))
        {
            stage_ = Ending;
            endingCountdown_ = kEndingSeconds;
        }
        break;
    case Ending:
        // The countdown is tested before it is decreased, so at 1/30 s per frame the 8 seconds
        // last about 240 frames unless EndStep finishes sooner.
        if (current_->EndStep(dt) || endingCountdown_ <= 0.0f)
        {
            stage_ = Stopped;
            StopToy();
            // StopToy has cleared current_, so the function returns before the tired check and the
            // Tick, which would dereference it.
            return false;
        }
        endingCountdown_ -= dt;
        break;
    case Tired:
        if (current_->TiredStep(dt))
            stage_ = Pursuit;
        break;
    default:
        break;
    }
    // The tired check runs after the stage step but never in Select, Ending, Tired or Stopped;
    // TiredStep later sends the toy back to Pursuit.
    if (stage_ != Select && stage_ != Ending && stage_ != Tired && stage_ != Stopped && current_->IsTired())
        stage_ = Tired;
    // The frame listeners run in no set order: the pet the step moved is held in view before it is drawn.
    world_->KeepPetInView();
    current_->Tick(dt);
    return current_->HoldsPet();
}

void CToySystem::HoldPetInView()
{
    // The pet is kept in view only while a toy plays.
    if (current_)
        world_->KeepPetInView();
}

Ogre::SceneNode* CToySystem::GetActiveToyNode() const
{
    return current_ ? current_->GetActiveNode() : nullptr;
}

bool CToySystem::GetDogBonePosition(Ogre::Vector3& out, const std::string& bone) const
{
    return world_->GetDogBonePosition(out, bone);
}
