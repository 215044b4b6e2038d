#pragma once

#include <OGRE/OgreVector.h>

#include <map>
#include <memory>
#include <string>

namespace Ogre
{
class AnimationState;
class Entity;
class SceneManager;
class SceneNode;
class SkeletonInstance;
} // namespace Ogre

namespace Ossel
{
class CCDSolver;
class ChainController;
} // namespace Ossel

/// The host that wires a chain controller and a CCD solver to the pet's tail, with the blend mask of the
/// standing animation.
class BlendMaskController
{
public:
    BlendMaskController();
    ~BlendMaskController();

    static BlendMaskController& Instance();

    /// The frame event; nothing is done per frame yet.
    void Update() {}
    void SetUp(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity* entity);
    /// 'A' sets the target offset, 'B' and 'C' move it by 0.1 along x; the target follows the offset.
    void MoveTarget(char command, const Ogre::Vector3& offset);
    /// Drops the controller and the solver; the client calls it before its scene goes.
    void Release();

    /// The chain preset of a bone; 0 for a bone not in the table.
    int PresetOf(const std::string& bone) const;

    Ossel::ChainController* Controller() const { return mController.get(); }
    Ossel::CCDSolver* Solver() const { return mSolver.get(); }
    const std::string& AnimationName() const { return mAnimationName; }
    const Ogre::Vector3& TargetOffset() const { return mTargetOffset; }

private:
    std::string mAnimationName;
    Ogre::SceneManager* mScene = nullptr;
    std::string mSpare;
    Ogre::Entity* mEntity = nullptr;
    Ogre::SceneNode* mNode = nullptr;
    Ogre::SkeletonInstance* mSkeleton = nullptr;
    Ogre::AnimationState* mMaskedState = nullptr;
    std::unique_ptr<Ossel::ChainController> mController;
    std::unique_ptr<Ossel::CCDSolver> mSolver;
    std::map<std::string, int> mBoneTable;
    Ogre::Vector3 mTargetOffset = Ogre::Vector3::ZERO;
};
