/*
 * Builds a rig for one chain record. The constructor checks every bone and its parent against the
 * entity's skeleton and keeps the bones end first. It then activates a controller on the end bone
 * and creates the solver the record names. Follow moves the target and solves: either one call to
 * the two-bone solver, or ten single CCD passes with clamping after each.
 */
#include "presentation/ik/ChainRig.h"

#include "presentation/ik/BoneChain.h"
#include "presentation/ik/CCDSolver.h"
#include "presentation/ik/ChainController.h"
#include "presentation/ik/TargetSphere.h"
#include "presentation/ik/TwoBoneSolver.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>

namespace Ossel
{
namespace
{
constexpr int kPasses = 10;
}

ChainRig::ChainRig(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity* entity, const ChainRecord& record)
    : mRecord(record), mNode(node)
{
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    const std::string chain = "chain \"" + record.name + "\": ";
    if (!skeleton)
        throw ChainFileError(chain + "the entity has no skeleton");
    if (record.entries.empty())
        throw ChainFileError(chain + "no bones");
    for (const EntryRecord& entry : record.entries)
    {
        if (!skeleton->hasBone(entry.bone))
            throw ChainFileError(chain + "the skeleton has no bone \"" + entry.bone + "\"");
        Ogre::Bone* bone = skeleton->getBone(entry.bone);
        auto* parent = bone->getParent();
        // A root bone has no parent, so it can never appear as an entry; every entry needs its
        // named parent.
        if (!parent || parent->getName() != entry.parent)
            throw ChainFileError(chain + "\"" + entry.bone + "\" is not a child of \"" + entry.parent + "\"");
        mBones.push_back(bone);
    }

    mController = std::make_unique<ChainController>(scene, node, entity, skeleton, mBones.front());
    mController->Activate(0);
    // Activate gives the chain preset 0's length; this replaces it with the record's bone count.
    mController->Chain()->SetLength(static_cast<int>(mBones.size()));
    if (record.solver == "twobone")
    {
        mTwoBone = std::make_unique<TwoBoneSolver>(scene);
        mTwoBone->SetNode(node);
    }
    else
    {
        mCcd = std::make_unique<CCDSolver>(scene);
        for (const EntryRecord& entry : record.entries)
            if (entry.limits.size() == 6)
                mCcd->SetJointLimits(entry.bone, {entry.limits[0], entry.limits[1], entry.limits[2], entry.limits[3],
                                                  entry.limits[4], entry.limits[5]});
    }
}

ChainRig::~ChainRig() = default;

Ogre::Bone* ChainRig::EndBone() const
{
    return mBones.front();
}

void ChainRig::SetManual(bool on)
{
    mController->SetChainManual(on);
}

void ChainRig::Follow(const Ogre::Vector3& target)
{
    mController->Target()->Node()->setPosition(target);
    if (mTwoBone)
    {
        // The parser allows exactly three bones in a two-bone record, so indexes 2, 1 and 0 are
        // the upper, middle and end bones.
        mTwoBone->Solve(target, mBones[2], mBones[1], mBones[0]);
        return;
    }
    // One pass at a time with the joints clamped in between, so the later passes work from a pose the
    // limits allow. Only the limits the chain file gives: the solver's own table was made for another rig.
    mCcd->SetPasses(1);
    // Ten passes of one step each add up to the same count as the solver's default ten passes, but
    // each is followed by clamping.
    for (int pass = 0; pass < kPasses; ++pass)
    {
        mController->SolveWith(*mCcd);
        // mBones and mRecord.entries are in the same order, so index i matches each bone with its
        // own limits.
        for (size_t i = 0; i < mBones.size(); ++i)
            if (mRecord.entries[i].limits.size() == 6)
                mCcd->ApplyJointLimits(mBones[i]);
    }
}
} // namespace Ossel
