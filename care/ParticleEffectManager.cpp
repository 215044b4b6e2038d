/*
 * The care-effect widget builds the particle effects and props that hang on the pet (food and
 * water bowls, shaking, the bath shower with its nozzle, the clean sparkle, and one named custom
 * effect), then plays, stops and resets them by care-effect kind. Every effect it makes is kept in
 * effects_ under a list name, and the Play, Stop and Reset calls find it there by name. The bath
 * is handed to the bath widget, which is found by name and reached through IBathHandOver. Each
 * queued frame it drives the bath dialog, the excretion helper, the emptying bowls and the
 * sparkle's countdown. Collaborators come from links_ when set, otherwise from their singletons.
 */
#include "care/ParticleEffectManager.h"

#include "behaviour/CDogActionState.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "care/CareProps.h"
#include "care/IBathHandOver.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMath.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSceneQuery.h>

#include <algorithm>

namespace
{
// Where the bowl contents sit on the pet's node; StopBowl puts them back here.
const Ogre::Vector3 kBowlHome(0.f, 0.14f, -1.11f);
// The x and z scale stay fixed; UpdateBowls shrinks only y as the bowl empties.
const Ogre::Vector3 kBowlScale(3.4f, 1.f, 3.4f);
const Ogre::Vector3 kEffectAboveBowl(0.f, 0.1f, -1.11f);
// UpdateBowls counts food eaten up to this amount; 243 does the same for water.
constexpr float kFullFood = 1600.f;
constexpr float kFullWater = 400.f;
/// The food and water sink by this much while the bowl empties (single precision, as the props expect).
constexpr float kSinkDepth = 0.05882353f;
// PlayEffect starts the sparkle count at 1, and UpdateCleanSparkle stops the sparkle on the frame
// where the count reaches this value.
constexpr int kCleanSparkleFrames = 120;
// The name under which the widget manager finds the bath widget; it must equal
// FoamParticleEffectManager::kWidgetName.
const char* const kBathWidget = "FoamParticleEffectManager";
/// Message that hides the shortcut bar while the pet bathes.
} // namespace

/// The list name of each care-effect kind; none for kCareNone.
static const char* const kKindNames[] = {"Drinking", "Eatting", "Shaking", nullptr, "Bath", "Aureola", "Clean"};

/// One bowl: its contents prop and the effect over it.
struct CareBowl
{
    // Name of the scene node that holds the bowl's contents.
    const char* node;
    const char* entity;
    const char* mesh;
    // List name of the bowl's effect in effects_; it must match the kind's slot in kKindNames so
    // EntryOfKind finds it.
    const char* effect;
    Quor::EffectTemplate effectTemplate;
};

namespace
{
// StopBowl tells food from water by address, so callers pass kFood and kWater themselves and never
// copies.
const CareBowl kFood = {"ShiWu", "ShiWuMesh", "shiwu.mesh", "Eatting", Quor::EattingGranule};
const CareBowl kWater = {"ShuiMian", "ShuiMianMesh", "shui.mesh", "Drinking", Quor::DrinkingBead};
} // namespace

// excretion_ is handed the same effects_ list, so the effects it registers live in one list with
// the others.
ParticleEffectManager::ParticleEffectManager(Ogre::SceneManager* sceneManager, Ogre::Camera* camera, CareLinks links)
    : CPetWidget(sceneManager, camera), links_(std::move(links)), excretion_(sceneManager, effects_)
{
    LoadEffectFiles();
    // A particle system is made and registered as a frame listener only when none exists yet; the
    // destructor unregisters only that owned one.
    if (!Quor::QuorParticleSystem::getSingletonPtr())
    {
        ownSystem_ = std::make_unique<Quor::QuorParticleSystem>(sceneManager);
        // The effects advance their own timers (waves, bursts) on the engine's frame calls.
        if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
            root->addFrameListener(ownSystem_.get());
    }
    SetName(kWidgetName);
}

ParticleEffectManager::~ParticleEffectManager()
{
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr(); root && ownSystem_)
        root->removeFrameListener(ownSystem_.get());
}

// Each non-empty row is stored whole under its first cell, so a stored list starts with the item's
// own name and then its files.
void ParticleEffectManager::LoadEffectFiles()
{
    ScriptStrings2D rows;
    if (links_.readEffectFiles)
        links_.readEffectFiles(rows);
    else
        scriptLoader::Instance().GetTable2D("paritcle", rows);
    for (const ScriptStrings& row : rows)
        if (!row.empty())
            effectFiles_[row.front()] = row;
}

