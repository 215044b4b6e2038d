/*
 * Checks the joint view of a skeleton. For each bone it expects a joint scene node under the scene
 * root holding a sphere entity and an axes entity, one manual object for the bone lines, and one
 * bone path per leaf. The fixture's Fork gives a branching skeleton, and Objects and Nodes count
 * what the scene holds so that destroying the view can be shown to remove all it added. The tests
 * call frameRenderingQueued directly as the update step: joints then follow the bones, lines are
 * rebuilt and visibility is applied.
 */
#include "presentation/ik/JointSkeleton.h"

#include "presentation/ik/BonePath.h"
#include "presentation/ik/BoneSpace.h"
#include "presentation/ik/tests/IkFixture.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreHardwareBuffer.h>
#include <OGRE/OgreHardwareVertexBuffer.h>
#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>

#include <iterator>
#include <utility>

namespace
{
class JointSkeletonTest : public iktest::IkFixture
{
protected:
    /// A fork: "root" with the leaf "left" and the chain "right" - "right_tip".
    Ogre::Entity* Fork()
    {
        // Two leaves, "left" straight under root and "right_tip" one below "right", so the view
        // must find two paths of different lengths.
        return MakeEntity("fork", {{"root", "", Ogre::Vector3::ZERO},
                                   {"left", "root", Ogre::Vector3(-1, 1, 0)},
                                   {"right", "root", Ogre::Vector3(1, 1, 0)},
                                   {"right_tip", "right", Ogre::Vector3(0, 1, 0)}});
    }
    // Counts by the movable object type name the scene manager registers, such as "Entity" or
    // "ManualObject".
    size_t Objects(const char* type) { return scene->getMovableObjects(type).size(); }
    size_t Nodes() { return scene->getRootSceneNode()->numChildren(); }
};

TEST_F(JointSkeletonTest, BuildsAJointPerBoneAndAPathPerLeafAndRemovesThemAll)
{
    Ogre::Entity* entity = Fork();
    // Taken before any view exists, so the later counts measure only what views add and leave
    // behind.
    const size_t entitiesBefore = Objects("Entity"), nodesBefore = Nodes();
    {
        // Every name the view makes ends in its instance id, so two views of one skeleton do not
        // clash.
        Ossel::JointSkeleton view(scene, entity->getParentSceneNode(), entity->getSkeleton());
        const std::string& id = view.InstanceId();
        EXPECT_EQ(view.LineObjectName(), "fork.skeleton_Joint_ManualObject_" + id);
        EXPECT_TRUE(scene->hasManualObject(view.LineObjectName()));
        EXPECT_TRUE(scene->hasSceneNode("fork.skeleton_Joint_SceneNode_" + id));
        EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("fork.skeleton_Sphere_Joint_Material"));
        for (const char* bone : {"root", "left", "right", "right_tip"})
        {
            EXPECT_TRUE(scene->hasEntity(std::string(bone) + "_Joint_Sphere_" + id)) << bone;
            EXPECT_TRUE(scene->hasEntity(std::string(bone) + "_Joint_Axes_" + id)) << bone;
            Ogre::SceneNode* joint = scene->getSceneNode(std::string(bone) + "_Joint_SceneNode_" + id);
            EXPECT_EQ(joint->getParentSceneNode(), scene->getRootSceneNode());
            // Joint parts are scaled down: spheres to 0.0001 and axes to 0.003 on each axis.
            EXPECT_EQ(static_cast<Ogre::SceneNode*>(joint->getChild(view.SphereName(bone)))->getScale(),
                      Ogre::Vector3(0.0001f, 0.0001f, 0.0001f));
            EXPECT_EQ(static_cast<Ogre::SceneNode*>(joint->getChild(view.AxesName(bone)))->getScale(),
                      Ogre::Vector3(0.003f, 0.003f, 0.003f));
        }
        // 8 is four bones times one sphere and one axes entity each.
        EXPECT_EQ(Objects("Entity"), entitiesBefore + 8);
        // One path per leaf, leaf first, up to the root.
        ASSERT_EQ(view.Paths().size(), 2u);
        // Paths come in the order of their leaves, each from the leaf up to the root: left-root is
        // 2 bones, right_tip-right-root is 3.
        EXPECT_EQ(view.Paths()[0]->Leaf()->getName(), "left");
        EXPECT_EQ(view.Paths()[0]->Bones().size(), 2u);
        EXPECT_EQ(view.Paths()[1]->Leaf()->getName(), "right_tip");
        ASSERT_EQ(view.Paths()[1]->Bones().size(), 3u);
        EXPECT_EQ(view.Paths()[1]->Bones().back()->getName(), "root");

        // A second view of the same skeleton gets the next id and shares the material.
        Ossel::JointSkeleton second(scene, entity->getParentSceneNode(), entity->getSkeleton());
        // Ids are decimal strings, and the second view's is one more than the first's.
        EXPECT_EQ(std::stoi(second.InstanceId()), std::stoi(id) + 1);
    }
    // Both views are gone here: entities are back to their count, no manual object is left and the
    // root's children match.
    EXPECT_EQ(Objects("Entity"), entitiesBefore);
    EXPECT_EQ(Objects("ManualObject"), 0u);
    EXPECT_EQ(Nodes(), nodesBefore);
}

