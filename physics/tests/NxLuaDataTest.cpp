/*
 * Tests the toy parameter tables. Each sample toy table must hold every key the physics reads,
 * with plausible signs. The plain getters are checked on short vectors, non-numbers, duplicates
 * and absent keys. The sane getters must refuse non-finite numbers, and non-positive sizes and
 * scales, falling back to each rule's value and writing a refusal that starts with "toy.key = ".
 * NxLuaData takes a loader that fills an Entries list and returns whether the name was a table, so
 * each case controls what Load receives. NxLuaData::Rules() drives the parameterised cases, so
 * each new rule adds cases.
 */
#include "physics/NxLuaData.h"
#include "physics/tests/PhysicsSceneFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

namespace
{
using physicstest::ContentTables;

// Every sample table must hold all of these keys; the sign checks below cover only four of them.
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
    // TimeScale and BallScale must be positive, and gravity must point down.
    EXPECT_GT(data.GetReal("TimeScale"), 0.0f);
    EXPECT_GT(data.GetReal("BallScale"), 0.0f);
    EXPECT_LT(data.GetVector3("Gravity").y, 0.0f);
    EXPECT_LT(data.GetVector3("maxLinearVelocity").x, 0.0f) << "throws fly away from the camera";
}

INSTANTIATE_TEST_SUITE_P(Toys, NxLuaDataToyTableTest, testing::Values("ball", "flydisk", "cube", "spiralToy", "vase"));

// Turns a fixed entry list into a loader. The list is captured by value, so the returned object
// outlives the caller's list. Passing isTable as false makes Load see no table.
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
    // Each entry is a key list followed by its values.
    NxLuaData data = Fixed({{{"BallResetPos"}, {"1", "2"}},
                            {{"Gravity"}, {"0", "-9.8", "0", "7"}},
                            {{"BallMass"}, {"abc"}},
                            {{"BallScale"}, {"0.5"}},
                            {{"BallScale"}, {"9"}},
                            {{"1"}, {"one"}}});
    data.Load("ball");
    EXPECT_EQ(data.GetVector3("BallResetPos"), Real3()) << "two items make the default vector";
    // A fourth value is ignored: only the first three make the vector.
    EXPECT_EQ(data.GetVector3("Gravity"), Real3(0, -9.8f, 0));
    EXPECT_EQ(data.GetReal("BallMass"), 0.0f) << "not a number";
    EXPECT_EQ(data.GetReal("BallScale"), 0.5f) << "the first of a twice-given key stays";
    EXPECT_EQ(data.GetReal("FloorPos"), 0.0f) << "absent";
    // Find returns the raw value strings, here for a key that looks like a number.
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
    // A second Load replaces the entries rather than adding to them, and a loader that returns
    // false leaves none.
    table = false;
    data.Load("nothing");
    EXPECT_EQ(data.Size(), 0u);
}
/// A number that ends the client: refused for every key.
const char* const kNotFinite[] = {
    "-nan", // what the script host makes of 0/0
    "inf",  // 1/0
    "1e39", // finite in Lua, past what a float holds
};
/// What reads as a size or scale of zero or below: refused for sizes and scales only.
const char* const kNotAboveZero[] = {"0", "-1", "x"};

// Each parameter pairs a rule with one bad value string; the suites below combine them.
class NxLuaDataSaneTest : public testing::TestWithParam<std::tuple<NxLuaData::Rule, const char*>>
{
};

