/*
 * Builds test meshes in Ogre by hand. FillBox writes eight interleaved position and normal
 * vertices into the mesh's shared vertex data, adds one submesh of 36 indices, and sets the
 * bounds. MakeBox wraps FillBox for a plain mesh. MakeSkeletalBox first creates a one-bone
 * skeleton with a two-keyframe animation for each spec, then fills the box, binds all eight
 * vertices to that bone with full weight and compiles the assignments before loading.
 */
#include "presentation/tests/TestSkeletalMesh.h"

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreKeyFrame.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSkeleton.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreSubMesh.h>

namespace hltest
{
namespace
{
void FillBox(Ogre::Mesh& mesh, float edge)
{
    // h is half the edge, so the box spans -h..h on x and z and 0..edge on y; for edge 2 that is
    // -1..1 and 0..2.
    const float h = edge / 2.f;
    const float corners[8][3] = {{-h, 0, -h}, {h, 0, -h}, {h, edge, -h}, {-h, edge, -h},
                                 {-h, 0, h},  {h, 0, h},  {h, edge, h},  {-h, edge, h}};
    // Twelve triangles, two for each of the six faces, at three indices each gives 36 indices into
    // the eight corners.
    const Ogre::uint16 faces[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                                    1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4};
    auto* data = new Ogre::VertexData();
    // The mesh points at this vertex data through sharedVertexData, and the submesh below uses it
    // as shared data.
    mesh.sharedVertexData = data;
    data->vertexCount = 8;
    // Position at offset 0 and normal at offset 12 (three 4-byte floats), which is the 24-byte
    // vertex size passed to createVertexBuffer.
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    data->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    std::vector<float> vertices;
    for (const auto& c : corners)
    {
        vertices.insert(vertices.end(), {c[0], c[1], c[2]});
        // The normal points from the box centre (0, h, 0) to the corner; for edge 1, the corner
        // (0.5, 0, 0.5) gets (0.5, -0.5, 0.5) normalised, about (0.577, -0.577, 0.577).
        Ogre::Vector3 n = Ogre::Vector3(c[0], c[1] - h, c[2]).normalisedCopy();
        vertices.insert(vertices.end(), {n.x, n.y, n.z});
    }
    auto& buffers = Ogre::HardwareBufferManager::getSingleton();
    auto vbuf = buffers.createVertexBuffer(24, 8, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    // Writes the whole buffer, 8 × 24 = 192 bytes, which is exactly the 48 floats gathered above.
    vbuf->writeData(0, vbuf->getSizeInBytes(), vertices.data(), true);
    data->vertexBufferBinding->setBinding(0, vbuf);

    Ogre::SubMesh* sub = mesh.createSubMesh();
    sub->useSharedVertices = true;
    sub->setMaterialName("BaseWhite");
    auto ibuf =
        buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, 36, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    ibuf->writeData(0, ibuf->getSizeInBytes(), faces, true);
    sub->indexData->indexBuffer = ibuf;
    sub->indexData->indexCount = 36;
    sub->indexData->indexStart = 0;
    // A manually built mesh has no computed bounds, so they are set here to the box's extent.
    mesh._setBounds(Ogre::AxisAlignedBox(-h, 0, -h, h, edge, h));
    mesh._setBoundingSphereRadius(edge);
}
} // namespace

Ogre::MeshPtr MakeBox(const std::string& meshName, float edge)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(meshName, Ogre::RGN_DEFAULT);
    FillBox(*mesh, edge);
    mesh->load();
    return mesh;
}

Ogre::MeshPtr MakeSkeletalBox(const std::string& meshName, const std::string& skeletonName,
                              const std::vector<AnimationSpec>& animations, float edge)
{
    // The final true creates the skeleton as a manual resource, so it is not loaded from a file.
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(skeletonName, Ogre::RGN_DEFAULT, true);
    Ogre::Bone* bone = skeleton->createBone("root", 0);
    // The binding pose is fixed while the bone is still at its start, before any animation exists.
    skeleton->setBindingPose();
    for (const auto& [name, length] : animations)
    {
        Ogre::Animation* animation = skeleton->createAnimation(name, length);
        // Track handle 0 drives the single bone.
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, bone);
        track->createNodeKeyFrame(0.f)->setTranslate(Ogre::Vector3::ZERO);
        // The bone rises 0.1 over the animation, so a playing state moves visibly; with length 2
        // it sits at y 0.05 after one second.
        track->createNodeKeyFrame(length)->setTranslate(Ogre::Vector3(0, 0.1f, 0));
    }

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(meshName, Ogre::RGN_DEFAULT);
    FillBox(*mesh, edge);
    mesh->setSkeletonName(skeletonName);
    // All eight vertices follow bone 0 with weight 1, so the whole box moves with the bone.
    for (unsigned v = 0; v < 8; ++v)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = v;
        assignment.boneIndex = 0;
        assignment.weight = 1.f;
        mesh->addBoneAssignment(assignment);
    }
    // Turns the assignments into per-vertex blend data before load builds the mesh.
    mesh->_compileBoneAssignments();
    mesh->load();
    return mesh;
}
} // namespace hltest