TEST_F(JointSkeletonTest, JointsFollowTheirBonesAndHideWithTheView)
{
    Ogre::Entity* entity = Fork();
    Ogre::SceneNode* node = entity->getParentSceneNode();
    // Moving the node to (2, 0, -1) and rolling it 90 degrees means a joint is right only if it
    // includes the node's transform.
    node->setPosition(2, 0, -1);
    node->roll(Ogre::Degree(90));
    Ossel::JointSkeleton view(scene, node, entity->getSkeleton());
    Ogre::Bone* tip = entity->getSkeleton()->getBone("right_tip");
    // Rolling "right" by 30 degrees moves "right_tip"; the root's _update spreads derived
    // transforms before the view reads them.
    tip->getParent()->roll(Ogre::Degree(30));
    entity->getSkeleton()->getBone("root")->_update(true, true);

    // An empty event is enough to trigger the view's per-frame update without rendering.
    view.frameRenderingQueued(Ogre::FrameEvent());
    Ogre::SceneNode* joint = scene->getSceneNode(view.JointNodeName("right_tip"));
    EXPECT_TRUE(joint->getPosition().positionEquals(Ossel::BoneWorldPosition(node, tip), 1e-5f));
    EXPECT_TRUE(joint->getOrientation().equals(Ossel::BoneFrameOrientation(node, tip), Ogre::Degree(0.01f)));
    // Three bone lines: left-root, right_tip-right, right-root; white at the bone, blue at its parent.
    ASSERT_EQ(view.Lines()->getSections().size(), 1u);
    // 6 vertices are three lines of two ends, all in one section.
    EXPECT_EQ(view.Lines()->getSections()[0]->getRenderOperation()->vertexData->vertexCount, 6u);
    EXPECT_EQ(view.Lines()->getSections()[0]->getMaterialName(), "BaseWhiteNoLighting");

    view.SetVisible(false);
    view.frameRenderingQueued(Ogre::FrameEvent());
    // Hiding empties the line object and hides the joint entities, after the next update.
    EXPECT_EQ(view.Lines()->getSections().size(), 0u);
    EXPECT_FALSE(static_cast<Ogre::SceneNode*>(joint->getChild(view.SphereName("right_tip")))
                     ->getAttachedObject(0)
                     ->isVisible());

    view.SetVisible(true);
    view.frameRenderingQueued(Ogre::FrameEvent());
    // Showing again rebuilds the lines and makes the joint entities visible.
    EXPECT_EQ(view.Lines()->getSections().size(), 1u);
    EXPECT_TRUE(
        static_cast<Ogre::SceneNode*>(joint->getChild(view.AxesName("right_tip")))->getAttachedObject(0)->isVisible());
}

