#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <functional>
#include <string>

namespace Quor
{
/// Which particle values the engine can take. On some it asserts, which ends the program, and on others it
/// cannot go on: negative particle sizes and lifetimes (a negative minimum lifetime asserts as soon as a system
/// is made from the template), inner ring and ellipsoid sizes outside (0, 1), numbers that are not finite, a quota
/// whose pool cannot be allocated and a positive interval so short that a frame never ends. The script readers,
/// the engine's own parse of the content, the editor and the script writer all ask this one table.
class _QuorParticleExport QuorParticleValueCheck
{
public:
    /// The largest quota: a million particles take under a second and some hundred megabytes.
    static constexpr unsigned kMaxQuota = 1000000;
    /// The shortest positive iteration interval: far below a millisecond a frame never ends.
    static constexpr Ogre::Real kShortestInterval = 0.001f;

    /// Whether the engine takes the value text (as a script carries it) for the parameter of that name.
    static bool accepts(const std::string& name, const std::string& value);
    /// Whether the engine takes the number for the parameter of that name.
    static bool accepts(const std::string& name, Ogre::Real value);

    /// The log line for a value held back from the engine: the file, the template and the line.
    static std::string heldBackLine(const std::string& file, const std::string& templateName, const std::string& line);
    /// Reports that line where the program wants it (setReport).
    static void logHeldBack(const std::string& file, const std::string& templateName, const std::string& line);

    /// Where held-back lines go: the engine's default log unless the program names a place of its own (the client
    /// puts them on its console, where the user sees why an effect looks different). An empty report restores it.
    using Report = std::function<void(const std::string&)>;
    static void setReport(Report report);
};
} // namespace Quor
