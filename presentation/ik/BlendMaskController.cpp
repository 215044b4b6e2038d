/*
 * Wires the pet's tail to IK. SetUp stores the scene objects, builds a chain controller on the
 * tail bone with that bone's preset and a CCD solver, and gives the standing animation a blend
 * mask. MoveTarget then shifts the controller's target node. Release drops the controller and
 * solver.
 */
#include "presentation/ik/BlendMaskController.h"

#include "presentation/ik/CCDSolver.h"
#include "presentation/ik/ChainController.h"
#include "presentation/ik/ChainRegistry.h"
#include "presentation/ik/TargetSphere.h"

#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <loki/Singleton.h>

BlendMaskController::BlendMaskController() = default;
BlendMaskController::~BlendMaskController() = default;

BlendMaskController& BlendMaskController::Instance()
{
    return Loki::SingletonHolder<BlendMaskController>::Instance();
}

void BlendMaskController::SetUp(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity* entity)
{
    mScene = scene;
    mNode = node;
    mEntity = entity;
    mBoneTable = {{"Bip02 L Finger0", 1}, {"Bip02 L Toe0", 2}, {"Bip02 R Finger0", 1}, {"Bip02 R Toe0", 2},
                  {"Bip02 Tail2", 3},     {"Bone04", 5},       {"Bone06", 5},          {"Bone08", 6},
                  {"Bone03", 9},          {"Bone07", 9},       {"Bip02 Ponytail1", 7}, {"Bip02 Ponytail2", 8}};

    Ossel::ChainRegistry::Instance().SetSceneManager(scene);
    mSkeleton = entity->getSkeleton();

    // Resetting first destroys any previous controller before the new one is constructed, rather
    // than after, as plain assignment would.
    mController.reset();
    const std::string tail = "Bip02 Tail2";
    mController = std::make_unique<Ossel::ChainController>(scene, node, entity, mSkeleton, mSkeleton->getBone(tail));
    mController->Activate(PresetOf(tail));

    mSolver = std::make_unique<Ossel::CCDSolver>(scene);

    mMaskedState = entity->getAnimationState("c_Stand");
    // One weight per bone, all starting at 1.0.
    mMaskedState->createBlendMask(mSkeleton->getNumBones(), 1.0f);
    mMaskedState->setEnabled(true);
    mMaskedState->setLoop(true);
    mAnimationName = "c_Stand";

    mController->AlignTarget();
}

void BlendMaskController::MoveTarget(char command, const Ogre::Vector3& offset)
{
    switch (command)
    {
    case 'A':
        mTargetOffset = offset;
        break;
    case 'B':
        mTargetOffset.x += 0.1f;
        break;
    case 'C':
        mTargetOffset.x -= 0.1f;
        break;
    default:
        break;
    }
    // Without a controller or a target, only the offset changes. Otherwise the node is translated
    // by the whole offset, relative to its parent.
    if (mController && mController->Target())
        mController->Target()->Node()->translate(mTargetOffset, Ogre::Node::TS_PARENT);
}

void BlendMaskController::Release()
{
    mController.reset();
    mSolver.reset();
    // Only the owned objects and the masked state are dropped. The scene pointers and the bone
    // table stay until SetUp runs again.
    mMaskedState = nullptr;
}

int BlendMaskController::PresetOf(const std::string& bone) const
{
    auto row = mBoneTable.find(bone);
    // A bone not in the table gives 0, and "Bip02 Tail2" gives 3.
    return row != mBoneTable.end() ? row->second : 0;
}
