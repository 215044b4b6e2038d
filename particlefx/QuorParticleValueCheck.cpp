#include "particlefx/QuorParticleValueCheck.h"

#include <OgreLogManager.h>
#include <OgreStringConverter.h>

#include <cmath>
#include <functional>
#include <map>

namespace Quor
{
namespace
{
using Rule = std::function<bool(Ogre::Real)>;

bool nonNegative(Ogre::Real v)
{
    return v >= 0;
}

bool insideUnit(Ogre::Real v)
{
    return v > 0 && v < 1;
}

const std::map<std::string, Rule>& rules()
{
    static const std::map<std::string, Rule> table = {
        {"particle_width", nonNegative},
        {"particle_height", nonNegative},
        {"time_to_live", nonNegative},
        {"time_to_live_min", nonNegative},
        {"time_to_live_max", nonNegative},
        {"inner_width", insideUnit},
        {"inner_height", insideUnit},
        {"inner_depth", insideUnit},
        {"quota", [](Ogre::Real v) { return v >= 0 && v <= QuorParticleValueCheck::kMaxQuota; }},
        {"iteration_interval", [](Ogre::Real v) { return v <= 0 || v >= QuorParticleValueCheck::kShortestInterval; }},
    };
    return table;
}

QuorParticleValueCheck::Report& report()
{
    static QuorParticleValueCheck::Report to;
    return to;
}
} // namespace

bool QuorParticleValueCheck::accepts(const std::string& name, Ogre::Real value)
{
    if (!std::isfinite(value))
        return false;
    std::string key = name;
    Ogre::StringUtil::toLowerCase(key);
    const auto rule = rules().find(key);
    return rule == rules().end() || rule->second(value);
}

bool QuorParticleValueCheck::accepts(const std::string& name, const std::string& value)
{
    // The engine's own number reading decides what a word is worth; every word of a vector or colour counts.
    for (const std::string& word : Ogre::StringUtil::split(value, " \t"))
        if (!std::isfinite(Ogre::StringConverter::parseReal(word, 0)))
            return false;
    return accepts(name, Ogre::StringConverter::parseReal(value, 0));
}

std::string QuorParticleValueCheck::heldBackLine(const std::string& file, const std::string& templateName,
                                                 const std::string& line)
{
    return "Particle value held back, the engine cannot take it: '" + line + "' in template " + templateName + " of " +
           (file.empty() ? std::string("no file") : file);
}

void QuorParticleValueCheck::logHeldBack(const std::string& file, const std::string& templateName,
                                         const std::string& line)
{
    const std::string said = heldBackLine(file, templateName, line);
    if (report())
        report()(said);
    else if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(said);
}

void QuorParticleValueCheck::setReport(Report to)
{
    report() = std::move(to);
}
} // namespace Quor
