#include "physics/NxLuaData.h"
#include "physics/tests/PhysicsSceneFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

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

INSTANTIATE_TEST_SUITE_P(Toys, NxLuaDataToyTableTest, testing::Values("ball", "flydisk", "cube", "spiralToy", "vase"));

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
/// How a number of a toy's table can be bad.
enum class Bad
{
    NotANumber,
    Infinite,
    Text,
    BelowRange,
    AboveRange
};

std::string BadText(Bad bad, const NxLuaData::Rule& rule)
{
    std::ostringstream text;
    switch (bad)
    {
    case Bad::NotANumber:
        return "-nan"; // what the script host makes of 0/0
    case Bad::Infinite:
        return "inf"; // 1/0
    case Bad::Text:
        return "1.5 metres";
    case Bad::BelowRange:
        text << rule.low - 1;
        break;
    case Bad::AboveRange:
        text << rule.high + 1;
        break;
    }
    return text.str();
}

class NxLuaDataSaneTest : public testing::TestWithParam<std::tuple<NxLuaData::Rule, Bad>>
{
};

TEST_P(NxLuaDataSaneTest, ABadNumberIsRefusedByTableAndKeyAndGivesWayToTheFallback)
{
    const NxLuaData::Rule& rule = std::get<0>(GetParam());
    // The bad number among good ones: in the middle of a vector.
    std::vector<std::string> values{BadText(std::get<1>(GetParam()), rule)};
    if (rule.numbers == 3)
        values = {std::to_string(rule.fallback.x), values[0], std::to_string(rule.fallback.z)};
    NxLuaData data = Fixed({{{rule.key}, values}});
    data.Load("ball");
    std::string refusal;
    if (rule.numbers == 3)
        EXPECT_EQ(data.GetSaneVector3(rule.key, refusal), rule.fallback);
    else
        EXPECT_EQ(data.GetSaneReal(rule.key, refusal), rule.fallback.x);
    EXPECT_EQ(refusal.rfind(std::string("ball.") + rule.key + " = ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("refused"), std::string::npos) << refusal;
}

INSTANTIATE_TEST_SUITE_P(EveryKey, NxLuaDataSaneTest,
                         testing::Combine(testing::ValuesIn(NxLuaData::Rules()),
                                          testing::Values(Bad::NotANumber, Bad::Infinite, Bad::Text, Bad::BelowRange,
                                                          Bad::AboveRange)),
                         [](const testing::TestParamInfo<NxLuaDataSaneTest::ParamType>& info)
                         { return std::string(std::get<0>(info.param).key) + std::to_string(info.index); });

TEST_P(NxLuaDataToyTableTest, EveryNumberOfTheSampleTableIsSane)
{
    NxLuaData data(ContentTables());
    data.Load(GetParam());
    std::string refusal;
    for (const NxLuaData::Rule& rule : NxLuaData::Rules())
    {
        if (rule.numbers == 3)
            EXPECT_EQ(data.GetSaneVector3(rule.key, refusal), data.GetVector3(rule.key));
        else
            EXPECT_EQ(data.GetSaneReal(rule.key, refusal), data.GetReal(rule.key));
        EXPECT_EQ(refusal, "");
    }
}

TEST(NxLuaDataTest, AbsentKeysAndShortVectorsReadAsTheGettersReadThem)
{
    NxLuaData data = Fixed({{{"Gravity"}, {"1", "nan"}}});
    data.Load("ball");
    std::string refusal = "old";
    EXPECT_EQ(data.GetSaneReal("FloorPos", refusal), 0.0f);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(data.GetSaneVector3("Gravity", refusal), Real3()) << "fewer than three numbers";
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(data.GetSaneVector3("ShapeSize", refusal), Real3());
}
} // namespace
