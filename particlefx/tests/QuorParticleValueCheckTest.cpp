// Which particle values the client holds back, measured against the engine itself: each value the table holds back
// because the engine ends on it is run in the engine (compiled from a script, a system made from the template and
// stepped) in a process of its own, which must end; each value the table lets through must run there. The two
// bounds are the client's own and are not run: they would take the memory and processor they guard.
#include "particlefx/QuorParticleValueCheck.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
using Verdict = Quor::QuorParticleValueCheck::Verdict;

struct Value
{
    const char* owner; ///< "system", "emitter <type>" or "affector <type>"
    const char* name;
    const char* value;
    Verdict verdict;
};

void PrintTo(const Value& v, std::ostream* out)
{
    *out << v.owner << " " << v.name << " " << v.value;
}

/// One property in a particle script of one template, as an emitter or affector or the system carries it.
std::string ScriptWith(const Value& v)
{
    const std::string owner = v.owner;
    const std::string line = std::string(v.name) + " " + v.value + "\n";
    std::string body = "\temitter Point\n\t{\n\t\temission_rate 50\n\t}\n";
    if (owner == "system")
        body = "\t" + line + body;
    else if (owner.rfind("emitter ", 0) == 0)
        body = "\t" + owner + "\n\t{\n\t\temission_rate 50\n\t\t" + line + "\t}\n";
    else
        body += "\t" + owner + "\n\t{\n\t\t" + line + "\t}\n";
    return "particle_system Measured\n{\n\tquota 100\n" + body + "}\n";
}

/// Compiles the script with the engine's own compiler (nothing in front of it), makes a system from the template
/// and steps it for three seconds, then ends the process at once: a run that returns is a run the engine took.
[[noreturn]] void RunInTheEngine(const std::string& script)
{
    auto* logs = new Ogre::LogManager;
    logs->createLog("value-check-measure.log", true, false, true);
    auto* root = new Ogre::Root("", "", "");
    new Ogre::DefaultHardwareBufferManager;
    new Ogre::DefaultTextureManager;
    root->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    if (!Ogre::ControllerManager::getSingletonPtr())
        new Ogre::ControllerManager;
    Ogre::SceneManager* scene = root->createSceneManager();
    auto* memory = OGRE_NEW Ogre::MemoryDataStream("measure.particle", script.size(), true);
    std::memcpy(memory->getPtr(), script.data(), script.size());
    Ogre::DataStreamPtr stream(memory);
    Ogre::ParticleSystemManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    Ogre::ParticleSystem* live = scene->createParticleSystem("live", "Measured");
    scene->getRootSceneNode()->attachObject(live);
    for (int frame = 0; frame < 60; ++frame)
        live->_update(0.05f);
    std::_Exit(0); // the engine's teardown is not what is measured
}

class QuorParticleValueCheckTest : public testing::TestWithParam<Value>
{
};

TEST_P(QuorParticleValueCheckTest, HoldsBackWhatTheEngineEndsOnAndLetsThroughWhatItRuns)
{
    const Value& v = GetParam();
    EXPECT_EQ(Quor::QuorParticleValueCheck::judge(v.name, v.value), v.verdict);
    const std::string script = ScriptWith(v);
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    if (v.verdict == Verdict::EngineEnds)
        EXPECT_DEATH(RunInTheEngine(script), "") << script;
    else
        EXPECT_EXIT(RunInTheEngine(script), testing::ExitedWithCode(0), "") << script;
}

