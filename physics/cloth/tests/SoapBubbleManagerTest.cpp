#include "physics/cloth/SoapBubbleManager.h"

#include "physics/cloth/MyCloth.h"
#include "physics/layer/PxScene.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "testsupport/BuildOutputs.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <OgreHardwareBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace physicstest
{
namespace
{
// An octahedron of radius 20 (0.3 once scaled) whose top point is repeated for a texture seam, as OBJ
// exporters do: a closed surface only after the weld.
void WriteOctahedron(const std::filesystem::path& file)
{
    std::ofstream out(file);
    out << "v 0 20 0\nv 20 0 0\nv 0 0 20\nv -20 0 0\nv 0 0 -20\nv 0 -20 0\nv 0 20 0\n"
           "vt 0 0\nvt 0.25 0.5\nvt 0.5 0.5\nvt 0.75 0.5\nvt 1 0.5\nvt 0.5 1\nvt 1 0\n"
           "f 1/1 3/3 2/2\nf 1/1 4/4 3/3\nf 1/1 5/5 4/4\nf 7/7 2/2 5/5\n"
           "f 6/6 2/2 3/3\nf 6/6 3/3 4/4\nf 6/6 4/4 5/5\nf 6/6 5/5 2/2\n";
}

class SoapBubbleManagerTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        folder = std::filesystem::temp_directory_path() / ("hl-bubbles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteOctahedron(folder / "bubble.obj");
        Make((folder / "bubble.obj").string());
    }
    void TearDown() override
    {
        SoapBubbleManager::Unlink(physics->Links());
        bubbles.reset();
        PhysicsSceneFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    void Make(const std::string& obj)
    {
        bubbles.reset();
        bubbles = std::make_unique<SoapBubbleManager>([this] { return physics->GetNxOgreScene(); }, obj,
                                                      (folder / "none.bmp").string());
        bubbles->LinkTo(physics->Links());
    }
    MyCloth& Newest() const { return *bubbles->GetNewest()->GetSoftBody(); }
    int SoftBodies() const { return physics->GetNxOgreScene()->bulletWorld().getSoftBodyArray().size(); }

    std::filesystem::path folder;
    std::unique_ptr<SoapBubbleManager> bubbles;
};

TEST_F(SoapBubbleManagerTest, FirstBubbleIsTheStiffOneAndGrowingOnlyInflatesSoftBubbles)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 19.92f);
    bubbles->Grow(false);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 19.92f);
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 3.2f);
    bubbles->Grow(false);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 8.0f);
    bubbles->Grow(false);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 8.0f);
    bubbles->Grow(true);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 16.0f);
    // The frame listener grows the newest bubble on a release, even without a grab.
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    Send(WM_LBUTTONUP, 0, 10, 10);
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 8.0f);
}

TEST_F(SoapBubbleManagerTest, ADoubleClickWithABubbleSetsItGoing)
{
    Send(WM_LBUTTONDBLCLK, 0, 10, 10); // no bubble, no body: the listener does not hear it
    EXPECT_FALSE(physics->IsThrown());
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    physics->SetCurrentBody(bubbles->GetNewest()->GetSoftBody());
    Send(WM_LBUTTONDBLCLK, 0, 10, 10);
    EXPECT_TRUE(physics->IsThrown());
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 19.92f);
    physics->SetCurrentBody(nullptr); // the bubbles go before the world
}

TEST_F(SoapBubbleManagerTest, WeldedMeshMakesOneClosedPressureBody)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    EXPECT_EQ(Newest().GetVertexCount(), 6); // the repeated top point joined
    EXPECT_EQ(Newest().GetTriangleCount(), 8);
    EXPECT_EQ(Newest().GetKind(), kBodyCloth);
    EXPECT_EQ(SoftBodies(), 1);
}

TEST_F(SoapBubbleManagerTest, FourthBubbleExistsWithoutANode)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(bubbles->CreateBubble(sceneManager), nullptr) << i;
    EXPECT_EQ(bubbles->CreateBubble(sceneManager), nullptr);
    EXPECT_EQ(bubbles->GetCount(), 4);
    EXPECT_EQ(SoftBodies(), 4);
}

TEST_F(SoapBubbleManagerTest, BlowsCountOnceUpToTheTenthWhichPushesAndTwiceAfterwards)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14};
    for (int call = 1; call <= 12; ++call)
    {
        SCOPED_TRACE(call);
        Newest().SetVertexVelocity(0, Real3());
        bubbles->Blow();
        EXPECT_EQ(bubbles->GetBlowCount(), expected[call - 1]);
        const Real3 v = Newest().GetVertexVelocity(0);
        EXPECT_EQ(v == Real3(10, 50, 10), call >= 10);
    }
    // A new bubble starts counting again.
    bubbles->CreateBubble(sceneManager);
    EXPECT_EQ(bubbles->GetBlowCount(), 0);
}

