#pragma once

#include <OGRE/OgreFrameListener.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class ManualObject;
class SceneManager;
class SceneNode;
class SkeletonInstance;
} // namespace Ogre

namespace Ossel
{
class BonePath;

/// A debugging view of an animated skeleton: a small sphere and a set of axes at every bone that follow the
/// bone each frame, and lines along the bones from every leaf up to the root.
class JointSkeleton : public Ogre::FrameListener
{
public:
    /// Builds the view and starts its frame updates.
    JointSkeleton(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::SkeletonInstance* skeleton);
    /// Removes every object the view made (the shared material stays).
    ~JointSkeleton() override;
    JointSkeleton(const JointSkeleton&) = delete;
    JointSkeleton& operator=(const JointSkeleton&) = delete;

    void SetVisible(bool visible) { mShow = visible; }
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;

    /// Puts the joints on their bones.
    void SyncJoints();
    /// Redraws the bone lines.
    void DrawBones();

    const std::string& InstanceId() const { return mId; }
    const std::vector<std::unique_ptr<BonePath>>& Paths() const { return mPaths; }
    Ogre::ManualObject* Lines() const { return mLines; }

    /// The names of the view's objects for one bone (bone) or for the view (skeleton).
    std::string LineObjectName() const;
    std::string JointNodeName(const std::string& bone) const { return bone + "_Joint_SceneNode_" + mId; }
    std::string SphereName(const std::string& bone) const { return bone + "_Joint_Sphere_" + mId; }
    std::string AxesName(const std::string& bone) const { return bone + "_Joint_Axes_" + mId; }
    std::string MaterialName() const;

private:
    void Build();

    Ogre::SceneManager* mScene;
    Ogre::SceneNode* mNode;
    Ogre::SkeletonInstance* mSkeleton;
    Ogre::ManualObject* mLines = nullptr;
    bool mShow = true;
    std::string mId;
    std::vector<std::unique_ptr<BonePath>> mPaths;
};
} // namespace Ossel
