#include "physics/NxLuaData.h"
#include "physics/tests/PhysicsSceneFixture.h"

#include <gtest/gtest.h>

namespace
{
using physicstest::ContentTables;

const char* const kKeys[] = {
    "Type",     "Gravity",           "StaticFriction",     "DynamicFriction",   "Restitution",
    "BallMass", "BallScale",         "BallZRotate",        "BallForce",         "BallResetPos",
    "ResetDir", "minLinearVelocity", "minAngularVelocity", "maxLinearVelocity", "maxAngularVelocity",
    "FloorPos", "ShapeSize",         "TimeScale"};

class NxLuaDataToyTableTest : public testing::TestWithParam<const char*>
{
};

TEST_P(NxLuaDataToyTableTest, HoldsEveryKeyThePhysicsReads)
{
    NxLuaData data(ContentTables());
    data.Load(GetParam());
    for (const char* key : kKeys)
        EXPECT_TRUE(data.Has(key)) << GetParam() << " lacks " << key;
    EXPECT_GT(data.GetReal("TimeScale"), 0.0f);
    EXPECT_GT(data.GetReal("BallScale"), 0.0f);
    EXPECT_LT(data.GetVector3("Gravity").y, 0.0f);
    EXPECT_LT(data.GetVector3("maxLinearVelocity").x, 0.0f) << "throws fly away from the camera";
}

INSTANTIATE_TEST_SUITE_P(Toys, NxLuaDataToyTableTest, testing::Values("ball", "flydisk", "cube"));

NxLuaData Fixed(const NxLuaData::Entries& entries, bool isTable = true)
{
    return NxLuaData(
        [entries, isTable](const std::string&, NxLuaData::Entries& out)
        {
            out = entries;
            return isTable;
        });
}

TEST(NxLuaDataTest, GettersAndTheirDefaults)
{
    NxLuaData data = Fixed({{{"BallResetPos"}, {"1", "2"}},
                            {{"Gravity"}, {"0", "-9.8", "0", "7"}},
                            {{"BallMass"}, {"abc"}},
                            {{"BallScale"}, {"0.5"}},
                            {{"BallScale"}, {"9"}},
                            {{"1"}, {"one"}}});
    data.Load("ball");
    EXPECT_EQ(data.GetVector3("BallResetPos"), Real3()) << "two items make the default vector";
    EXPECT_EQ(data.GetVector3("Gravity"), Real3(0, -9.8f, 0));
    EXPECT_EQ(data.GetReal("BallMass"), 0.0f) << "not a number";
    EXPECT_EQ(data.GetReal("BallScale"), 0.5f) << "the first of a twice-given key stays";
    EXPECT_EQ(data.GetReal("FloorPos"), 0.0f) << "absent";
    EXPECT_EQ(data.Find("1"), std::vector<std::string>{"one"});
    EXPECT_TRUE(data.Find("missing").empty());
}

TEST(NxLuaDataTest, LoadingANonTableLeavesItEmpty)
{
    bool table = true;
    NxLuaData data(
        [&table](const std::string&, NxLuaData::Entries& out)
        {
            if (table)
                out = {{{"BallMass"}, {"5"}}};
            return table;
        });
    data.Load("ball");
    ASSERT_EQ(data.Size(), 1u);
    table = false;
    data.Load("nothing");
    EXPECT_EQ(data.Size(), 0u);
}
} // namespace