// Gives an empty list for an item that has no row.
void ParticleEffectManager::GetEffectFiles(std::vector<std::string>& files, const std::string& item) const
{
    const auto found = effectFiles_.find(item);
    files = found == effectFiles_.end() ? std::vector<std::string>() : found->second;
}

// Replaces any earlier list with the same shape the loader stores: the item first, then its files.
void ParticleEffectManager::SetEffectFiles(const std::string& item, const std::vector<std::string>& files)
{
    std::vector<std::string>& list = effectFiles_[item];
    list.assign(1, item);
    list.insert(list.end(), files.begin(), files.end());
}

// Checks first because SceneManager::getSceneNode throws on an unknown name; callers get nullptr
// instead.
Ogre::SceneNode* ParticleEffectManager::Node(const std::string& name) const
{
    return GetSceneManager()->hasSceneNode(name) ? GetSceneManager()->getSceneNode(name) : nullptr;
}

Ogre::SceneNode* ParticleEffectManager::PetNode() const
{
    // The props hang on the pet: a scene without it gets none, and the care operations then find no entry.
    Ogre::SceneNode* pet = Node("DogNode");
    if (!pet && Ogre::LogManager::getSingletonPtr())
        Ogre::LogManager::getSingleton().logMessage("ParticleEffectManager: no \"DogNode\", care props not created");
    return pet;
}

// Does nothing when an effect of this name already exists or there is no particle system, so
// repeated calls are harmless. A scene node of the same name is reused; otherwise one is made
// under the pet at position.
void ParticleEffectManager::CreateCareNode(const std::string& name, const Ogre::Vector3& position, int effectTemplate)
{
    Quor::QuorParticleSystem* system = Quor::QuorParticleSystem::getSingletonPtr();
    if (FindCareEffect(effects_, name) || !system)
        return;
    Ogre::SceneNode* node = Node(name);
    if (!node)
    {
        Ogre::SceneNode* pet = PetNode();
        if (!pet)
            return;
        node = pet->createChildSceneNode(name, position);
    }
    Quor::QuorParticleEffect* effect = system->getParticleEffectManager()->createEffect(
        static_cast<Quor::EffectTemplate>(effectTemplate), Quor::BuiltIn);
    if (!effect)
        return;
    effect->setParentSceneNode(node);
    effects_.push_back({name, effect});
}

// Runs only once per bowl: it stops when the effect or the contents node already exists. The
// contents stay hidden until PlayEffect shows them.
void ParticleEffectManager::CreateBowl(const CareBowl& bowl)
{
    Ogre::SceneNode* pet = PetNode();
    if (FindCareEffect(effects_, bowl.effect) || !pet || Node(bowl.node))
        return;
    Ogre::SceneNode* contents = pet->createChildSceneNode(bowl.node, kBowlHome);
    CareProps::AttachMesh(GetSceneManager(), contents, bowl.entity, bowl.mesh);
    contents->setScale(kBowlScale);
    contents->setVisible(false);
    CreateCareNode(bowl.effect, kEffectAboveBowl, bowl.effectTemplate);
}

// kind indexes kKindNames directly, so kind 4 looks up "Bath"; slot 3 has no name, so that kind
// gets nullptr.
CareEffectEntry* ParticleEffectManager::EntryOfKind(int kind)
{
    if (kind < kCareDrinking || kind > kCareClean || !kKindNames[kind])
        return nullptr;
    return FindCareEffect(effects_, kKindNames[kind]);
}

void ParticleEffectManager::CreateEatingEffect()
{
    CreateBowl(kFood);
}
void ParticleEffectManager::CreateDrinkingEffect()
{
    CreateBowl(kWater);
}
void ParticleEffectManager::CreateShakingEffect()
{
    CreateCareNode("Shaking", Ogre::Vector3::ZERO, Quor::ShakeHair);
}