TEST_F(SoapBubbleManagerTest, BubbleRisesAfterTheTenthBlow)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    for (int i = 0; i < 9; ++i)
        bubbles->Blow();
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    const float before = Newest().GetCentre().y;
    bubbles->Blow();
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_GT(Newest().GetCentre().y, before + 0.05f);
    // The node follows the bubble's anchor.
    bubbles->UpdateAll();
    const Real3 anchor = Newest().GetAnchorPosition();
    EXPECT_EQ(bubbles->GetNewest()->GetNode()->getPosition(), Ogre::Vector3(anchor.x, anchor.y, anchor.z));
}

TEST_F(SoapBubbleManagerTest, ABlownBubbleStaysInsideTheView)
{
    // Blown up and sideways forty times, as the pet blows a game's bubble, it is drawn whole inside what the
    // camera shows, where the pet can follow it.
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->SetFloor(-0.9f);
    physics->SetCurrentBody(&Newest());
    const Ogre::Matrix4 toScreen = camera->getProjectionMatrix() * camera->getViewMatrix();
    float worst = -1.0f;
    for (int blow = 0; blow < 40; ++blow)
    {
        bubbles->Blow();
        for (int frame = 0; frame < 8; ++frame)
        {
            Frame(1.0f / 30.0f);
            for (const MyCloth::RenderVertex& v : Newest().GetRenderVertices())
            {
                const Ogre::Vector3 ndc = toScreen * Ogre::Vector3(v.position[0], v.position[1], v.position[2]);
                worst = std::max({worst, std::fabs(ndc.x), std::fabs(ndc.y)});
            }
        }
    }
    physics->SetCurrentBody(nullptr);
    EXPECT_LT(worst, 1.0f) << "the bubble went past the window's edge";
}

TEST_F(SoapBubbleManagerTest, BubbleRestsOnTheFloor)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->SetFloor(-0.9f);
    for (int frame = 0; frame < 400; ++frame)
        Frame(1.0f / 30.0f);
    const MyCloth& cloth = Newest();
    EXPECT_GE(cloth.GetCentre().y, -0.9f);
    EXPECT_LT(cloth.GetCentre().y, 0.0f);
}

TEST_F(SoapBubbleManagerTest, TheContentsBubbleStaysWholeBesideThePet)
{
    const std::filesystem::path obj = std::filesystem::path(std::getenv("HL_DIST_DIR")) / "Content/pupfold/bubble.obj";
    if (!HasContent() || !std::filesystem::exists(obj))
        HL_SKIP_UNBUILT() << "the sample content is not built";
    Make(obj.string());
    physics->SetProxyActive(true);
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->SetFloor(-0.9f);
    const MyCloth& cloth = Newest();
    EXPECT_GT(cloth.GetVertexCount(), 100);
    for (int frame = 0; frame < 300; ++frame)
        Frame(1.0f / 30.0f);
    const Real3 c = cloth.GetCentre();
    EXPECT_LT(std::abs(c.x) + std::abs(c.z), 3.0f);
    // Resting on the floor, still round enough to stand above it.
    EXPECT_GT(c.y, -0.85f);
    EXPECT_LT(c.y, 1.0f);
}

// The content's film has some hundred and fifty points: a push at one of them alone left the bubble lying on the
// floor under the game's light gravity, however often the pet blew. From the tenth blow on it flies up.
TEST_F(SoapBubbleManagerTest, TheContentsBubbleFliesUpOnceBlownFromTheFloor)
{
    const std::filesystem::path obj = std::filesystem::path(std::getenv("HL_DIST_DIR")) / "Content/pupfold/bubble.obj";
    if (!HasContent() || !std::filesystem::exists(obj))
        HL_SKIP_UNBUILT() << "the sample content is not built";
    Make(obj.string());
    physics->GetNxOgreScene()->setGravity(Real3(0, -1, 0)); // the game's table
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->SetFloor(-0.9f);
    for (int frame = 0; frame < 120; ++frame)
        Frame(1.0f / 30.0f);
    const float resting = Newest().GetCentre().y;
    float highest = resting;
    // Blown about twice a second, as a pet at the bubble blows it.
    for (int blow = 1; blow <= 14; ++blow)
    {
        bubbles->Blow();
        for (int frame = 0; frame < 15; ++frame)
        {
            Frame(1.0f / 30.0f);
            highest = std::max(highest, Newest().GetCentre().y);
        }
        if (blow == 9)
            EXPECT_LT(highest, resting + 0.1f) << "blown before the tenth blow";
    }
    EXPECT_GT(highest, resting + 1.0f);
}

