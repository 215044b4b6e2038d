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

CToySystem::CToySystem(std::unique_ptr<IToyWorld> world_, CMessageSystem* bus_, CDogActionState* activity_)
    : world(std::move(world_)), bus(bus_ ? bus_ : &CMessageSystem::Instance()),
      activity(activity_ ? activity_ : &CDogActionState::Instance()), windows(std::make_unique<IToyWindows>()),
      gamePad(std::make_unique<IGamePad>())
{
    LoadToyFiles();
}

CToySystem::~CToySystem()
{
    // The toys go without a Stop: the physics world may already be gone at process exit.
    current = nullptr;
    currentType.clear();
    stage = NoStage;
}

CToySystem& CToySystem::Instance()
{
    static CToySystem system(std::make_unique<CPhysicsToyWorld>());
    return system;
}

void CToySystem::SetWindows(std::unique_ptr<IToyWindows> windows_)
{
    windows = windows_ ? std::move(windows_) : std::make_unique<IToyWindows>();
}

void CToySystem::SetGamePad(std::unique_ptr<IGamePad> pad)
{
    gamePad = pad ? std::move(pad) : std::make_unique<IGamePad>();
}

void CToySystem::SetSceneManager(Ogre::SceneManager* manager)
{
    sceneManager = manager;
    dogNode = manager && manager->hasSceneNode("DogNode") ? manager->getSceneNode("DogNode") : nullptr;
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
    if (!toy || toys.count(type) != 0)
        return false;
    toys.emplace(type, std::move(toy));
    typeOrder.push_back(type);
    return true;
}

CToyBasic* CToySystem::Find(const std::string& type) const
{
    const auto it = toys.find(type);
    return it == toys.end() ? nullptr : it->second.get();
}

void CToySystem::LoadToyFiles()
{
    for (const std::vector<std::string>& row : world->ReadToyTable())
    {
        if (row.empty())
            continue;
        AddToyFiles(row.front(), std::vector<std::string>(row.begin() + 1, row.end()));
    }
}

void CToySystem::AddToyFiles(const std::string& name, const std::vector<std::string>& files)
{
    if (toyFiles.count(name) != 0)
    {
        bus->Post(Msg::Warning, "%s%s", "Warning: mesh is already existed", name.c_str());
        return;
    }
    toyFiles[name] = files;
}

void CToySystem::GetToyFiles(std::vector<std::string>& out, const std::string& name) const
{
    const auto it = toyFiles.find(name);
    out = it == toyFiles.end() ? std::vector<std::string>() : it->second;
}

void CToySystem::StartToy(const std::string& type, const std::string& name, int familiarity, int energy)
{
    if (activity->GetState() != CDogActionState::Idle)
        return;
    if (current)
    {
        activity->SetState(CDogActionState::Toy);
        return;
    }
    CToyBasic* toy = Find(type);
    if (!toy)
        return;
    activity->SetState(CDogActionState::Toy);
    currentType = type;
    current = toy;
    toy->SetFamiliarity(familiarity);
    toy->SetEnergy(energy);
    // A start with only its type word plays the toy of that name.
    const std::string toyName = name.empty() ? type : name;
    if (!toy->Init(toyName))
    {
        bus->Post(Msg::ConsoleLine, "%s%s", ("toy refused: " + toyName).c_str(), "light red");
        toy->Abandon();
        currentType.clear();
        current = nullptr;
        stage = Stopped;
        activity->SetState(CDogActionState::Idle);
        return;
    }
    stage = Select;
    if (toy->HoldsPet())
    {
        savedWindowX = windows->PetWindowX();
        ShowCover();
        bus->Post(Msg::ResizeWindow, "%d%d", kWideWidth, kWideHeight);
    }
    if (toy->ShowsToyConsole())
    {
        const int top = windows->TaskbarTop();
        const int bottom = top != 0 ? top : windows->ScreenHeight();
        windows->SetConsoleToy(toy->GetClassName());
        windows->ShowConsoleAt(windows->ScreenWidth() - windows->ConsoleWidth() - kConsoleRightGap,
                               bottom - windows->ConsoleHeight() - kConsoleBottomGap);
    }
    windows->LockSizeControls();
}

void CToySystem::ShowCover()
{
    windows->ShowCover(kCoverSeconds, savedWindowX - kCoverOffset, windows->PetWindowY());
}

void CToySystem::StopToy()
{
    if (!current)
        return;
    CToyBasic* toy = current;
    toy->Stop();
    if (toy->HoldsPet())
    {
        ShowCover();
        bus->PostNoParams(Msg::ResizeWindow);
    }
    if (toy->ShowsToyConsole())
        windows->HideConsole();
    currentType.clear();
    current = nullptr;
    stage = Stopped;
    windows->UnlockSizeControls();
    activity->SetState(CDogActionState::Idle);
}

void CToySystem::TireToy()
{
    if (!current || stage == Stopped)
        return;
    stage = Ending;
    endingCountdown = kEndingSeconds;
}

bool CToySystem::RestartCheck()
{
    if (!current->CheckRestart())
        return false;
    stage = Select;
    return true;
}

bool CToySystem::LostCheck()
{
    if (!current->CheckLost())
        return false;
    stage = Pursuit;
    return true;
}

bool CToySystem::Update(float dt)
{
    if (!current)
        return false;
    switch (stage)
    {
    case Select:
        if (current->SelectStep(dt))
            stage = Pursuit;
        break;
    case Pursuit:
        if (!RestartCheck() && current->PursuitStep(dt))
            stage = ComeBack;
        break;
    case ComeBack:
        if (!RestartCheck() && !LostCheck() && current->ComeBackStep(dt))
            stage = Playing;
        break;
    case Playing:
        if (!RestartCheck() && !LostCheck() && current->PlayStep(dt))
        {
            stage = Ending;
            endingCountdown = kEndingSeconds;
        }
        break;
    case Ending:
        if (current->EndStep(dt) || endingCountdown <= 0.0f)
        {
            stage = Stopped;
            StopToy();
            return false;
        }
        endingCountdown -= dt;
        break;
    case Tired:
        if (current->TiredStep(dt))
            stage = Pursuit;
        break;
    default:
        break;
    }
    if (stage != Select && stage != Ending && stage != Tired && stage != Stopped && current->IsTired())
        stage = Tired;
    current->Tick(dt);
    return current->HoldsPet();
}

Ogre::SceneNode* CToySystem::GetActiveToyNode() const
{
    return current ? current->GetActiveNode() : nullptr;
}

bool CToySystem::GetDogBonePosition(Ogre::Vector3& out, const std::string& bone) const
{
    return world->GetDogBonePosition(out, bone);
}
