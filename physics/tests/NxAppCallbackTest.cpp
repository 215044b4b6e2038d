/*
 * Checks that the contact report raises the ball flag or the disk flag only when an actor in a
 * touching pair carries one of two names. Each case builds two sphere actors in a fresh scene,
 * pairs them and sends a start-touch notification. Names that only begin with a matched name, or
 * are cut short from one, raise neither flag.
 */
#include "physics/NxAppCallback.h"
#include "physics/layer/PxScene.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct ContactCase
{
    const char* first;
    const char* second;
    bool ball;
    bool disk;
};

// Gives each case a readable name in test output instead of the struct's bytes.
void PrintTo(const ContactCase& c, std::ostream* os)
{
    *os << c.first << "+" << c.second;
}

class NxAppCallbackTest : public testing::TestWithParam<ContactCase>
{
};

TEST_P(NxAppCallbackTest, RaisesTheFlagOfTheNamedActor)
{
    PxScene scene{PxSceneDesc{}};
    PxActorDesc desc;
    // One description serves both actors; only its name changes between the two createActor calls.
    desc.shapes.push_back(PxShapeDesc::Sphere(1));
    desc.name = GetParam().first;
    PxActor* a = scene.createActor(desc);
    desc.name = GetParam().second;
    PxActor* b = scene.createActor(desc);
    PxContactPair pair;
    pair.actors[0] = a;
    pair.actors[1] = b;
    NxAppCallback report;
    report.onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(report.IsBallContact(), GetParam().ball);
    EXPECT_EQ(report.IsDiskContact(), GetParam().disk);
}

INSTANTIATE_TEST_SUITE_P(Names, NxAppCallbackTest,
                         testing::Values(ContactCase{"football", "Bip02 Head", true, false},
                                         ContactCase{"Bip02 Head", "flydisk", false, true},
                                         ContactCase{"toy", "Bip02 Head", false, false},
                                         ContactCase{"footballs", "flydis", false, false}));
} // namespace