TEST_F(SoapBubbleManagerTest, DrawnSurfaceSitsAtTheNodeWhichFollowsTheAnchor)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->UpdateAll();
    Ogre::ManualObject* object = bubbles->GetNewest()->GetManualObject();
    ASSERT_EQ(object->getSections().size(), 1u);
    EXPECT_EQ(object->getSections()[0]->getRenderOperation()->vertexData->vertexCount, 6u);
    EXPECT_EQ(object->getSections()[0]->getRenderOperation()->indexData->indexCount, 24u);
    EXPECT_EQ(object->getName(), "Manual_0");
    // Vertex 0 is the anchor: drawn at the node's origin, so the surface shows where the cloth is.
    const Ogre::AxisAlignedBox box = object->getBoundingBox();
    const Real3 anchor = Newest().GetAnchorPosition();
    const Real3 centre = Newest().GetCentre();
    const Ogre::Vector3 drawnCentre = bubbles->GetNewest()->GetNode()->getPosition() + box.getCenter();
    EXPECT_LT(drawnCentre.distance(Ogre::Vector3(centre.x, centre.y, centre.z)), 1e-3f);
    EXPECT_FALSE(anchor == centre);
}

// The film is drawn with the material "NVidia"; each drawn point carries the texture coordinate its OBJ point had
// (a seam's copy welded onto the first keeps the first one's).
TEST_F(SoapBubbleManagerTest, TheFilmIsDrawnWithItsMaterialAndEachPointsTextureCoordinate)
{
    Ogre::MaterialManager::getSingleton().create("NVidia", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->UpdateAll();
    Ogre::ManualObject* object = bubbles->GetNewest()->GetManualObject();
    ASSERT_EQ(object->getSections().size(), 1u);
    Ogre::ManualObject::ManualObjectSection* section = object->getSections()[0];
    EXPECT_EQ(section->getMaterialName(), "NVidia");

    // Each drawn point is told by its direction from the middle: the OBJ's corners, stood up a quarter turn about
    // x as the manager makes its bubbles, with the coordinates of their "vt" lines (the seam's copy of the top,
    // welded onto it, keeps the first's).
    const Ogre::Quaternion stood(Ogre::Degree(90), Ogre::Vector3::UNIT_X);
    struct Corner
    {
        Ogre::Vector3 direction;
        float u, v;
    };
    const Corner corners[] = {{stood * Ogre::Vector3::UNIT_Y, 0, 0},
                              {stood * Ogre::Vector3::UNIT_X, 0.25f, 0.5f},
                              {stood * Ogre::Vector3::UNIT_Z, 0.5f, 0.5f},
                              {stood * Ogre::Vector3::NEGATIVE_UNIT_X, 0.75f, 0.5f},
                              {stood * Ogre::Vector3::NEGATIVE_UNIT_Z, 1, 0.5f},
                              {stood * Ogre::Vector3::NEGATIVE_UNIT_Y, 0.5f, 1}};
    const Ogre::VertexData* vertices = section->getRenderOperation()->vertexData;
    const Ogre::VertexElement* position = vertices->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* uv = vertices->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(uv, nullptr);
    ASSERT_EQ(position->getSource(), uv->getSource());
    ASSERT_EQ(vertices->vertexCount, 6u);
    Ogre::HardwareVertexBufferSharedPtr buffer = vertices->vertexBufferBinding->getBuffer(uv->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    auto vertex = [&](std::size_t i) { return static_cast<char*>(lock.pData) + i * buffer->getVertexSize(); };
    Ogre::Vector3 middle = Ogre::Vector3::ZERO;
    for (std::size_t i = 0; i < 6; ++i)
    {
        float* p = nullptr;
        position->baseVertexPointerToElement(vertex(i), &p);
        middle += Ogre::Vector3(p[0], p[1], p[2]) / 6.0f;
    }
    int found = 0;
    for (std::size_t i = 0; i < 6; ++i)
    {
        float *p = nullptr, *t = nullptr;
        position->baseVertexPointerToElement(vertex(i), &p);
        uv->baseVertexPointerToElement(vertex(i), &t);
        const Ogre::Vector3 direction = (Ogre::Vector3(p[0], p[1], p[2]) - middle).normalisedCopy();
        for (const Corner& c : corners)
            if (direction.dotProduct(c.direction) > 0.9f)
            {
                ++found;
                EXPECT_FLOAT_EQ(t[0], c.u) << "point " << i;
                EXPECT_FLOAT_EQ(t[1], c.v) << "point " << i;
            }
    }
    EXPECT_EQ(found, 6);
}

// The film's look is taken by its facing: every drawn point has a unit normal, and all of them point the same
// way through the surface (all out of the bubble or all into it), also once the bubble has moved and dented.
TEST_F(SoapBubbleManagerTest, EveryDrawnPointFacesOutOfTheBubbleTheSameWay)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    bubbles->SetFloor(-0.9f);
    for (int frame = 0; frame < 60; ++frame)
        Frame(1.0f / 30.0f);
    bubbles->UpdateAll();
    const MyCloth& cloth = Newest();
    const Real3 c = cloth.GetCentre();
    int outward = 0, inward = 0;
    for (const MyCloth::RenderVertex& v : cloth.GetRenderVertices())
    {
        const Ogre::Vector3 n(v.normal[0], v.normal[1], v.normal[2]);
        EXPECT_NEAR(n.length(), 1.0f, 1e-3f);
        const Ogre::Vector3 out(v.position[0] - c.x, v.position[1] - c.y, v.position[2] - c.z);
        (n.dotProduct(out) > 0 ? outward : inward) += 1;
    }
    EXPECT_TRUE(outward == 0 || inward == 0) << outward << " out, " << inward << " in";
}

TEST_F(SoapBubbleManagerTest, ClearReleasesEveryBubbleAndNamesKeepCounting)
{
    bubbles->CreateBubble(sceneManager);
    bubbles->CreateBubble(sceneManager);
    bubbles->SetAllVisible(false);
    EXPECT_FALSE(bubbles->GetNewest()->GetManualObject()->isVisible());
    const std::size_t nodes = sceneManager->getRootSceneNode()->numChildren();
    bubbles->Clear();
    EXPECT_EQ(bubbles->GetCount(), 0);
    EXPECT_EQ(SoftBodies(), 0);
    EXPECT_FALSE(sceneManager->hasManualObject("Manual_0"));
    EXPECT_FALSE(sceneManager->hasManualObject("Manual_1"));
    EXPECT_EQ(sceneManager->getRootSceneNode()->numChildren(), nodes - 2);
    bubbles->CreateBubble(sceneManager);
    EXPECT_TRUE(sceneManager->hasManualObject("Manual_2"));
    EXPECT_FLOAT_EQ(Newest().GetPressure(), 19.92f); // the only bubble again
}

TEST_F(SoapBubbleManagerTest, MissingOrEmptyMeshMakesNoBubbleAndTheListStaysUsable)
{
    std::ofstream(folder / "empty.obj") << "# nothing\n";
    for (const std::string obj : {(folder / "missing.obj").string(), (folder / "empty.obj").string()})
    {
        SCOPED_TRACE(obj);
        Make(obj);
        EXPECT_EQ(bubbles->CreateBubble(sceneManager), nullptr);
        EXPECT_EQ(bubbles->GetCount(), 0);
        EXPECT_EQ(bubbles->GetNewest(), nullptr);
        EXPECT_EQ(SoftBodies(), 0);
        bubbles->Blow();
        bubbles->Grow(true);
        bubbles->SetAllVisible(true);
        EXPECT_EQ(bubbles->UpdateAll(), 0);
        Frame();
    }
}

struct FloorCase
{
    float y;
    float expected;
};

void PrintTo(const FloorCase& c, std::ostream* os)
{
    *os << "y=" << c.y;
}

class SoapBubbleManagerFloorTest : public SoapBubbleManagerTest, public testing::WithParamInterface<FloorCase>
{
};

TEST_P(SoapBubbleManagerFloorTest, KeepAboveFloorLiftsOnlyLowNodes)
{
    ASSERT_NE(bubbles->CreateBubble(sceneManager), nullptr);
    SoapBubble* bubble = bubbles->GetNewest();
    bubble->GetNode()->setPosition(1.0f, GetParam().y, 2.0f);
    bubble->KeepAboveFloor();
    EXPECT_EQ(bubble->GetNode()->getPosition(), Ogre::Vector3(1.0f, GetParam().expected, 2.0f));
}

INSTANTIATE_TEST_SUITE_P(Heights, SoapBubbleManagerFloorTest,
                         testing::Values(FloorCase{0.1f, 0.201f}, FloorCase{0.3f, 0.3f}, FloorCase{-2.0f, 0.201f},
                                         FloorCase{0.201f, 0.201f}));
} // namespace
} // namespace physicstest
