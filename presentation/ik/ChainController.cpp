/*
 * Puts one end bone under IK control. Activate creates or reuses the target sphere at the bone,
 * registers with Ogre's root for frame callbacks and gets a new chain from the registry. After
 * that, frameRenderingQueued redraws the debug line from the target to the end bone.
 * SetChainManual and SolveWith do nothing until Activate has run.
 */
#include "presentation/ik/ChainController.h"

#include "presentation/ik/BoneChain.h"
#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/CCDSolver.h"
#include "presentation/ik/ChainRegistry.h"
#include "presentation/ik/DebugLine.h"
#include "presentation/ik/TargetSphere.h"
#include "presentation/ik/TargetSpherePool.h"

#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>

namespace Ossel
{
const char* const ChainController::kNoActiveAnimation = "No_Active_Animation";

ChainController::ChainController(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity* entity,
                                 Ogre::SkeletonInstance* skeleton, Ogre::Bone* endBone)
    : mScene(scene), mNode(node), mEntity(entity), mSkeleton(skeleton), mEndBone(endBone),
      mStates(entity->getAllAnimationStates()), mLine(std::make_unique<DebugLine>(scene))
{
}

ChainController::~ChainController()
{
    // Deregisters only if Activate registered, so a controller that was never activated leaves the
    // root alone.
    if (mListening)
        if (auto* root = Ogre::Root::getSingletonPtr())
            root->removeFrameListener(this);
    mLine.reset();
    // When a pool exists the target sphere goes back to it; otherwise it is destroyed together
    // with the controller.
    if (auto* pool = TargetSpherePool::Instance())
        pool->Return(std::move(mTarget));
}

void ChainController::Activate(int preset)
{
    mPreset = preset;
    if (!mTarget)
        mTarget = std::make_unique<TargetSphere>(mScene);
    mTarget->Node()->setPosition(BoneWorldPosition(mNode, mEndBone));
    if (!mListening)
    {
        Ogre::Root::getSingleton().addFrameListener(this);
        mListening = true;
    }
    // Every Activate call creates another chain in the registry; the earlier one stays there but
    // is no longer referenced here.
    mChain = ChainRegistry::Instance().CreateChain(mEndBone);
    // A negative preset becomes 10, which SetPreset turns into preset 0.
    mChain->SetPreset(preset < 0 ? 10u : static_cast<unsigned>(preset));
}

void ChainController::AlignTarget()
{
    if (!mTarget)
        return;
    mTarget->Node()->setPosition(BoneWorldPosition(mNode, mEndBone));
    mTarget->Node()->setOrientation(BoneFrameOrientation(mNode, mEndBone));
}

bool ChainController::frameRenderingQueued(const Ogre::FrameEvent&)
{
    if (mShow && mTarget)
        mLine->Draw(mTarget->Node()->getPosition(), BoneWorldPosition(mNode, mEndBone));
    return true;
}

std::string ChainController::GetActiveAnimationName() const
{
    if (mStates)
        for (const auto& [name, state] : mStates->getAnimationStates())
            if (state->getEnabled())
                return name;
    return kNoActiveAnimation;
}

void ChainController::SetChainManual(bool on)
{
    if (!mChain)
        return;
    const std::string active = GetActiveAnimationName();
    // With no enabled animation, only manual control is switched and no blend mask is touched.
    if (active != kNoActiveAnimation)
    {
        mMaskedState = mEntity->getAnimationState(active);
        // An animation without a mask yet gets one that lets every bone through.
        if (!mMaskedState->hasBlendMask())
            mMaskedState->createBlendMask(mSkeleton->getNumBones(), 1.0f);
        Ogre::Bone* bone = mEndBone;
        for (int i = 0; bone && i < mChain->Length(); ++i)
        {
            // Weight 0 removes the bone from this animation's blending and 1 returns it; only the
            // first enabled animation's mask changes.
            mMaskedState->setBlendMaskEntry(bone->getHandle(), on ? 0.0f : 1.0f);
            bone = static_cast<Ogre::Bone*>(bone->getParent());
        }
    }
    mChain->SetManual(on);
}

void ChainController::SetTargetVisible(bool visible)
{
    mShow = visible;
    if (mTarget)
        mTarget->Node()->setVisible(visible, true);
}

void ChainController::SolveWith(CCDSolver& solver)
{
    if (!mChain || !mTarget)
        return;
    // The chain length is set before every solve, so the solver follows this chain's current
    // length.
    solver.SetChainLength(mChain->Length());
    solver.Solve(mTarget->Node()->getPosition(), mNode, mEndBone);
}
} // namespace Ossel
