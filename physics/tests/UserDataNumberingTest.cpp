/*
 * Checks that AddUserDataToActors numbers only the actors that hold a RopeNodeRecord, in reverse
 * creation order so the last gets 0. Each of their shapes gets a record numbered last to first
 * with no meshDesc, and an actor with foreign userData is left untouched.
 */
#include "physics/layer/UserDataNumbering.h"
#include "physics/layer/PxScene.h"

#include <gtest/gtest.h>

namespace
{
// A dynamic actor of mass 1 made of count identical small capsules.
PxActorDesc Capsules(int count)
{
    PxActorDesc desc;
    for (int i = 0; i < count; ++i)
        desc.shapes.push_back(PxShapeDesc::Capsule(0.05f, 0.1f));
    desc.dynamic = true;
    desc.mass = 1;
    return desc;
}

TEST(UserDataNumberingTest, NumbersOnlyTheLayersRopeRecordsLastToFirst)
{
    PxScene scene{PxSceneDesc{}};
    int foreign = 42;
    PxActor* first = scene.createActor(Capsules(3));
    first->setRecord(std::make_unique<RopeNodeRecord>());
    PxActor* stranger = scene.createActor(Capsules(1));
    // Points at a local int, so the checks below can compare by address.
    stranger->userData = &foreign;
    stranger->getShapes()[0]->userData = &foreign;
    PxActor* last = scene.createActor(Capsules(1));
    last->setRecord(std::make_unique<RopeNodeRecord>());

    UserDataNumbering::AddUserDataToActors(scene);

    EXPECT_EQ(static_cast<RopeNodeRecord*>(last->getRecord())->index, 0u);
    EXPECT_EQ(static_cast<RopeNodeRecord*>(first->getRecord())->index, 1u);
    // The actor's shapes, last to first, count from 0.
    const std::uint32_t expected[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(first->getShapes()[i]->getRecord(), nullptr);
        EXPECT_EQ(first->getShapes()[i]->getRecord()->index, expected[i]);
        EXPECT_EQ(first->getShapes()[i]->getRecord()->meshDesc, nullptr);
    }
    // Foreign user data is left alone.
    EXPECT_EQ(stranger->userData, &foreign);
    EXPECT_EQ(stranger->getShapes()[0]->userData, &foreign);
    EXPECT_EQ(stranger->getShapes()[0]->getRecord(), nullptr);
}
} // namespace