TEST_P(NxLuaDataSaneTest, ABadNumberIsRefusedByTableAndKeyAndGivesWayToTheFallback)
{
    const NxLuaData::Rule& rule = std::get<0>(GetParam());
    // The bad number among good ones: in the middle of a vector.
    std::vector<std::string> values{std::get<1>(GetParam())};
    // For a three-number rule the bad string goes in the middle, so a refusal can come only from
    // checking every component and not just the first.
    if (rule.numbers == 3)
        values = {"1", values[0], "1"};
    NxLuaData data = Fixed({{{rule.key}, values}});
    data.Load("ball");
    std::string refusal;
    if (rule.numbers == 3)
        EXPECT_EQ(data.GetSaneVector3(rule.key, refusal), rule.fallback);
    else
        EXPECT_EQ(data.GetSaneReal(rule.key, refusal), rule.fallback.x);
    // rfind at position 0 is a starts-with check: the toy name given to Load, a dot, the key, then
    // " = ".
    EXPECT_EQ(refusal.rfind(std::string("ball.") + rule.key + " = ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("refused"), std::string::npos) << refusal;
}

// Only rules marked positive take the zero and below cases; other keys may be zero or negative, as
// the taken cases show.
std::vector<NxLuaData::Rule> SizesAndScales()
{
    std::vector<NxLuaData::Rule> rules;
    for (const NxLuaData::Rule& rule : NxLuaData::Rules())
        if (rule.positive)
            rules.push_back(rule);
    return rules;
}

// A key repeats across the combined cases, so the case index is appended to keep names unique.
std::string RuleCaseName(const testing::TestParamInfo<NxLuaDataSaneTest::ParamType>& info)
{
    return std::string(std::get<0>(info.param).key) + std::to_string(info.index);
}

// Every rule meets each non-finite string; the second suite gives only the positive rules "0",
// "-1" and "x".
INSTANTIATE_TEST_SUITE_P(EveryKey, NxLuaDataSaneTest,
                         testing::Combine(testing::ValuesIn(NxLuaData::Rules()), testing::ValuesIn(kNotFinite)),
                         RuleCaseName);
INSTANTIATE_TEST_SUITE_P(SizesAndScales, NxLuaDataSaneTest,
                         testing::Combine(testing::ValuesIn(SizesAndScales()), testing::ValuesIn(kNotAboveZero)),
                         RuleCaseName);

/// A finite number the table may give, whatever a toy makes of it, and what it reads as.
struct TakenCase
{
    const char* key;
    std::vector<std::string> values;
    Real3 read;
};

void PrintTo(const TakenCase& c, std::ostream* os)
{
    *os << c.key << " =";
    for (const std::string& v : c.values)
        *os << " " << v;
}

class NxLuaDataTakenTest : public testing::TestWithParam<TakenCase>
{
};

TEST_P(NxLuaDataTakenTest, IsReadAsThePlainGetterReadsItWithoutARefusal)
{
    const TakenCase& c = GetParam();
    NxLuaData data = Fixed({{{c.key}, c.values}});
    data.Load("ball");
    // Starts non-empty, so the final check proves that a taken value clears the refusal rather
    // than leaving it untouched.
    std::string refusal = "old";
    const NxLuaData::Rule* rule = nullptr;
    // The rule decides between the vector and the scalar getter; the assertion stops a case whose
    // key has no rule.
    for (const NxLuaData::Rule& r : NxLuaData::Rules())
        if (c.key == std::string(r.key))
            rule = &r;
    ASSERT_NE(rule, nullptr);
    if (rule->numbers == 3)
        EXPECT_EQ(data.GetSaneVector3(c.key, refusal), c.read);
    else
        EXPECT_EQ(data.GetSaneReal(c.key, refusal), c.read.x);
    EXPECT_EQ(refusal, "");
}

INSTANTIATE_TEST_SUITE_P(
    PastAnyRangeOfOurOwn, NxLuaDataTakenTest,
    testing::Values(TakenCase{"Type", {"5"}, {5, 0, 0}}, TakenCase{"Type", {"-2"}, {-2, 0, 0}},
                    TakenCase{"Restitution", {"1.5"}, {1.5f, 0, 0}}, TakenCase{"Restitution", {"-0.5"}, {-0.5f, 0, 0}},
                    TakenCase{"StaticFriction", {"150"}, {150, 0, 0}}, TakenCase{"DynamicFriction", {"-1"}, {-1, 0, 0}},
                    TakenCase{"BallMass", {"0"}, {0, 0, 0}}, TakenCase{"FloorPos", {"-50"}, {-50, 0, 0}},
                    TakenCase{"BallScale", {"1e-4"}, {1e-4f, 0, 0}}, TakenCase{"BallForce", {"1e6"}, {1e6f, 0, 0}},
                    TakenCase{"Gravity", {"0", "-500", "0"}, {0, -500, 0}},
                    TakenCase{"ShapeSize", {"200", "0.0001", "1"}, {200, 1e-4f, 1}},
                    // Read as atof reads it: a leading number, or 0.
                    TakenCase{"Restitution", {"0.9 bouncy"}, {0.9f, 0, 0}}, TakenCase{"FloorPos", {"low"}, {0, 0, 0}},
                    // Fewer than three numbers read as zeros, whatever the given ones are.
                    TakenCase{"Gravity", {"1", "nan"}, {0, 0, 0}}, TakenCase{"BallResetPos", {"1", "2"}, {0, 0, 0}}));

TEST(NxLuaDataTest, ASizeOrScaleThatReadsAsZeroIsRefusedLikeAGivenZero)
{
    NxLuaData data = Fixed({{{"ShapeSize"}, {"1", "2"}}});
    data.Load("ball");
    std::string refusal;
    // "1, 2" reads as (0, 0, 0), which fails the positive check, so the fallback (1, 1, 1) comes
    // back and the refusal quotes the given strings.
    EXPECT_EQ(data.GetSaneVector3("ShapeSize", refusal), Real3(1, 1, 1)) << "two numbers read as (0, 0, 0)";
    EXPECT_EQ(refusal.rfind("ball.ShapeSize = 1, 2 refused", 0), 0u) << refusal;
    EXPECT_EQ(data.GetSaneReal("BallScale", refusal), 1.0f) << "absent, it reads as 0";
    EXPECT_EQ(refusal.rfind("ball.BallScale = nil refused", 0), 0u) << refusal;
    // The same refusal string is reused; a taken value empties it again.
    EXPECT_EQ(data.GetSaneReal("FloorPos", refusal), 0.0f) << "absent, it reads as 0, which a floor may be";
    EXPECT_EQ(refusal, "");
}

// Ties the shipped tables to the rules. For every rule, the sane getter must return exactly what
// the plain getter reads, with no refusal, so no sample table ever falls back.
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

} // namespace
