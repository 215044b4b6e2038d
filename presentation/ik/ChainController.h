#pragma once

#include <OGRE/OgreFrameListener.h>

#include <memory>
#include <string>

namespace Ogre
{
class AnimationState;
class AnimationStateSet;
class Bone;
class Entity;
class SceneManager;
class SceneNode;
class SkeletonInstance;
} // namespace Ogre

namespace Ossel
{
class BoneChain;
class CCDSolver;
class DebugLine;
class TargetSphere;

/// Puts the chain of bones ending in one bone under inverse-kinematics control: shows the target sphere,
/// draws a line from it to the end bone every frame, and takes the chain out of the active animation.
class ChainController : public Ogre::FrameListener
{
public:
    ChainController(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity* entity,
                    Ogre::SkeletonInstance* skeleton, Ogre::Bone* endBone);
    ~ChainController() override;
    ChainController(const ChainController&) = delete;
    ChainController& operator=(const ChainController&) = delete;

    /// Places the target at the end bone, starts the frame updates and makes the chain with this preset.
    void Activate(int preset);
    /// Puts the target sphere on the end bone, in the bone's frame.
    void AlignTarget();
    /// Takes the chain's bones out of the active animation's blend mask and under manual control (on), or
    /// gives them back (off).
    void SetChainManual(bool on);
    /// The first enabled animation of the entity, or "No_Active_Animation".
    std::string GetActiveAnimationName() const;
    void SetTargetVisible(bool visible);
    void SolveWith(CCDSolver& solver);

    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;

    TargetSphere* Target() const { return mTarget.get(); }
    BoneChain* Chain() const { return mChain; }
    DebugLine* Line() const { return mLine.get(); }
    Ogre::Bone* EndBone() const { return mEndBone; }
    Ogre::SceneNode* Node() const { return mNode; }
    int Preset() const { return mPreset; }
    bool Shown() const { return mShow; }

    static const char* const kNoActiveAnimation;

private:
    Ogre::SceneManager* mScene;
    Ogre::SceneNode* mNode;
    Ogre::Entity* mEntity;
    Ogre::SkeletonInstance* mSkeleton;
    Ogre::Bone* mEndBone;
    Ogre::AnimationState* mMaskedState = nullptr;
    Ogre::AnimationStateSet* mStates;
    std::unique_ptr<TargetSphere> mTarget;
    std::unique_ptr<DebugLine> mLine;
    BoneChain* mChain = nullptr; // owned by the chain registry, which outlives every controller
    int mPreset = 0;
    bool mShow = true;
    bool mListening = false;
};
} // namespace Ossel