// Runs at most once: it stops when the bath widget already has its soap or a "Bath" entry exists.
// The soap is created last, after the shower, nozzle and sparkle are in place.
void ParticleEffectManager::CreateBathEffects()
{
    auto* bath = dynamic_cast<IBathHandOver*>(
        (links_.widgets ? *links_.widgets : CPetWidgetManager::Instance()).FindWidget(kBathWidget));
    if ((bath && bath->HasSoapEffect()) || FindCareEffect(effects_, "Bath"))
        return;
    Quor::QuorParticleSystem* system = Quor::QuorParticleSystem::getSingletonPtr();
    if (!system)
        return;
    // Hangs on the root and not on the pet, because OnMouseMessage places it at a world-space hit
    // point.
    Ogre::SceneNode* bathNode = GetSceneManager()->getRootSceneNode()->createChildSceneNode("Bath_Node");
    if (Quor::QuorParticleEffect* shower = system->getParticleEffectManager()->createEffect(Quor::Bath, Quor::BuiltIn))
    {
        shower->setParentSceneNode(bathNode);
        effects_.push_back({"Bath", shower});
    }
    bathNode->setVisible(false);
    // Nozzle mesh: scaled down and turned half a turn about y, and hidden like its parent.
    Ogre::SceneNode* head = bathNode->createChildSceneNode("Adjutage_Node");
    CareProps::AttachMesh(GetSceneManager(), head, "Adjutage", "pentou.mesh");
    head->setScale(Ogre::Vector3(0.007f));
    head->yaw(Ogre::Radian(Ogre::Math::PI));
    head->setVisible(false);
    CreateCareNode("Clean", Ogre::Vector3::ZERO, Quor::FlashStar);
    if (Ogre::SceneNode* clean = Node("Clean"))
        clean->setVisible(false);
    if (bath)
        bath->CreateSoapEffect();
}

// Eating and drinking need the bowl props from CreateEatingEffect or CreateDrinkingEffect, because
// the contents node is used without a check. Any non-zero cleanFrames_ makes UpdateCleanSparkle
// count.
void ParticleEffectManager::PlayEffect(int kind)
{
    CareEffectEntry* entry = EntryOfKind(kind);
    if (!entry)
        return;
    switch (kind)
    {
    case kCareDrinking:
        entry->effect->Play();
        Node(kWater.node)->setVisible(true);
        drinking_ = true;
        waterDrunk_ = 0.f;
        break;
    case kCareEating:
        entry->effect->Play();
        Node(kFood.node)->setVisible(true);
        foodEaten_ = 0.f;
        eating_ = true;
        break;
    case kCareBath:
        StartBath();
        break;
    case kCareClean:
        entry->effect->Play();
        cleanFrames_ = 1;
        break;
    default:
        entry->effect->Play();
    }
}

// The order matters: the bath widget becomes active first, and only then is it given the shower
// and reset. The main menu is hidden only when it was showing, and menuHiddenByBath_ records that
// for EndBath.
void ParticleEffectManager::StartBath()
{
    Node("Bath_Node")->setVisible(false);
    CPetWidgetManager& widgets = links_.widgets ? *links_.widgets : CPetWidgetManager::Instance();
    widgets.SetActiveWidget(kBathWidget);
    if (auto* bath = dynamic_cast<IBathHandOver*>(widgets.FindWidget(kBathWidget)))
    {
        // The entry exists here when called from PlayEffect, since EntryOfKind has already found
        // "Bath".
        bath->SetBathEffect(FindCareEffect(effects_, "Bath")->effect);
        bath->ResetBath();
    }
    (links_.bus ? *links_.bus : CMessageSystem::Instance()).PostNoParams(Msg::HideShortcutBar);
    bathing_ = true;
    if (links_.isMainMenuVisible && links_.isMainMenuVisible())
    {
        menuHiddenByBath_ = true;
        if (links_.showMainMenu)
            links_.showMainMenu(false);
    }
}

// Shows the main menu again only if StartBath hid it.
void ParticleEffectManager::EndBath()
{
    if (menuHiddenByBath_)
    {
        if (links_.showMainMenu)
            links_.showMainMenu(true);
        menuHiddenByBath_ = false;
    }
    bathing_ = false;
    (links_.activity ? *links_.activity : CDogActionState::Instance()).SetState(0);
}

// Restores the full scale and home position so the next meal starts from a full bowl; PlayEffect
// resets the eaten amount itself.
void ParticleEffectManager::StopBowl(const CareBowl& bowl)
{
    CareEffectEntry* entry = FindCareEffect(effects_, bowl.effect);
    if (!entry)
        return;
    entry->effect->Stop();
    Ogre::SceneNode* contents = Node(bowl.node);
    contents->setVisible(false);
    (&bowl == &kFood ? eating_ : drinking_) = false;
    contents->setScale(kBowlScale);
    contents->setPosition(kBowlHome);
}

// Kinds without a case, such as Aureola, are not stopped here.
void ParticleEffectManager::StopEffect(int kind)
{
    switch (kind)
    {
    case kCareDrinking:
        StopBowl(kWater);
        break;
    case kCareEating:
        StopBowl(kFood);
        break;
    case kCareShaking:
        if (CareEffectEntry* entry = FindCareEffect(effects_, "Shaking"))
            entry->effect->Stop();
        break;
    case kCareBath:
        EndBath();
        break;
    case kCareClean:
        if (CareEffectEntry* entry = FindCareEffect(effects_, "Clean"))
        {
            entry->effect->Stop();
            cleanFrames_ = 0;
        }
        break;
    default:
        break;
    }
}

