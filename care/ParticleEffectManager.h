#pragma once
#include "care/CareEffectEntry.h"
#include "care/CareLinks.h"
#include "care/ExcretionEffects.h"
#include "presentation/CPetWidget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quor
{
class QuorParticleSystem;
}
struct CareBowl;

/// The care effect that PlayEffect and StopEffect act on.
enum CareEffectKind
{
    kCareDrinking = 0,
    kCareEating = 1,
    kCareShaking = 2,
    kCareNone = 3,
    kCareBath = 4,
    kCareHalo = 5,
    kCareClean = 6
};

/// The widget "ParticleEffectManager" that shows the pet's care: the food and water bowls emptying with
/// crumbs and drops, the dirt shaken off, the start and end of a bath, the clean sparkle, a freely placed
/// named effect and the excretion effects. Its props are built on first use; the effects belong to the
/// particle plug-in, whose singleton this widget creates when none exists.
class ParticleEffectManager : public CPetWidget
{
public:
    static constexpr const char* kWidgetName = "ParticleEffectManager";

    ParticleEffectManager(Ogre::SceneManager* sceneManager, Ogre::Camera* camera, CareLinks links = CareLinks());
    ~ParticleEffectManager() override;

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent&) override { return true; }
    bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKeyMessage(HWND, UINT, WPARAM, LPARAM) override { return false; }

    bool IsBathing() const { return bathing_; }
    void CreateEatingEffect();
    void CreateDrinkingEffect();
    void CreateShakingEffect();
    void CreateBathEffects();
    void PlayEffect(int kind);
    void StopEffect(int kind);
    void ResetEffect(int kind);
    void StopAllEffects();
    void PlayHalo(int) { PlayEffect(kCareHalo); }
    void ReloadEffect(const std::string& name);
    void ReloadBathEffect() { ReloadEffect("Bath"); }

    /// The freely named effect: empty when it plays, else why it was refused (an unknown template or parent
    /// node, a name another particle system holds, or the engine's refusal).
    std::string PlayCustomEffect(const std::string& effectName, const std::string& templateName,
                                 const std::string& parentNode, int x);
    void StopCustomEffect();

    void GetEffectFiles(std::vector<std::string>& files, const std::string& item) const;
    void SetEffectFiles(const std::string& item, const std::vector<std::string>& files);

    /// The point on the pet under the cursor; false when the cursor ray misses it.
    bool HitDogAtCursor(HWND window, Ogre::Vector3& point);
    /// The cursor's position as fractions of the window's rectangle; false when it cannot be read.
    bool GetCursorFraction(HWND window, float& x, float& y) const;

    ExcretionEffects& Excretion() { return excretion_; }
    const CareEffectList& GetEffects() const { return effects_; }
    float GetFoodEaten() const { return foodEaten_; }
    float GetWaterDrunk() const { return waterDrunk_; }
    bool IsEating() const { return eating_; }
    bool IsDrinking() const { return drinking_; }
    int GetCleanFrames() const { return cleanFrames_; }

private:
    void LoadEffectFiles();
    CareEffectEntry* EntryOfKind(int kind);
    /// Builds a care node under "DogNode" with its built-in effect and lists it; nothing when listed.
    void CreateCareNode(const std::string& name, const Ogre::Vector3& position, int effectTemplate);
    void CreateBowl(const CareBowl& bowl);
    void UpdateBathDialog();
    void UpdateEatingSmell();
    void UpdateBowls(float dt);
    void UpdateCleanSparkle();
    void StartBath();
    void EndBath();
    void StopBowl(const CareBowl& bowl);
    Ogre::SceneNode* Node(const std::string& name) const;
    /// "DogNode", or null (logged) when the scene has no pet.
    Ogre::SceneNode* PetNode() const;

    CareLinks links_;
    CareEffectList effects_;
    bool menuHiddenByBath_ = false;
    bool bathing_ = false;
    bool eating_ = false;
    float eatingTime_ = 15.f;
    float foodEaten_ = 0.f;
    bool drinking_ = false;
    float drinkingTime_ = 15.f;
    float waterDrunk_ = 0.f;
    int cleanFrames_ = 0;
    Quor::QuorParticleEffect* customEffect_ = nullptr;
    ExcretionEffects excretion_;
    std::map<std::string, std::vector<std::string>> effectFiles_;
    /// Set when this widget made the plug-in's singleton; it goes with the widget, before the engine.
    std::unique_ptr<Quor::QuorParticleSystem> ownSystem_;
};
