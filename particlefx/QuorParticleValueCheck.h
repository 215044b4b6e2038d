#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <functional>
#include <string>

namespace Quor
{
/// Which particle values the client lets reach the engine. Two kinds are held back. The values the engine ends the
/// program on, found by running each parameter of the engine's particle types with it: negative particle sizes, a
/// negative single or minimum lifetime, an inner ring or ellipsoid size outside (0, 1), and a number that is not
/// finite where the engine asserts on one (particle sizes, emitter sizes, angles, speeds, the emitter's placing
/// vectors, the linear force, the direction randomness and a growing scaler). And the bounds the client keeps on
/// memory and processor: a quota above a million, an emitted emitter quota above ten thousand and a positive
/// iteration interval under a millisecond. Anything else loads as written. The script readers, the engine's own compile
/// of the content, the editor and the script writer all ask this one table.
class _QuorParticleExport QuorParticleValueCheck
{
public:
    /// The largest quota: a million particles take under a second and some hundred megabytes.
    static constexpr unsigned kMaxQuota = 1000000;
    /// The largest emitted emitter quota: the engine makes the whole pool of emitters when the system first runs,
    /// each some sixteen microseconds and half a kilobyte, so ten thousand take a seventh of a second and a few
    /// megabytes (two million froze the pet for half a minute and took a gigabyte).
    static constexpr unsigned kMaxEmittedEmitters = 10000;
    /// The shortest positive iteration interval: far below a millisecond a frame never ends.
    static constexpr Ogre::Real kShortestInterval = 0.001f;

    /// What becomes of a value.
    enum class Verdict
    {
        Takes,      ///< the engine takes it
        EngineEnds, ///< the engine would end the program on it
        PastBound   ///< past a bound the client keeps on memory or processor
    };

    /// The value text (as a script carries it, read as the parameter's own setter reads it) for that parameter.
    static Verdict judge(const std::string& name, const std::string& value);
    /// A number for a parameter that takes one (or for each part of a vector parameter).
    static Verdict judge(const std::string& name, Ogre::Real value);
    static bool accepts(const std::string& name, const std::string& value)
    {
        return judge(name, value) == Verdict::Takes;
    }
    static bool accepts(const std::string& name, Ogre::Real value) { return judge(name, value) == Verdict::Takes; }

    /// The log line for a value held back: why (the engine's end or the client's bound), the file, the template
    /// and the line ("name value").
    static std::string heldBackLine(const std::string& file, const std::string& templateName, const std::string& line);
    /// Reports that line where the program wants it (setReport).
    static void logHeldBack(const std::string& file, const std::string& templateName, const std::string& line);

    /// Reports a line about the content held back where the program wants it (setReport).
    static void tell(const std::string& line);

    /// Where held-back lines go: the engine's default log unless the program names a place of its own (the client
    /// puts them on its console, where the user sees why an effect looks different). An empty report restores it.
    using Report = std::function<void(const std::string&)>;
    static void setReport(Report report);
};
} // namespace Quor
