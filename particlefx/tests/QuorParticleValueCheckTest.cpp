#include "particlefx/QuorParticleValueCheck.h"

#include <gtest/gtest.h>

namespace
{
struct Value
{
    const char* name;
    const char* value;
    bool accepted;
};

void PrintTo(const Value& v, std::ostream* out)
{
    *out << v.name << " " << v.value;
}

class QuorParticleValueCheckTest : public testing::TestWithParam<Value>
{
};

TEST_P(QuorParticleValueCheckTest, TakesWhatTheEngineTakes)
{
    const Value& v = GetParam();
    EXPECT_EQ(Quor::QuorParticleValueCheck::accepts(v.name, v.value), v.accepted);
}

INSTANTIATE_TEST_SUITE_P(Values, QuorParticleValueCheckTest,
                         testing::Values(
                             // Sizes and lifetimes: zero and large are fine, below zero the engine asserts.
                             Value{"particle_width", "0", true}, Value{"particle_width", "500", true},
                             Value{"particle_width", "-1", false}, Value{"PARTICLE_HEIGHT", "-0.5", false},
                             Value{"time_to_live", "200000", true}, Value{"time_to_live", "-1", false},
                             Value{"time_to_live_min", "-1", false}, Value{"time_to_live_max", "-0.01", false},
                             Value{"time_to_live_max", "2", true},
                             // Inner sizes strictly between 0 and 1.
                             Value{"inner_width", "0.999", true}, Value{"inner_width", "1", false},
                             Value{"inner_height", "0", false}, Value{"inner_depth", "2", false},
                             // A quota up to a million; an interval of none, below zero or of a millisecond and more.
                             Value{"quota", "1000000", true}, Value{"quota", "1000001", false},
                             Value{"quota", "-1", false}, Value{"iteration_interval", "0", true},
                             Value{"iteration_interval", "-1", true}, Value{"iteration_interval", "0.001", true},
                             Value{"iteration_interval", "0.0000001", false},
                             // Any parameter: every number finite; words that are no number are the engine's to judge.
                             Value{"velocity", "1e39", false}, Value{"force_vector", "0 -1e39 0", false},
                             Value{"angle", "720", true}, Value{"material", "Quor/Customize/Halo", true},
                             Value{"colour", "1 0.85 0.3 1", true}, Value{"width", "-20", true}));

TEST(QuorParticleValueCheckNumberTest, NumbersFollowTheSameTable)
{
    using Quor::QuorParticleValueCheck;
    EXPECT_FALSE(QuorParticleValueCheck::accepts("time_to_live_min", -1.f));
    EXPECT_TRUE(QuorParticleValueCheck::accepts("time_to_live_min", 0.f));
    EXPECT_FALSE(QuorParticleValueCheck::accepts("emission_rate", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(QuorParticleValueCheck::accepts("emission_rate", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(QuorParticleValueCheck::accepts("emission_rate", 50000.f));
}
} // namespace
