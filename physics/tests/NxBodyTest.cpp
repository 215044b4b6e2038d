/*
 * Runs one lifecycle check over the ball, the cube and the flying disk through the NxBody
 * interface. Construction alone leaves no physics body. Create adds one render body of mass 5 with
 * the expected shape at the expected start. The drag and tuning operations leave position and
 * velocity as they were. Destroy removes the render body and may be called again. Each case
 * carries a factory, so one parameterised test builds every concrete type.
 */
#include "physics/NxBall.h"
#include "physics/NxCube.h"
#include "physics/NxFlyDisk.h"
#include "physics/OGRE3DRenderSystem.h"
#include "physics/layer/PxActor.h"
#include "physics/tests/PhysicsSceneFixture.h"

#include <functional>
#include <memory>
#include <ostream>

namespace physicstest
{
namespace
{
/// One of the plain rigid bodies: what its constructor and its Create make of it.
struct BodyCase
{
    const char* what;
    // Builds the body without its physics actor; the test calls Create itself.
    std::function<std::unique_ptr<NxBody>(PxScene*, OGRE3DRenderSystem*)> make;
    int kind;
    PxShapeType shape;
    Real3 start;
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.what;
}

// Each case passes Make<NxBall> and the like as its factory, so the concrete type is chosen by the
// case.
template <class Body> std::unique_ptr<NxBody> Make(PxScene* scene, OGRE3DRenderSystem* renderSystem)
{
    return std::make_unique<Body>(scene, renderSystem);
}

class NxBodyTest : public PhysicsSceneFixture, public testing::WithParamInterface<BodyCase>
{
};

TEST_P(NxBodyTest, KindShapeAndStartThenOnlyTheBodysOwnOperationsMoveIt)
{
    const BodyCase& c = GetParam();
    OGRE3DRenderSystem* renderSystem = physics->GetRenderSystem();
    // Taken before construction, so the +1 after Create and the return to this count after Destroy
    // measure only this body, whatever the fixture already made.
    const std::size_t bodiesBefore = renderSystem->getBodyCount();
    std::unique_ptr<NxBody> body = c.make(physics->GetNxOgreScene(), renderSystem);
    EXPECT_EQ(body->GetKind(), c.kind);
    EXPECT_EQ(body->GetBody(), nullptr);

    // The triple is read two ways: the sphere takes its first component as the radius (0.3), and
    // the box kinds take all three as the box size.
    body->Create("", Real3(0.3f, 0.2f, 0.1f));
    ASSERT_NE(body->GetBody(), nullptr);
    ASSERT_NE(body->GetShape(), nullptr);
    EXPECT_EQ(renderSystem->getBodyCount(), bodiesBefore + 1);
    EXPECT_FLOAT_EQ(body->GetMass(), 5.0f);
    ASSERT_EQ(body->GetShape()->getType(), c.shape);
    if (c.shape == PxShapeType::Sphere)
        EXPECT_FLOAT_EQ(body->GetShape()->getSphereRadius(), 0.3f);
    else
        EXPECT_EQ(body->GetShape()->getBoxSize(), Real3(0.3f, 0.2f, 0.1f));
    EXPECT_EQ(body->GetBody()->getGlobalPosition(), c.start);

    // The drag and tuning operations belong to the rope and the soap bubbles: these bodies keep still.
    PxActor* actor = body->GetBody()->getNxActor();
    const Real3 velocity = actor->getLinearVelocity();
    body->DragUpdate();
    body->Release();
    body->ResetTuning();
    body->Deselect();
    body->DragTo(Real3(4, 5, 6));
    EXPECT_EQ(body->GetBody()->getGlobalPosition(), c.start);
    EXPECT_EQ(actor->getLinearVelocity(), velocity);
    // False even for the body's own actor name and for an empty name.
    EXPECT_FALSE(body->OwnsActor(actor->getName().c_str()));
    EXPECT_FALSE(body->OwnsActor(""));

    body->SetGlobalPosition(1, 2, 3);
    EXPECT_EQ(body->GetBody()->getGlobalPosition(), Real3(1, 2, 3));

    body->Destroy();
    EXPECT_EQ(body->GetBody(), nullptr);
    EXPECT_EQ(body->GetShape(), nullptr);
    EXPECT_EQ(renderSystem->getBodyCount(), bodiesBefore);
    // After Destroy, neither a second Destroy nor SetGlobalPosition may add a render body again.
    body->Destroy(); // a second call does nothing
    body->SetGlobalPosition(1, 2, 3);
    EXPECT_EQ(renderSystem->getBodyCount(), bodiesBefore);
}

INSTANTIATE_TEST_SUITE_P(Bodies, NxBodyTest,
                         testing::Values(BodyCase{"ball", Make<NxBall>, kBodyBall, PxShapeType::Sphere, Real3(0, 0, 0)},
                                         BodyCase{"cube", Make<NxCube>, kBodyCube, PxShapeType::Box,
                                                  Real3(NxCube::kStartX, 0, NxCube::kStartZ)},
                                         BodyCase{"flying disk", Make<NxFlyDisk>, kBodyFlyDisk, PxShapeType::Box,
                                                  Real3(NxCube::kStartX, 0, NxCube::kStartZ)}),
                         [](const testing::TestParamInfo<BodyCase>& info)
                         {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });
} // namespace
} // namespace physicstest