TEST_F(JointSkeletonTest, ASkeletonOfOneBoneHasOneJointAndNoLine)
{
    // A lone bone has no parent to draw to, so it gets a joint and a one-bone path but the line
    // object has no section.
    Ogre::Entity* entity = MakeEntity("single", {{"only", "", Ogre::Vector3::ZERO}});
    Ossel::JointSkeleton view(scene, entity->getParentSceneNode(), entity->getSkeleton());
    ASSERT_EQ(view.Paths().size(), 1u);
    EXPECT_EQ(view.Paths()[0]->Bones().size(), 1u);
    view.frameRenderingQueued(Ogre::FrameEvent());
    EXPECT_TRUE(scene->hasSceneNode(view.JointNodeName("only")));
    EXPECT_EQ(view.Lines()->getSections().size(), 0u);
}
TEST_F(JointSkeletonTest, EachBoneLineRunsWhiteFromTheBoneToBlueAtItsParent)
{
    Ogre::Entity* entity = Fork();
    Ossel::JointSkeleton view(scene, entity->getParentSceneNode(), entity->getSkeleton());
    view.frameRenderingQueued(Ogre::FrameEvent());
    ASSERT_EQ(view.Lines()->getSections().size(), 1u);
    Ogre::ManualObject::ManualObjectSection* section = view.Lines()->getSections()[0];
    EXPECT_EQ(section->getMaterialName(), "BaseWhiteNoLighting");
    const Ogre::RenderOperation* op = section->getRenderOperation();
    EXPECT_EQ(op->operationType, Ogre::RenderOperation::OT_LINE_LIST);
    const Ogre::VertexData* vertices = op->vertexData;
    const Ogre::VertexElement* position = vertices->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* colour = vertices->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(colour, nullptr);
    // Position and colour must share one buffer for the single lock below to read both.
    ASSERT_EQ(position->getSource(), colour->getSource());
    Ogre::HardwareVertexBufferSharedPtr buffer = vertices->vertexBufferBinding->getBuffer(position->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // Vertex i starts i times the vertex size bytes into the locked data.
    auto vertex = [&](std::size_t i) { return static_cast<char*>(lock.pData) + i * buffer->getVertexSize(); };
    auto point = [&](std::size_t i)
    {
        float* p = nullptr;
        position->baseVertexPointerToElement(vertex(i), &p);
        return Ogre::Vector3(p[0], p[1], p[2]);
    };
    auto packed = [&](std::size_t i)
    {
        Ogre::uint32* c = nullptr;
        colour->baseVertexPointerToElement(vertex(i), &c);
        return *c;
    };
    // Expected colours are packed in the buffer's own colour format, since the byte order depends
    // on that type.
    const Ogre::uint32 white = Ogre::VertexElement::convertColourValue(Ogre::ColourValue::White, colour->getType());
    const Ogre::uint32 blue = Ogre::VertexElement::convertColourValue(Ogre::ColourValue::Blue, colour->getType());
    // The fork's three bone lines, leaf paths in order: left - root, right_tip - right, right - root.
    const std::pair<const char*, const char*> lines[] = {{"left", "root"}, {"right_tip", "right"}, {"right", "root"}};
    // Two vertices per bone line, 2 times 3 = 6.
    ASSERT_EQ(vertices->vertexCount, 2 * std::size(lines));
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    for (std::size_t i = 0; i < std::size(lines); ++i)
    {
        SCOPED_TRACE(lines[i].first);
        const Ogre::SceneNode* node = entity->getParentSceneNode();
        // Each even vertex is a bone, white; the odd vertex after it is that bone's parent, blue.
        EXPECT_TRUE(
            point(2 * i).positionEquals(Ossel::BoneWorldPosition(node, skeleton->getBone(lines[i].first)), 1e-5f));
        EXPECT_TRUE(
            point(2 * i + 1).positionEquals(Ossel::BoneWorldPosition(node, skeleton->getBone(lines[i].second)), 1e-5f));
        EXPECT_EQ(packed(2 * i), white);
        EXPECT_EQ(packed(2 * i + 1), blue);
    }
}

} // namespace
