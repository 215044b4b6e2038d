/*
 * Tests PhysicsScene against the fixture: the six walls, the floor and the hidden plane; a world
 * that fails to build; the body factory by kind and the replacing of bodies; parameters reaching
 * the world, the body and the listener, including missing, bad and extreme values; the reset pose;
 * dragging, including a zero-sized window and cursor clamping; and the once-a-second play-area
 * line under a manual clock.
 */
#include "bus/MessageIds.h"
#include "physics/NxAppCallback.h"
#include "physics/OGRE3DRenderSystem.h"
#include "physics/layer/PxScene.h"
#include "physics/layer/PxWorld.h"
#include "physics/tests/PhysicsSceneFixture.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "testsupport/BuildOutputs.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>

#include <cmath>
#include <map>
#include <ostream>

namespace physicstest
{
namespace
{
// index selects both GetWallActors() and Walls(). solid means collision is enabled. A null mesh
// skips the entity check.
struct BoundaryCase
{
    int index;
    const char* name;
    Real3 normal;
    float distance;
    bool solid;
    const char* mesh;
};

void PrintTo(const BoundaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhysicsSceneBoundaryTest : public PhysicsSceneFixture, public testing::WithParamInterface<BoundaryCase>
{
};

// The front shape of each wall is its plane.
TEST_P(PhysicsSceneBoundaryTest, WallPlaneNameAndCollision)
{
    const BoundaryCase& c = GetParam();
    ASSERT_EQ(physics->GetWallActors().size(), 6u);
    PxActor* wall = physics->GetWallActors()[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(wall->getName(), c.name);
    EXPECT_FALSE(wall->isDynamic());
    const PxShapeDesc& plane = wall->getShapes().front()->getDesc();
    EXPECT_EQ(plane.type, PxShapeType::Plane);
    EXPECT_EQ(plane.normal, c.normal);
    EXPECT_EQ(plane.distance, c.distance);
    // A wall that is not solid has NX_AF_DISABLE_COLLISION set.
    EXPECT_EQ(wall->readActorFlag(NX_AF_DISABLE_COLLISION), !c.solid);
    if (c.mesh)
    {
        const std::string entity = PhysicsScene::Walls()[static_cast<std::size_t>(c.index)].entity;
        ASSERT_TRUE(sceneManager->hasEntity(entity));
        EXPECT_EQ(sceneManager->getEntity(entity)->getMesh()->getName(), c.mesh);
    }
}

// Names are used as they stand. Only wall2 is open, and wall5 and wall6 have no entity to check.
INSTANTIATE_TEST_SUITE_P(Walls, PhysicsSceneBoundaryTest,
                         testing::Values(BoundaryCase{0, "wall", {-0.65f, 0, 1}, -2, true, "wallMesh"},
                                         BoundaryCase{1, "walll", {-0.65f, 0, -1}, -2, true, "wallMeshl"},
                                         BoundaryCase{2, "wall2", {-1, 0, 0}, 0, false, "wallMesh2"},
                                         BoundaryCase{3, "wall3", {1, 0, 0}, -20, true, "wallMesh3"},
                                         BoundaryCase{4, "wall5", {-1, 0, 1}, -3, true, nullptr},
                                         BoundaryCase{5, "wall6", {-1, 0, -1}, -3, true, nullptr}));

using PhysicsSceneTest = PhysicsSceneFixture;

TEST_F(PhysicsSceneTest, BuildsFloorFrontWallNodesAndTheHiddenTransparentPlane)
{
    // The floor's plane distance is the scene's constant here, before any table has been loaded.
    ASSERT_NE(physics->GetFloorActor(), nullptr);
    EXPECT_EQ(physics->GetFloorActor()->getShapes().front()->getDesc().distance, PhysicsScene::kFloorDistance);
    EXPECT_EQ(physics->GetFrontWallActor(), physics->GetWallActors()[PhysicsScene::kFrontWall]);
    EXPECT_TRUE(sceneManager->hasSceneNode("nxfrontwall"));
    EXPECT_TRUE(sceneManager->hasSceneNode("nxbackwall"));
    ASSERT_TRUE(sceneManager->hasEntity("TransparentEntity"));
    EXPECT_FALSE(sceneManager->getEntity("TransparentEntity")->isVisible());
    EXPECT_EQ(physics->GetNxOgreScene()->getName(), "DogPhyxScene");
    EXPECT_EQ(physics->GetProxyActors().size(), 15u);
    // A healthy start posts nothing to the main window.
    EXPECT_TRUE(posted.empty());
}

// makeWorld fails with an error text. The scene must post exactly the one message shown, put a
// console line naming NxCookingInterface on its own bus, and build nothing.
TEST_F(PhysicsSceneTest, WithoutAnEngineTheClientIsToldOnceAndNothingIsBuilt)
{
    CMessageSystem ownBus;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
    PhysicsLinks links;
    links.bus = &ownBus;
    links.parameters = &parameters;
    links.makeWorld = [](std::string* error)
    {
        *error = "no engine";
        return std::unique_ptr<PxWorld>();
    };
    links.postToMainWindow = [&messages](UINT m, WPARAM w, LPARAM l)
    {
        messages.emplace_back(m, w, l);
        return true;
    };
    // A scene manager of its own, so the fixture's TransparentEntity does not hide whether this
    // scene built one.
    Ogre::SceneManager* other = root->createSceneManager();
    PhysicsScene bare(links);
    bare.SetRoot(root);
    bare.SetSceneManager(other);
    bare.Initialize();
    bare.CreateFrameListener(&owner);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_tuple(UINT(3024), WPARAM(3), LPARAM(0)));
    ParamList line;
    ASSERT_TRUE(ownBus.FindMessage(Msg::ConsoleLine, line));
    EXPECT_EQ(line[0], "NxCookingInterface");
    EXPECT_EQ(bare.GetFrameListener(), nullptr);
    EXPECT_EQ(bare.GetNxOgreScene(), nullptr);
    EXPECT_FALSE(other->hasEntity("TransparentEntity"));
    // With no world, CreateBody returns null even for a kind that is made normally.
    EXPECT_EQ(bare.CreateBody(0, "toy", "ball"), nullptr);
    // ProcessMessage returns 1 for the null listener without touching it.
    EXPECT_EQ(NxOgreFrameListener::ProcessMessage(bare.GetFrameListener(), 1, WM_LBUTTONDOWN, 0, 0), 1);
}

// kind is what CreateBody is given and code is what the body reports. proxyActive, shape and
// position are what that kind must produce.
struct FactoryCase
{
    int kind;
    int code;
    bool proxyActive;
    PxShapeType shape;
    Real3 position;
};

void PrintTo(const FactoryCase& c, std::ostream* os)
{
    *os << "kind" << c.kind;
}

class PhysicsSceneFactoryTest : public PhysicsSceneFixture, public testing::WithParamInterface<FactoryCase>
{
};

TEST_P(PhysicsSceneFactoryTest, MakesTheBodyOfTheKind)
{
    const FactoryCase& c = GetParam();
    parameters.Load("ball");
    // Every kind is built from the ball's table.
    NxBody* body = physics->CreateBody(c.kind, "toy", "ball");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetKind(), c.code);
    EXPECT_EQ(physics->IsProxyActive(), c.proxyActive);
    PxActor* actor = body->GetBody()->getNxActor();
    EXPECT_EQ(actor->getShapes().front()->getType(), c.shape);
    EXPECT_EQ(actor->getName(), "toy");
    EXPECT_EQ(body->GetBody()->getGlobalPosition(), c.position);
    EXPECT_TRUE(physics->IsJustCreated());
    EXPECT_EQ(physics->GetObjectName(), "ball");
    EXPECT_EQ(physics->GetNodeName(), body->GetBody()->getSceneNode()->getName());
    const float scale = parameters.GetReal("BallScale");
    EXPECT_EQ(body->GetBody()->getSceneNode()->getScale(), Ogre::Vector3(scale, scale, scale));
    // The new actor and the first proxy part are flagged to report the start of a touch.
    EXPECT_EQ(physics->GetNxOgreScene()->getActorPairFlags(*actor, *physics->GetProxyActors().front()),
              unsigned(NX_NOTIFY_ON_START_TOUCH));
    // When the proxy is not active, every part must be parked.
    if (!c.proxyActive)
        for (PxActor* part : physics->GetProxyActors())
            EXPECT_EQ(part->getGlobalPosition(), PhysicsScene::kProxyParking);
    // Only the ball and flying-disk codes make IsNotBallOrDisk false.
    EXPECT_EQ(physics->IsNotBallOrDisk(), c.code != kBodyBall && c.code != kBodyFlyDisk);
}

// Kinds 0 and 1 are spheres at the origin and kinds 2 and 3 are boxes at (0.38, 0, -1.3). Only 1
// and 3 wake the proxy.
INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsSceneFactoryTest,
                         testing::Values(FactoryCase{0, 0, false, PxShapeType::Sphere, {0, 0, 0}},
                                         FactoryCase{1, 1, true, PxShapeType::Sphere, {0, 0, 0}},
                                         FactoryCase{2, 2, false, PxShapeType::Box, {0.38f, 0, -1.3f}},
                                         FactoryCase{3, 3, true, PxShapeType::Box, {0.38f, 0, -1.3f}}));

TEST_F(PhysicsSceneTest, UnknownKindsMakeNoBodyAndANewBodyReplacesTheOld)
{
    // With no body yet, IsNotBallOrDisk is true.
    EXPECT_TRUE(physics->IsNotBallOrDisk());
    parameters.Load("ball");
    // Kind 7 and the rope kind both give null. The actor count taken afterwards shows that neither
    // left an actor.
    EXPECT_EQ(physics->CreateBody(7, "toy", "ball"), nullptr);
    EXPECT_EQ(physics->CreateBody(kBodyRope, "toy", "rope"), nullptr);
    const std::size_t actors = physics->GetNxOgreScene()->getActors().size();
    physics->CreateBody(kBodyBall, "toy", "ball");
    // The second body replaces the first, so one body and one new actor remain.
    physics->CreateBody(kBodyCube, "toy", "ball");
    EXPECT_EQ(physics->GetRenderSystem()->getBodyCount(), 1u);
    EXPECT_EQ(physics->GetNxOgreScene()->getActors().size(), actors + 1);
    EXPECT_EQ(physics->GetCurrentBody()->GetKind(), kBodyCube);

    // Clearing the toy removes the body from the render system and resets the just-created flag.
    physics->ClearCurrentToy();
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
    EXPECT_EQ(physics->GetRenderSystem()->getBodyCount(), 0u);
    EXPECT_FALSE(physics->IsJustCreated());
}

/// A body of a kind the factory does not make (a rope, say), counting its own Destroy calls.
class CountingBody : public NxBody
{
public:
    // Once Destroy has been called, GetBody returns null, as a destroyed body would.
    OGRE3DBody* GetBody() override { return destroyed ? nullptr : &dummy; }
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
    // An empty body built with null arguments, returned only so that GetBody is not null before
    // Destroy.
    OGRE3DBody dummy{nullptr, nullptr, nullptr};
};

TEST_F(PhysicsSceneTest, AReplacedBodyIsDestroyedThroughItsOwnDestroy)
{
    CountingBody rope;
    rope.SetKind(kBodyRope);
    // Setting the scene's body passes it on to the frame listener as well.
    physics->SetCurrentBody(&rope);
    EXPECT_EQ(physics->GetFrameListener()->GetCurrentBody(), &rope);
    parameters.Load("ball");
    physics->CreateBody(kBodyBall, "toy", "ball");
    // The old body is destroyed by one call to its own Destroy.
    EXPECT_EQ(rope.destroyed, 1);
    EXPECT_EQ(physics->GetFrameListener()->GetCurrentBody(), nullptr) << "the listener forgets the old body";
}

TEST_F(PhysicsSceneTest, ParametersReachWorldBodyAndListener)
{
    parameters.Load("cube");
    NxBody* body = physics->CreateBody(kBodyCube, "toy", "cube");
    // The expected numbers are the cube table's values in the content.
    EXPECT_EQ(body->GetShape()->getBoxSize(), Real3(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(physics->GetNxOgreScene()->getGravity(), Real3(0, -9.8f, 0));
    EXPECT_FLOAT_EQ(physics->GetNxOgreScene()->getMaterialFromIndex(0).getRestitution(), 0.1f);
    EXPECT_EQ(physics->GetFloorActor()->getShapes().front()->getDesc().distance, -0.9f);
    EXPECT_EQ(physics->GetFrameListener()->GetResetPosition(), Real3(0.6f, -0.3f, -0.9f));
    EXPECT_FLOAT_EQ(physics->GetTimeScale(), 1.1f);
}

TEST_F(PhysicsSceneTest, AMissingTimeScaleKeepsTheLastARefusedOneTheFallbackAndAMissingFloorIsAtZero)
{
    // Each call swaps in a reader returning only the given entries, then loads and applies them.
    // Each table fully replaces the one before.
    auto table = [this](NxLuaData::Entries entries)
    {
        parameters = NxLuaData(
            [entries](const std::string&, NxLuaData::Entries& out)
            {
                out = entries;
                return true;
            });
        parameters.Load("ball");
        physics->ApplyParameters();
    };
    table({{{"TimeScale"}, {"2.5"}}});
    // An empty table keeps the last time scale, 2.5, and moves the floor to distance 0.
    table({});
    EXPECT_FLOAT_EQ(physics->GetTimeScale(), 2.5f) << "missing";
    EXPECT_EQ(physics->GetFloorActor()->getShapes().front()->getDesc().distance, 0.0f);
    for (const char* scale : {"0", "-1", "x"})
    {
        // 2.5 is set first each time, so reaching the default shows that the refused value was
        // replaced rather than kept from before.
        table({{{"TimeScale"}, {"2.5"}}});
        table({{{"TimeScale"}, {scale}}});
        EXPECT_FLOAT_EQ(physics->GetTimeScale(), PhysicsScene::kDefaultTimeScale) << scale;
    }
}

/// The ball's table with one entry replaced.
struct BadParameterCase
{
    // Table key whose values are replaced.
    const char* key;
    // The values put in its place; "ShapeSize" with two values tests a wrong count.
    std::vector<std::string> values;
};

void PrintTo(const BadParameterCase& c, std::ostream* os)
{
    *os << c.key << " =";
    for (const std::string& v : c.values)
        *os << " " << v;
}

class PhysicsSceneBadParameterTest : public PhysicsSceneFixture, public testing::WithParamInterface<BadParameterCase>
{
};

TEST_P(PhysicsSceneBadParameterTest, IsNamedOnTheConsoleAndTheBallPlaysWithTheFallback)
{
    const BadParameterCase& c = GetParam();
    const NxLuaData::TableReader content = ContentTables();
    // The real table is read and then only the matching entry is overwritten. entry[0][0] is the
    // key and entry[1] its values.
    parameters = NxLuaData(
        [content, c](const std::string& name, NxLuaData::Entries& out)
        {
            if (!content(name, out))
                return false;
            for (auto& entry : out)
                if (entry[0][0] == c.key)
                    entry[1] = c.values;
            return true;
        });
    NxBody* body = nullptr;
    ASSERT_NO_THROW(body = MakeToy("ball"));
    ASSERT_NE(body, nullptr);
    bool named = false;
    ParamList line;
    // Scans the whole queue, since other console lines may come before the one naming the key.
    for (int i = 0; i < bus.QueueLength(); ++i)
        named = named || (bus.GetMessageAt(i, line) == Msg::ConsoleLine &&
                          line[0].rfind(std::string("ball.") + c.key + " = ", 0) == 0);
    EXPECT_TRUE(named) << "no console line names ball." << c.key;

    // The floor is the table's (the fallback's is the same), the ball's look the table's or the fallback's.
    EXPECT_EQ(physics->GetFloorActor()->getShapes().front()->getDesc().distance, -0.9f);
    // A refused BallScale falls back to 1.0, while every other case keeps the table's 1.8.
    const float scale = std::string(c.key) == "BallScale" ? 1.0f : 1.8f;
    EXPECT_EQ(body->GetBody()->getSceneNode()->getScale(), Ogre::Vector3(scale, scale, scale));
    // Thrown, the ball flies and comes down somewhere sound.
    ASSERT_NO_THROW({
        physics->Throw(Real3(0, 1, 0), Real3(-6, 4, 1));
        for (int frame = 0; frame < 90; ++frame)
            Frame();
    });
    const Real3 at = BodyPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    // -30 is far below the -0.9 floor, so the ball ending above it means the floor held.
    EXPECT_GT(at.y, -30.0f) << "the ball fell through the floor";
}

INSTANTIATE_TEST_SUITE_P(
    BallTable, PhysicsSceneBadParameterTest,
    testing::Values(BadParameterCase{"BallScale", {"-nan"}}, BadParameterCase{"BallScale", {"inf"}},
                    BadParameterCase{"BallScale", {"0"}}, BadParameterCase{"FloorPos", {"-nan"}},
                    BadParameterCase{"FloorPos", {"-inf"}}, BadParameterCase{"Gravity", {"0", "nan", "0"}},
                    BadParameterCase{"BallResetPos", {"inf", "0", "0"}},
                    BadParameterCase{"maxLinearVelocity", {"-30", "1e39", "12"}},
                    BadParameterCase{"BallZRotate", {"nan", "0", "0"}}, BadParameterCase{"BallMass", {"-nan"}},
                    BadParameterCase{"Restitution", {"inf"}}, BadParameterCase{"TimeScale", {"nan"}},
                    BadParameterCase{"ShapeSize", {"nan", "1", "1"}}, BadParameterCase{"ShapeSize", {"0", "1", "1"}},
                    BadParameterCase{"ShapeSize", {"1", "2"}}));

TEST_F(PhysicsSceneTest, FiniteNumbersOfAnyRangeReachTheWorldAndTheThrownBallStaysSound)
{
    const NxLuaData::TableReader content = ContentTables();
    // Values well outside a usual range but finite, each overriding the content's entry for the
    // same key.
    const std::map<std::string, std::vector<std::string>> given = {{"Restitution", {"1.5"}},
                                                                   {"StaticFriction", {"150"}},
                                                                   {"DynamicFriction", {"120"}},
                                                                   {"Gravity", {"0", "-40", "0"}}};
    parameters = NxLuaData(
        [content, given](const std::string& name, NxLuaData::Entries& out)
        {
            if (!content(name, out))
                return false;
            for (auto& entry : out)
                if (given.count(entry[0][0]))
                    entry[1] = given.at(entry[0][0]);
            return true;
        });
    NxBody* body = MakeToy("ball");
    ASSERT_NE(body, nullptr);
    PxMaterial& material = physics->GetNxOgreScene()->getMaterialFromIndex(0);
    EXPECT_EQ(material.getRestitution(), 1.5f);
    EXPECT_EQ(material.getStaticFriction(), 150.0f);
    EXPECT_EQ(material.getDynamicFriction(), 120.0f);
    EXPECT_EQ(physics->GetNxOgreScene()->getGravity(), Real3(0, -40, 0));
    ParamList line;
    // Values like these must be taken as they are, with no console complaint.
    EXPECT_FALSE(bus.FindMessage(Msg::ConsoleLine, line)) << line[0];
    ASSERT_NO_THROW({
        physics->Throw(Real3(0, 1, 0), Real3(-6, 4, 1));
        for (int frame = 0; frame < 90; ++frame)
            Frame();
    });
    const Real3 at = BodyPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

// After a reset the ball waits at (0.6, -0.4, -0.9), kinematic and not thrown, with the front
// wall's collision off.
TEST_F(PhysicsSceneTest, ResetParksTheBodyKinematicWithTheWallOpen)
{
    NxBody* body = MakeToy("ball");
    PxActor* actor = body->GetBody()->getNxActor();
    EXPECT_EQ(actor->getGlobalPosition(), Real3(0.6f, -0.4f, -0.9f));
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_FALSE(physics->IsThrown());
    EXPECT_TRUE(physics->GetFrontWallActor()->readActorFlag(NX_AF_DISABLE_COLLISION));
    const Real4 q = actor->getGlobalOrientationQuat();
    // The BallZRotate (0, 0, 0) turn, normalised, leaves w at 1.
    EXPECT_NEAR(q.w, 1.0f, 1e-6f) << "BallZRotate (0,0,0) with the scale as w, normalised";
}

TEST_F(PhysicsSceneTest, ScreenToPlaneAndDragSkipAZeroSizedWindow)
{
    Ogre::Vector3 point;
    // A zero-sized rect makes no cast and returns false.
    EXPECT_FALSE(physics->ScreenToPlane(0, RECT{0, 0, 0, 0}, 10, 10, point));
    // The window's centre pixel, cast with the plane argument -0.6, lands at x = 0.6.
    ASSERT_TRUE(physics->ScreenToPlane(-0.6f, RECT{0, 0, 650, 350}, 325, 175, point));
    EXPECT_NEAR(point.x, 0.6f, 1e-4f);

    NxBody* body = MakeToy("ball");
    // A zero-width window makes the drag do nothing, so the ball stays at its reset point.
    window->width = 0;
    MoveCursor(10, 10);
    physics->DragToCursor();
    EXPECT_EQ(body->GetBody()->getGlobalPosition(), Real3(0.6f, -0.4f, -0.9f));
}

// A cursor position and the pixel it must be clamped to.
struct ClampCase
{
    long x, y;
    long expectX, expectY;
};

void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << "(" << c.x << "," << c.y << ")";
}

class PhysicsSceneDragTest : public PhysicsSceneFixture, public testing::WithParamInterface<ClampCase>
{
};

TEST_P(PhysicsSceneDragTest, CastsThroughTheClampedCursor)
{
    const ClampCase& c = GetParam();
    NxBody* body = MakeToy("ball");
    MoveCursor(c.x, c.y);
    physics->DragToCursor();
    Ogre::Vector3 expected;
    // The clamped pixel is cast the same way, so the dragged body must land on that point.
    ASSERT_TRUE(physics->ScreenToPlane(-0.6f, RECT{0, 0, 650, 350}, c.expectX, c.expectY, expected));
    const Real3 p = body->GetBody()->getGlobalPosition();
    EXPECT_NEAR(p.x, expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    EXPECT_NEAR(p.z, expected.z, 1e-4f);
}

// As the cases give them, x is kept within 100..550 and y within 10..300 of the 650 x 350 window,
// and an inner point is left alone.
INSTANTIATE_TEST_SUITE_P(Cursor, PhysicsSceneDragTest,
                         testing::Values(ClampCase{300, 200, 300, 200}, ClampCase{-40, 200, 100, 200},
                                         ClampCase{640, 5, 550, 10}, ClampCase{300, 900, 300, 300}));

TEST_F(PhysicsSceneTest, OnlyTheDraggedToyClassesFollowTheCursor)
{
    NxBody* body = MakeToy("ball");
    // The same body registered as a CCar is not dragged.
    physics->SetCurrentToy(&toy, "CCar");
    MoveCursor(300, 100);
    physics->DragToCursor();
    EXPECT_EQ(body->GetBody()->getGlobalPosition(), Real3(0.6f, -0.4f, -0.9f));
}
} // namespace
} // namespace physicstest

namespace physicstest
{
namespace
{
TEST_F(PhysicsSceneTest, ThePlayAreaLineIsWrittenOnceASecondWhileABallPlays)
{
    // Without the husky there are no pet bounds to keep in the play area.
    if (!HasContent())
        HL_SKIP_UNBUILT() << "needs the sample husky for the pet's bounds";
    hl::ManualClock clock;
    // Copies the current services with only the clock swapped; the scope puts the old ones back
    // when the test ends.
    hl::Services fakes = hl::Services::current();
    fakes.clock = &clock;
    hl::ScopedServices scoped(fakes);
    MakeToy("ball");
    // Updates the pet node's derived transform before the first play-area check reads it.
    petNode->_update(true, false);
    for (int frame = 0; frame < 90; ++frame) // three seconds at 30 frames a second
    {
        // 90 steps of 33 ms make 2.97 s, so two or three once-a-second lines are allowed,
        // depending on where the first one falls.
        clock.advance(33);
        physics->KeepPetInPlayArea();
    }
    int lines = 0;
    ParamList params;
    for (int i = 0; i < bus.QueueLength(); ++i)
        if (bus.GetMessageAt(i, params) == Msg::ConsoleLine && params[0].rfind("prep:", 0) == 0)
            ++lines;
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 3);
}
} // namespace
} // namespace physicstest