// Unlike StopBowl, it leaves the contents' scale and position as they are. For the bath it only
// hides the shower node and clears bathing_, without the menu and activity steps of EndBath.
void ParticleEffectManager::ResetEffect(int kind)
{
    CareEffectEntry* entry = EntryOfKind(kind);
    if (!entry)
        return;
    entry->effect->Stop();
    if (kind == kCareDrinking || kind == kCareEating)
    {
        const CareBowl& bowl = kind == kCareDrinking ? kWater : kFood;
        Node(bowl.node)->setVisible(false);
        (kind == kCareDrinking ? drinking_ : eating_) = false;
        (kind == kCareDrinking ? waterDrunk_ : foodEaten_) = 0.f;
    }
    else if (kind == kCareBath)
    {
        Node("Bath_Node")->setVisible(false);
        bathing_ = false;
    }
}

// With no effects in the list, the loop body never runs, so no prop is hidden and eating_ is not
// cleared.
void ParticleEffectManager::StopAllEffects()
{
    for (CareEffectEntry& entry : effects_)
    {
        entry.effect->Stop();
        // Not every prop exists yet when only some effects were made.
        for (const char* name : {"Bath_Node", kWater.node, kFood.node})
            if (Ogre::SceneNode* node = Node(name))
                node->setVisible(false);
        eating_ = false;
    }
}

void ParticleEffectManager::ReloadEffect(const std::string& name)
{
    if (CareEffectEntry* entry = FindCareEffect(effects_, name))
        entry->effect->reload();
}

// Returns an empty string on success, otherwise the reason for refusal. One custom effect object
// is made the first time and reused afterwards; each call stops it and loads it again.
std::string ParticleEffectManager::PlayCustomEffect(const std::string& effectName, const std::string& templateName,
                                                    const std::string& parentNode, int x)
{
    // The names come from outside (URL commands, scripts): what the scene does not hold is refused here, and
    // whatever else the engine refuses stays inside this call.
    Ogre::SceneManager* scene = GetSceneManager();
    if (!Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName))
        return "no particle template \"" + templateName + "\"";
    if (!parentNode.empty() && !scene->hasSceneNode(parentNode))
        return "no scene node \"" + parentNode + "\"";
    // The effect's own current name counts as free, so playing again under the same name passes
    // the check below.
    const bool ownName = customEffect_ && customEffect_->getName() == effectName;
    if (!effectName.empty() && scene->hasParticleSystem(effectName) && !ownName)
        return "the name \"" + effectName + "\" is taken";
    Quor::QuorParticleSystem* system = Quor::QuorParticleSystem::getSingletonPtr();
    if (!customEffect_ && system)
        customEffect_ = system->getParticleEffectManager()->createEffect(Quor::DrinkingBead, Quor::Plain);
    if (!customEffect_)
        return "no particle system";
    try
    {
        customEffect_->Stop();
        customEffect_->load(effectName, templateName);
        customEffect_->Create();
        Ogre::SceneNode* parent = parentNode.empty() ? scene->getRootSceneNode() : scene->getSceneNode(parentNode);
        // Each call hangs the effect on a fresh child of the parent, offset x units along its x
        // axis.
        Ogre::SceneNode* holder = parent->createChildSceneNode();
        customEffect_->setParentSceneNode(holder);
        holder->setPosition(static_cast<float>(x), 0.f, 0.f);
        customEffect_->Play();
    }
    catch (const Ogre::Exception& e)
    {
        // Ogre exceptions from loading or creating are caught here, the effect is stopped, and the
        // engine's text is returned as the reason.
        customEffect_->Stop();
        return e.getDescription();
    }
    return std::string();
}

void ParticleEffectManager::StopCustomEffect()
{
    if (customEffect_)
        customEffect_->Stop();
}

// Returns true so that rendering goes on.
bool ParticleEffectManager::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    UpdateBathDialog();
    excretion_.UpdateExcretion();
    excretion_.AnimateExcrementDrop();
    excretion_.AimUrination();
    UpdateBowls(event.timeSinceLastFrame);
    UpdateCleanSparkle();
    return true;
}

// While the "c_Stand" animation is enabled, the dialog's visibility follows bathing_; at other
// times the dialog is only ever hidden, and only when no bath runs.
void ParticleEffectManager::UpdateBathDialog()
{
    if (!links_.showBathDialog)
        return;
    if (CareProps::IsAnimationEnabled(GetSceneManager(), "c_Stand"))
        links_.showBathDialog(bathing_);
    else if (!bathing_)
        links_.showBathDialog(false);
}

