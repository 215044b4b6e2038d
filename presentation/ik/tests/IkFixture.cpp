/*
 * Builds minimal engine scenes for the IK tests. SetUp makes a root without render system and a
 * scene manager, and TearDown undoes them in reverse after emptying the chain registry.
 * MakeSkeleton builds bones from a BoneSpec list and a still "c_Stand" animation. MakeEntity wraps
 * such a skeleton in a three-vertex mesh skinned wholly to bone 0 and hangs it under a new node.
 * Limb and Line give straight skeletons along x with unit-length bones.
 */
#include "presentation/ik/tests/IkFixture.h"

#include "presentation/ik/ChainRegistry.h"

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreKeyFrame.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreSubMesh.h>

#include <cmath>

namespace iktest
{
void IkFixture::SetUp()
{
    engine = std::make_unique<hltest::OgreTestRoot>("ik.log");
    root = &engine->Root();
    scene = root->createSceneManager();
}

void IkFixture::TearDown()
{
    // The registry is a process-wide singleton, so without Clear one test's chains would be seen
    // by the next.
    Ossel::ChainRegistry::Instance().Clear();
    // The scene manager must go through its root before engine.reset releases that root.
    root->destroySceneManager(scene);
    root = nullptr;
    engine.reset();
}

Ogre::SkeletonPtr IkFixture::MakeSkeleton(const std::string& name, const std::vector<BoneSpec>& bones)
{
    // Created as a manual resource, so load() needs no file behind it.
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(name, Ogre::RGN_DEFAULT, true);
    for (size_t i = 0; i < bones.size(); ++i)
    {
        // Handles equal list positions, and the parent is looked up by name at once, so every
        // parent must come earlier in the list than its children.
        Ogre::Bone* bone = skeleton->createBone(bones[i].name, static_cast<unsigned short>(i));
        if (!bones[i].parent.empty())
            skeleton->getBone(bones[i].parent)->addChild(bone);
        bone->setPosition(bones[i].position);
    }
    // Records the given positions as the binding pose, the rest pose that a reset returns the
    // bones to.
    skeleton->setBindingPose();
    // A one-second track on bone 0 with two default key frames, so the animation exists but moves
    // nothing.
    Ogre::Animation* stand = skeleton->createAnimation("c_Stand", 1.f);
    Ogre::NodeAnimationTrack* track = stand->createNodeTrack(0, skeleton->getBone(0));
    track->createNodeKeyFrame(0.f);
    track->createNodeKeyFrame(1.f);
    // Built in place, so marked loaded: the engine frees the bones and animations only of a loaded skeleton.
    skeleton->load();
    return skeleton;
}

Ogre::Entity* IkFixture::MakeEntity(const std::string& name, const std::vector<BoneSpec>& bones)
{
    MakeSkeleton(name + ".skeleton", bones);
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name + ".mesh", Ogre::RGN_DEFAULT);
    // Three positions of three floats, 12 bytes each, form a small triangle in the xy plane.
    auto* data = new Ogre::VertexData();
    mesh->sharedVertexData = data;
    data->vertexCount = 3;
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    const float vertices[9] = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
    // The buffer holds 12 bytes times 3 vertices, exactly the nine floats written with discard.
    auto vbuf = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    vbuf->writeData(0, vbuf->getSizeInBytes(), vertices, true);
    data->vertexBufferBinding->setBinding(0, vbuf);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = true;
    // A hand-built mesh has no computed bounds; the box from -1 to 1 with radius 2 encloses the
    // triangle.
    mesh->_setBounds(Ogre::AxisAlignedBox(-1, -1, -1, 1, 1, 1));
    mesh->_setBoundingSphereRadius(2);
    mesh->setSkeletonName(name + ".skeleton");
    // Every vertex has weight 1 on bone 0, so the whole mesh follows the first bone; the
    // assignments are compiled before load.
    for (unsigned v = 0; v < 3; ++v)
        mesh->addBoneAssignment({v, 0, 1.f});
    mesh->_compileBoneAssignments();
    mesh->load();
    // The entity takes the given name and its node takes that name plus "Node"; tests reach the
    // node via getParentSceneNode.
    Ogre::Entity* entity = scene->createEntity(name, name + ".mesh");
    scene->getRootSceneNode()->createChildSceneNode(name + "Node")->attachObject(entity);
    return entity;
}

std::vector<BoneSpec> IkFixture::Limb()
{
    // "upper" sits on "root" with a zero offset, then "middle" is 1 along x and "end" 2, giving a
    // reach of 2 from upper.
    return {{"root", "", Ogre::Vector3::ZERO},
            {"upper", "root", Ogre::Vector3::ZERO},
            {"middle", "upper", Ogre::Vector3(1, 0, 0)},
            {"end", "middle", Ogre::Vector3(1, 0, 0)}};
}

std::vector<BoneSpec> IkFixture::Line()
{
    // "b1" sits on "root"; "b2", "b3" and "tip" follow at 1, 2 and 3 along x.
    return {{"root", "", Ogre::Vector3::ZERO},
            {"b1", "root", Ogre::Vector3::ZERO},
            {"b2", "b1", Ogre::Vector3(1, 0, 0)},
            {"b3", "b2", Ogre::Vector3(1, 0, 0)},
            {"tip", "b3", Ogre::Vector3(1, 0, 0)}};
}

bool Finite(const Ogre::Quaternion& q)
{
    // Any NaN or infinity in the four components, such as from degenerate solver math, makes this
    // false.
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
} // namespace iktest
