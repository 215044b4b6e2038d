#pragma once

#include "presentation/ik/ChainFile.h"

#include <OGRE/OgreVector.h>

#include <memory>

namespace Ogre
{
class Bone;
class Entity;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Ossel
{
class CCDSolver;
class ChainController;
class TwoBoneSolver;

/// A chain of a chain file put on a skinned entity: a chain controller for its end bone and the solver the
/// file names. Follow() moves the target and solves the chain towards it.
class ChainRig
{
public:
    /// Throws ChainFileError when a bone of the record is missing from the entity's skeleton or has
    /// another parent there.
    ChainRig(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity* entity, const ChainRecord& record);
    ~ChainRig();
    ChainRig(const ChainRig&) = delete;
    ChainRig& operator=(const ChainRig&) = delete;

    /// Takes the chain out of the animation (on) or gives it back (off).
    void SetManual(bool on);
    /// Moves the target sphere to the world position and solves the chain towards it.
    void Follow(const Ogre::Vector3& target);

    ChainController& Controller() const { return *mController; }
    Ogre::Bone* EndBone() const;
    const ChainRecord& Record() const { return mRecord; }

private:
    ChainRecord mRecord;
    Ogre::SceneNode* mNode;
    std::vector<Ogre::Bone*> mBones; // from the end bone up
    std::unique_ptr<ChainController> mController;
    std::unique_ptr<CCDSolver> mCcd;
    std::unique_ptr<TwoBoneSolver> mTwoBone;
};
} // namespace Ossel