// While the smelling animation runs, the food is kept full and the crumbs stop; otherwise the
// crumbs play.
void ParticleEffectManager::UpdateEatingSmell()
{
    CareEffectEntry* crumbs = FindCareEffect(effects_, kFood.effect);
    if (CareProps::IsAnimationEnabled(GetSceneManager(), "c_Stand_Smell"))
    {
        foodEaten_ = 0.f;
        Node(kFood.node)->setVisible(true);
        if (crumbs)
            crumbs->effect->Stop();
    }
    else if (crumbs)
        crumbs->effect->Play();
}

// Each bowl empties in eatingTime_ or drinkingTime_ seconds. If eatingTime_ is 8 and dt is 0.02, 4
// is eaten per frame; after 4 s foodEaten_ is 800, so eaten is 0.5, the food sits at y 0.1206 and
// its y scale is 0.7205.
void ParticleEffectManager::UpdateBowls(float dt)
{
    if (eating_)
        foodEaten_ = std::min(foodEaten_ + dt * kFullFood / eatingTime_, kFullFood);
    if (drinking_)
        waterDrunk_ = std::min(waterDrunk_ + dt * kFullWater / drinkingTime_, kFullWater);
    if (eating_)
    {
        UpdateEatingSmell();
        Ogre::SceneNode* food = Node(kFood.node);
        const float eaten = foodEaten_ / kFullFood;
        food->setPosition(0.f, std::max(0.15f - kSinkDepth * eaten, 0.f), kBowlHome.z);
        food->setScale(kBowlScale.x, 1.f - 0.559f * eaten, kBowlScale.z);
    }
    if (drinking_)
    {
        Ogre::SceneNode* water = Node(kWater.node);
        const float drunk = waterDrunk_ / kFullWater;
        water->setPosition(0.f, 0.15f - kSinkDepth * drunk, kBowlHome.z);
        water->setScale(kBowlScale.x, 1.f - 0.25f * drunk, kBowlScale.z);
    }
}

// r is taken before the increment: the call that sees a count of 120 gets r 0 and stops the
// sparkle, so the sparkle lasts 120 frames.
void ParticleEffectManager::UpdateCleanSparkle()
{
    if (cleanFrames_ == 0)
        return;
    const int r = cleanFrames_ % kCleanSparkleFrames;
    ++cleanFrames_;
    if (r == 0)
    {
        cleanFrames_ = 0;
        StopEffect(kCareClean);
    }
}

// A press, or a drag with exactly the left button down (no modifier flags), moves the shower to
// the hit point on the pet and consumes the message. A release ends the bath even when none runs
// and leaves the message unconsumed.
bool ParticleEffectManager::OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if ((message == WM_MOUSEMOVE && wParam == MK_LBUTTON) || message == WM_LBUTTONDOWN)
    {
        Ogre::Vector3 point;
        if (HitDogAtCursor(window, point))
            if (Ogre::SceneNode* bath = Node("Bath_Node"))
                bath->setPosition(point);
        return true;
    }
    if (message == WM_LBUTTONUP)
        StopEffect(kCareBath);
    return false;
}

bool ParticleEffectManager::GetCursorFraction(HWND window, float& x, float& y) const
{
    // False when no cursor link is set.
    return links_.cursorFraction && links_.cursorFraction(window, x, y);
}

// Takes the nearest movable attached directly to "DogNode"; props on its child nodes, such as the
// bowls, do not count. The point lies at the query's hit distance along the ray, which Ogre
// measures to the object's bounds. The query is destroyed on every path.
bool ParticleEffectManager::HitDogAtCursor(HWND window, Ogre::Vector3& point)
{
    float fx = 0.f, fy = 0.f;
    if (!GetCamera() || !GetCursorFraction(window, fx, fy))
        return false;
    const Ogre::Ray ray = GetCamera()->getCameraToViewportRay(fx, fy);
    Ogre::RaySceneQuery* query = GetSceneManager()->createRayQuery(ray);
    query->setSortByDistance(true);
    bool hit = false;
    for (const Ogre::RaySceneQueryResultEntry& result : query->execute())
    {
        if (result.movable && result.movable->getParentSceneNode() &&
            result.movable->getParentSceneNode()->getName() == "DogNode")
        {
            point = ray.getPoint(result.distance);
            hit = true;
            break;
        }
    }
    GetSceneManager()->destroyQuery(query);
    return hit;
}
