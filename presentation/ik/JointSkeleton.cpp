/*
 * Builds a debug view of a skeleton instance and keeps it in step each frame. Build gives every
 * bone a joint node under the scene root carrying a scaled sphere entity and a scaled axes entity,
 * and it starts a BonePath at each leaf bone. As a frame listener, the view then moves the joints
 * onto their bones and redraws lines along the paths. Every object's name ends in a per-instance
 * id from a global counter, so several views of one skeleton do not clash, and the destructor
 * finds its objects again by these names.
 */
#include "presentation/ik/JointSkeleton.h"

#include "presentation/ik/BonePath.h"
#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/DebugMeshes.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreTechnique.h>

namespace Ossel
{
namespace
{
int gNextId = 0;

std::vector<Ogre::Bone*> BonesOf(Ogre::SkeletonInstance* skeleton)
{
    std::vector<Ogre::Bone*> bones;
    for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
        bones.push_back(skeleton->getBone(i));
    return bones;
}
} // namespace

JointSkeleton::JointSkeleton(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::SkeletonInstance* skeleton)
    : mScene(scene), mNode(node), mSkeleton(skeleton), mId(std::to_string(gNextId++))
{
    Ogre::Root::getSingleton().addFrameListener(this);
    // Created before Build and before any frame, since DrawBones writes into it unconditionally.
    mLines = mScene->createManualObject(LineObjectName());
    Ogre::SceneNode* lineNode = mScene->getRootSceneNode()->createChildSceneNode(
        mSkeleton->getName() + "_Joint_SceneNode_" + mId, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    lineNode->attachObject(mLines);
    Build();
}

JointSkeleton::~JointSkeleton()
{
    // Entities are destroyed before their nodes, and the joint node goes after its two child
    // nodes.
    for (Ogre::Bone* bone : BonesOf(mSkeleton))
    {
        const std::string& name = bone->getName();
        mScene->destroyEntity(SphereName(name));
        mScene->destroyEntity(AxesName(name));
        mScene->destroySceneNode(SphereName(name));
        mScene->destroySceneNode(AxesName(name));
        mScene->destroySceneNode(JointNodeName(name));
    }
    mPaths.clear();
    // At shutdown Root may already be gone, so the listener is removed only when Root still
    // exists.
    if (auto* root = Ogre::Root::getSingletonPtr())
        root->removeFrameListener(this);
    mLines->clear();
    mScene->destroyManualObject(mLines);
    mScene->destroySceneNode(mSkeleton->getName() + "_Joint_SceneNode_" + mId);
}

std::string JointSkeleton::LineObjectName() const
{
    return mSkeleton->getName() + "_Joint_ManualObject_" + mId;
}

std::string JointSkeleton::MaterialName() const
{
    return mSkeleton->getName() + "_Sphere_Joint_Material";
}

void JointSkeleton::Build()
{
    DebugMeshes::Ensure();
    // Shared by every view of this skeleton: a view made after another (or after one that is gone) reuses it.
    Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(
        Ogre::MaterialManager::getSingleton().createOrRetrieve(MaterialName(), Ogre::RGN_DEFAULT).first);
    material->getTechnique(0)->getPass(0)->setSelfIllumination(Ogre::ColourValue::Red);

    int count = 0;
    Ogre::SceneNode* root = mScene->getRootSceneNode();
    for (Ogre::Bone* bone : BonesOf(mSkeleton))
    {
        ++count;
        const std::string& name = bone->getName();
        Ogre::Entity* sphere = mScene->createEntity(SphereName(name), "sphere.mesh");
        Ogre::Entity* axes = mScene->createEntity(AxesName(name), "axes.mesh");
        Ogre::SceneNode* joint = root->createChildSceneNode(JointNodeName(name));
        Ogre::SceneNode* sphereNode = joint->createChildSceneNode(SphereName(name));
        // The marker sphere's radius of 100 times 0.0001 gives 0.01, and the axes' length of 10
        // times 0.003 gives 0.03.
        sphereNode->setScale(0.0001f, 0.0001f, 0.0001f);
        sphereNode->attachObject(sphere);
        Ogre::SceneNode* axesNode = joint->createChildSceneNode(AxesName(name));
        axesNode->setScale(0.003f, 0.003f, 0.003f);
        axesNode->attachObject(axes);
        // Only bones without children start a path, so there is one path per leaf.
        if (bone->numChildren() == 0)
            mPaths.push_back(std::make_unique<BonePath>(mScene, mNode, bone));
    }
    Ogre::LogManager::getSingleton().logMessage(
        "Bone Number of Skeleton - " + mSkeleton->getName() + ": " + std::to_string(count), Ogre::LML_NORMAL);
}

// Returning true keeps the render loop running.
bool JointSkeleton::frameRenderingQueued(const Ogre::FrameEvent&)
{
    SyncJoints();
    DrawBones();
    return true;
}

void JointSkeleton::SyncJoints()
{
    for (Ogre::Bone* bone : BonesOf(mSkeleton))
    {
        Ogre::SceneNode* joint = mScene->getSceneNode(JointNodeName(bone->getName()));
        joint->setPosition(BoneWorldPosition(mNode, bone));
        joint->setOrientation(BoneFrameOrientation(mNode, bone));
        // The cascade reaches the sphere and axes nodes, so hiding the view hides both.
        joint->setVisible(mShow, true);
    }
}

void JointSkeleton::DrawBones()
{
    // Cleared every frame, so a hidden view draws nothing.
    mLines->clear();
    if (!mShow)
        return;
    // The section is begun lazily: paths shorter than two bones add nothing, and if there is no
    // pair at all, no empty section is left open.
    bool begun = false;
    for (const auto& path : mPaths)
    {
        const auto& bones = path->Bones();
        for (size_t i = 0; i + 1 < bones.size(); ++i)
        {
            if (!begun)
            {
                mLines->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
                begun = true;
            }
            // Each consecutive pair along a path becomes one segment, white at its first bone and
            // blue at the next.
            mLines->position(BoneWorldPosition(mNode, static_cast<Ogre::Bone*>(bones[i])));
            mLines->colour(Ogre::ColourValue::White);
            mLines->position(BoneWorldPosition(mNode, static_cast<Ogre::Bone*>(bones[i + 1])));
            mLines->colour(Ogre::ColourValue::Blue);
        }
    }
    if (begun)
        mLines->end();
}
} // namespace Ossel
