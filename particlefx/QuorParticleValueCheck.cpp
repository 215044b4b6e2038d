#include "particlefx/QuorParticleValueCheck.h"

#include <OgreLogManager.h>
#include <OgreStringConverter.h>

#include <cmath>
#include <limits>
#include <map>

namespace Quor
{
namespace
{
using Verdict = QuorParticleValueCheck::Verdict;

/// How the parameter's setter reads its text: one number, three numbers, or an unsigned count.
enum class Reading
{
    Real,
    Vector,
    Count
};

struct Rule
{
    Reading reading;
    bool (*takes)(Ogre::Real);
    Verdict refusal;
};

bool finite(Ogre::Real v)
{
    return std::isfinite(v);
}

bool finiteNonNegative(Ogre::Real v)
{
    return std::isfinite(v) && v >= 0;
}

bool nonNegative(Ogre::Real v)
{
    return v >= 0; // a lifetime without end is fine; not a number is not
}

bool insideUnit(Ogre::Real v)
{
    return v > 0 && v < 1;
}

bool notGrowingWithoutEnd(Ogre::Real v)
{
    return v < std::numeric_limits<Ogre::Real>::infinity(); // shrinking without end stops at nothing
}

bool withinQuota(Ogre::Real v)
{
    return v <= QuorParticleValueCheck::kMaxQuota;
}

bool withinEmittedEmitters(Ogre::Real v)
{
    return v <= QuorParticleValueCheck::kMaxEmittedEmitters;
}

bool notTooShort(Ogre::Real v)
{
    return !(v > 0 && v < QuorParticleValueCheck::kShortestInterval);
}

/// Every parameter the engine's particle types end the program on, and the bounds. Measured by running each
/// parameter of the engine's system, renderer, emitter and affector types with negative, zero, large and
/// non-finite values; the parameters not named here ran with all of them.
const std::map<std::string, Rule>& rules()
{
    static const std::map<std::string, Rule> table = {
        {"particle_width", {Reading::Real, finiteNonNegative, Verdict::EngineEnds}},
        {"particle_height", {Reading::Real, finiteNonNegative, Verdict::EngineEnds}},
        {"time_to_live", {Reading::Real, nonNegative, Verdict::EngineEnds}},
        {"time_to_live_min", {Reading::Real, nonNegative, Verdict::EngineEnds}},
        {"inner_width", {Reading::Real, insideUnit, Verdict::EngineEnds}},
        {"inner_height", {Reading::Real, insideUnit, Verdict::EngineEnds}},
        {"inner_depth", {Reading::Real, insideUnit, Verdict::EngineEnds}},
        {"width", {Reading::Real, finite, Verdict::EngineEnds}},
        {"height", {Reading::Real, finite, Verdict::EngineEnds}},
        {"depth", {Reading::Real, finite, Verdict::EngineEnds}},
        {"angle", {Reading::Real, finite, Verdict::EngineEnds}},
        {"velocity", {Reading::Real, finite, Verdict::EngineEnds}},
        {"velocity_min", {Reading::Real, finite, Verdict::EngineEnds}},
        {"velocity_max", {Reading::Real, finite, Verdict::EngineEnds}},
        {"direction", {Reading::Vector, finite, Verdict::EngineEnds}},
        {"position", {Reading::Vector, finite, Verdict::EngineEnds}},
        {"up", {Reading::Vector, finite, Verdict::EngineEnds}},
        {"force_vector", {Reading::Vector, finite, Verdict::EngineEnds}},
        {"randomness", {Reading::Real, finite, Verdict::EngineEnds}},
        {"rate", {Reading::Real, notGrowingWithoutEnd, Verdict::EngineEnds}},
        {"quota", {Reading::Count, withinQuota, Verdict::PastBound}},
        {"emit_emitter_quota", {Reading::Count, withinEmittedEmitters, Verdict::PastBound}},
        {"iteration_interval", {Reading::Real, notTooShort, Verdict::PastBound}},
    };
    return table;
}

const Rule* find(const std::string& name)
{
    std::string key = name;
    Ogre::StringUtil::toLowerCase(key);
    const auto rule = rules().find(key);
    return rule == rules().end() ? nullptr : &rule->second;
}

QuorParticleValueCheck::Report& report()
{
    static QuorParticleValueCheck::Report to;
    return to;
}
} // namespace

QuorParticleValueCheck::Verdict QuorParticleValueCheck::judge(const std::string& name, Ogre::Real value)
{
    const Rule* rule = find(name);
    return !rule || rule->takes(value) ? Verdict::Takes : rule->refusal;
}

QuorParticleValueCheck::Verdict QuorParticleValueCheck::judge(const std::string& name, const std::string& value)
{
    const Rule* rule = find(name);
    if (!rule)
        return Verdict::Takes;
    // The engine's own number reading decides what the text is worth: a word that is no number reads as its
    // default, and a vector whose words do not make one is not set at all.
    bool takes = true;
    switch (rule->reading)
    {
    case Reading::Real:
        takes = rule->takes(Ogre::StringConverter::parseReal(value));
        break;
    case Reading::Count:
        takes = rule->takes(static_cast<Ogre::Real>(Ogre::StringConverter::parseUnsignedInt(value)));
        break;
    case Reading::Vector:
    {
        const Ogre::Vector3 v = Ogre::StringConverter::parseVector3(value);
        takes = rule->takes(v.x) && rule->takes(v.y) && rule->takes(v.z);
        break;
    }
    }
    return takes ? Verdict::Takes : rule->refusal;
}

std::string QuorParticleValueCheck::heldBackLine(const std::string& file, const std::string& templateName,
                                                 const std::string& line)
{
    const std::string name = line.substr(0, line.find_first_of(" \t"));
    const Rule* rule = find(name);
    const char* why = rule && rule->refusal == Verdict::PastBound
                          ? "Particle value held back, past the bound the client keeps on memory and processor: '"
                          : "Particle value held back, the engine cannot take it: '";
    return why + line + "' in template " + templateName + " of " + (file.empty() ? std::string("no file") : file);
}

void QuorParticleValueCheck::logHeldBack(const std::string& file, const std::string& templateName,
                                         const std::string& line)
{
    tell(heldBackLine(file, templateName, line));
}

void QuorParticleValueCheck::tell(const std::string& line)
{
    if (report())
        report()(line);
    else if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(line);
}

void QuorParticleValueCheck::setReport(Report to)
{
    report() = std::move(to);
}
} // namespace Quor
