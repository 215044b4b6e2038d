#pragma once
#include "care/CareEffectEntry.h"

#include <OGRE/OgreVector.h>

#include <string>

namespace Ogre
{
class AnimationState;
class SceneManager;
class SceneNode;
} // namespace Ogre

/// Where the excretion act stands; the values are those the rest of the client sees.
enum ExcretionState
{
    kExcretionIdle = 0,
    kExcretionDropping = 1,
    kExcretionUrinating1 = 2,
    kExcretionUrinating0 = 33,
    kExcretionLying = 45
};

/// The pet's excrement and urination: the two excrement models with their drop, the "Shit" and
/// "Urination" effects, and a per-frame monitor of the three excretion animations that reports each
/// act's start and end as "tumblekin://doaction/id=16&action=" links. The answers come back as calls
/// of Create/Play/Stop/HideExcrement through the avatar handler.
class ExcretionEffects
{
public:
    /// Both outlive this object; the effects are appended to the care widget's list.
    ExcretionEffects(Ogre::SceneManager* scene, CareEffectList& effects);

    /// 1 builds the excrement models and "Shit", 0 the urination node and "Urination"; each once.
    void CreateExcretionEffect(int kind);
    void PlayExcretionEffect(int kind, bool particles);
    void StopExcretionEffect(int kind, bool keepModels);
    /// Hides both models and starts their drop; the models must exist.
    void HideExcrement(bool hide);

    /// The per-frame steps, in this order.
    void UpdateExcretion();
    void AnimateExcrementDrop();
    void AimUrination();

    int GetState() const { return state_; }
    int GetDropFrames() const { return dropFrames_; }
    Ogre::SceneNode* GetModel(int index) const { return index == 0 ? model1_ : model2_; }

    static const char* const kLinkPrefix;

private:
    void BuildExcrementModels();
    Ogre::AnimationState* Animation(const std::string& name) const;
    static bool Enabled(const Ogre::AnimationState* state);
    static void OpenLink(const std::string& action);
    /// The squat branch of the monitor; true when it ended the step.
    bool MonitorSquat();
    /// One leg-lift branch of the monitor; true when it ended the step.
    bool MonitorLegLift(const std::string& animation, int urinatingState);
    void EndUrination();
    Ogre::SceneNode* DogNode() const;

    Ogre::SceneManager* scene_;
    CareEffectList& effects_;
    Ogre::SceneNode* shitNode_ = nullptr;
    Ogre::SceneNode* urinationNode_ = nullptr;
    Ogre::SceneNode* model1_ = nullptr;
    Ogre::SceneNode* model2_ = nullptr;
    int dropFrames_ = 0;
    int state_ = kExcretionIdle;
    Ogre::Vector3 home1_ = Ogre::Vector3::ZERO;
    Ogre::Vector3 home2_ = Ogre::Vector3::ZERO;
};