INSTANTIATE_TEST_SUITE_P(
    Measured, QuorParticleValueCheckTest,
    testing::Values(
        // Sizes: below zero or without end the engine asserts; zero and large are fine.
        Value{"system", "particle_width", "-1", Verdict::EngineEnds},
        Value{"system", "particle_height", "inf", Verdict::EngineEnds},
        Value{"system", "particle_width", "1e30", Verdict::Takes},
        Value{"system", "particle_height", "0", Verdict::Takes},
        // Lifetimes: a negative single or minimum one asserts; a negative maximum and one without end run.
        Value{"emitter Point", "time_to_live", "-1", Verdict::EngineEnds},
        Value{"emitter Point", "time_to_live_min", "-1", Verdict::EngineEnds},
        Value{"emitter Point", "time_to_live", "nan", Verdict::EngineEnds},
        Value{"emitter Point", "time_to_live_max", "-1", Verdict::Takes},
        Value{"emitter Point", "time_to_live", "inf", Verdict::Takes},
        // Inner sizes strictly between 0 and 1.
        Value{"emitter Ring", "inner_width", "2", Verdict::EngineEnds},
        Value{"emitter Ring", "inner_height", "0", Verdict::EngineEnds},
        Value{"emitter HollowEllipsoid", "inner_depth", "1", Verdict::EngineEnds},
        Value{"emitter Ring", "inner_width", "0.999", Verdict::Takes},
        // Numbers that are not finite, where the engine asserts on them.
        Value{"emitter Box", "width", "inf", Verdict::EngineEnds},
        Value{"emitter Point", "angle", "nan", Verdict::EngineEnds},
        Value{"emitter Point", "velocity", "1e39", Verdict::EngineEnds},
        Value{"emitter Point", "velocity_min", "-inf", Verdict::EngineEnds},
        Value{"emitter Point", "direction", "nan nan nan", Verdict::EngineEnds},
        Value{"emitter Point", "position", "1e39 0 0", Verdict::EngineEnds},
        Value{"affector LinearForce", "force_vector", "0 -1e39 0", Verdict::EngineEnds},
        Value{"affector DirectionRandomiser", "randomness", "inf", Verdict::EngineEnds},
        Value{"affector Scaler", "rate", "nan", Verdict::EngineEnds},
        // ... and where it runs them, or reads them as something else: they load as written.
        Value{"emitter Point", "emission_rate", "inf", Verdict::Takes},
        Value{"emitter Point", "emission_rate", "nan", Verdict::Takes},
        Value{"emitter Point", "direction", "nan", Verdict::Takes}, // one word is no vector: the default stays
        Value{"emitter Box", "width", "-20", Verdict::Takes}, Value{"emitter Point", "angle", "720", Verdict::Takes},
        Value{"emitter Point", "velocity", "-1e30", Verdict::Takes},
        Value{"affector Scaler", "rate", "-inf", Verdict::Takes},
        Value{"affector ColourFader", "alpha", "nan", Verdict::Takes},
        Value{"emitter Point", "colour", "1 0.85 0.3 1", Verdict::Takes},
        Value{"system", "material", "Quor/Customize/Halo", Verdict::Takes}));

// The bounds the client keeps on memory and processor; judged only.
TEST(QuorParticleValueCheckBoundTest, AQuotaAboveAMillionAndAPositiveIntervalUnderAMillisecondArePastTheBounds)
{
    using Quor::QuorParticleValueCheck;
    const struct
    {
        const char* name;
        const char* value;
        Verdict verdict;
    } rows[] = {{"quota", "1000000", Verdict::Takes},
                {"quota", "1000001", Verdict::PastBound},
                {"quota", "-1", Verdict::PastBound}, // the engine reads it as four billion
                {"iteration_interval", "0", Verdict::Takes},
                {"iteration_interval", "-1", Verdict::Takes},
                {"iteration_interval", "0.001", Verdict::Takes},
                {"iteration_interval", "0.0000001", Verdict::PastBound}};
    for (const auto& row : rows)
        EXPECT_EQ(QuorParticleValueCheck::judge(row.name, row.value), row.verdict) << row.name << " " << row.value;
    EXPECT_NE(QuorParticleValueCheck::heldBackLine("f", "T", "quota 1000001").find("past the bound"),
              std::string::npos);
    EXPECT_NE(QuorParticleValueCheck::heldBackLine("f", "T", "time_to_live -1").find("the engine cannot take it"),
              std::string::npos);
}

TEST(QuorParticleValueCheckNumberTest, NumbersFollowTheSameTable)
{
    using Quor::QuorParticleValueCheck;
    EXPECT_FALSE(QuorParticleValueCheck::accepts("time_to_live_min", -1.f));
    EXPECT_TRUE(QuorParticleValueCheck::accepts("time_to_live_min", 0.f));
    EXPECT_TRUE(QuorParticleValueCheck::accepts("time_to_live_max", -1.f));
    EXPECT_TRUE(QuorParticleValueCheck::accepts("emission_rate", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(QuorParticleValueCheck::accepts("velocity", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(QuorParticleValueCheck::accepts("PARTICLE_HEIGHT", -0.5f));
}
} // namespace
