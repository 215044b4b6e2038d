// The bytes are a "*.particle" script as the content (or an update of it) brings it, compiled by the engine's own
// script compiler with the client's guard in front of it, as at the client's start: whatever the script says and
// however it says it, no input ends the program. Every template it defines is made into a live system and stepped,
// since the engine asserts on some values only once particles move.
//
// An input whose first byte is odd is script text as it stands (the seeds and their mutations). One whose first
// byte is even drives a generator that writes the values the engine ends on in the forms a line-by-line check
// would miss: on a brace line, in a block on one line, quoted, through a variable, in a parent template; and, now
// and then, an emitter outside any system, a colour image affector whose image is lost or blocks nested deep. The
// first byte's second bit has the script compiled as a material script: the compiler reads those with the same
// readers.
#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/tests/fuzz/ParticleFuzzEngine.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Takes the input's bytes one at a time as choices.
class Choices
{
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    std::size_t below(std::size_t n) { return more() ? data_[at_++] % n : 0; }
    template <std::size_t N> const char* pick(const char* const (&from)[N]) { return from[below(N)]; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const char* const kOwners[] = {"system",
                               "Point",
                               "Box",
                               "Ring",
                               "HollowEllipsoid",
                               "Cylinder",
                               "LinearForce",
                               "Scaler",
                               "DirectionRandomiser",
                               "ColourFader",
                               "QuorUniversalSpace"};
const char* const kNames[] = {"particle_width",
                              "particle_height",
                              "time_to_live",
                              "time_to_live_min",
                              "time_to_live_max",
                              "inner_width",
                              "inner_height",
                              "inner_depth",
                              "width",
                              "height",
                              "depth",
                              "angle",
                              "velocity",
                              "velocity_min",
                              "velocity_max",
                              "direction",
                              "position",
                              "up",
                              "force_vector",
                              "randomness",
                              "rate",
                              "emission_rate",
                              "alpha",
                              "duration",
                              "iteration_interval",
                              "quota"};
const char* const kValues[] = {
    "-1",          "-0.5",     "0",         "1",   "2", "nan",     "inf",       "-inf", "1e39",    "-1e39",
    "nan nan nan", "1e39 0 0", "0 -1e39 0", "0.5", "3", "2000000", "0.0000001", "1 -1", "2 a:b 1", "-1 time:to_live"};
enum Form
{
    Plain,
    OnTheBraceLine,
    OneLineBlock,
    Quoted,
    Variable,
    Inherited,
    kForms
};

bool isEmitter(const std::string& owner)
{
    return owner == "Point" || owner == "Box" || owner == "Ring" || owner == "HollowEllipsoid" || owner == "Cylinder" ||
           owner == "QuorUniversalSpace";
}

/// A few templates, each with a few properties, each written in one of the forms; now and then all of them inside a
/// material.
std::string generate(Choices& in)
{
    std::string script;
    for (int system = 0; system < 3 && in.more(); ++system)
    {
        const std::string name = "Gen" + std::to_string(system);
        std::string parent;
        std::string body = "\tquota 50\n";
        std::string after;
        for (int property = 0; property < 4 && in.more(); ++property)
        {
            const std::string owner = in.pick(kOwners);
            const std::string prop = in.pick(kNames);
            std::string value = in.pick(kValues);
            const std::size_t form = in.below(kForms);
            if (form == Quoted)
                value = "\"" + value + "\"";
            std::string line = prop + " " + value;
            if (form == Variable)
            {
                body += "\tset $v" + std::to_string(property) + " \"" + value + "\"\n";
                line = prop + " $v" + std::to_string(property);
            }
            if (form == Inherited && parent.empty())
            {
                parent = "abstract particle_system Base" + name + "\n{\n\t" + line + "\n}\n";
                continue;
            }
            const std::string kind = owner == "system" ? "" : isEmitter(owner) ? "emitter " : "affector ";
            if (owner == "system")
                body += "\t" + line + "\n";
            else if (form == OneLineBlock)
                after += "\t" + kind + owner + " { " + line + " }\n";
            else if (form == OnTheBraceLine)
                after += "\t" + kind + owner + "\n\t{\n\t\temission_rate 20\n\t\t" + line + " }\n";
            else
                after += "\t" + kind + owner + "\n\t{\n\t\t" + line + "\n\t}\n";
        }
        if (in.below(8) == 0)
            after += "\taffector ColourImage\n\t{\n\t\timage lost.png\n\t}\n";
        script += parent + "particle_system " + name + (parent.empty() ? "" : " : Base" + name) + "\n{\n" + body +
                  "\temitter Point\n\t{\n\t\temission_rate 30\n\t}\n" + after + "}\n";
    }
    if (in.below(8) == 0)
        script += "emitter Point stray\n{\n\temission_rate 10\n}\n";
    if (in.below(8) == 0)
    {
        const std::size_t levels = 1 + in.below(64) * 8;
        std::string deep = "particle_system Deep\n{\n";
        for (std::size_t level = 0; level < levels; ++level)
            deep += "emitter Point {\n";
        script += deep + std::string(levels, '}') + "\n}\n";
    }
    if (in.below(8) == 0)
        script = "material Around\n{\n\ttechnique\n\t{\n" + script + "\t}\n}\n";
    return script;
}

/// Removes the materials the last input made, so that the next one may make them again.
void removeMaterials(const std::string& origin)
{
    std::vector<Ogre::ResourceHandle> made;
    for (const auto& [handle, resource] : Ogre::MaterialManager::getSingleton().getResourceIterator())
        if (resource->getOrigin() == origin)
            made.push_back(handle);
    for (Ogre::ResourceHandle handle : made)
        Ogre::MaterialManager::getSingleton().remove(handle);
}

/// Steps a live system of every template the script left; a quota past a few thousand is left unmade, since only
/// the end of the program is looked for here, not the memory a large but allowed pool takes.
void runTemplates(ParticleFuzzEngine& engine)
{
    std::vector<std::string> names;
    auto it = Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    while (it.hasMoreElements())
    {
        names.push_back(it.peekNextKey());
        it.getNext();
    }
    for (const std::string& name : names)
    {
        Ogre::ParticleSystem* live = nullptr;
        try
        {
            const Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
            if (sys->getParticleQuota() > 5000 || sys->getEmittedEmitterQuota() > 50)
                continue;
            live = engine.scene->createParticleSystem("live", name);
            engine.scene->getRootSceneNode()->attachObject(live);
            for (int frame = 0; frame < 20; ++frame)
                live->_update(0.1f);
        }
        catch (const Ogre::Exception&)
        {
            // A material or type the engine reports: a refusal, not an end.
        }
        if (live)
            engine.scene->destroyParticleSystem(live);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ParticleFuzzEngine* engine = []
    {
        auto* made = new ParticleFuzzEngine("particle-compile-fuzz.log");
        Quor::QuorParticleScriptGuard::install();
        Quor::QuorParticleValueCheck::setReport([](const std::string&) {});
        return made;
    }();
    if (size == 0)
        return 0;
    std::string script;
    if (data[0] % 2 == 1)
        script.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    else
    {
        Choices in(data + 1, size - 1);
        script = generate(in);
    }
    const bool material = (data[0] & 2) != 0;
    const std::string origin = material ? "fuzz.material" : "fuzz.particle";
    auto* memory = OGRE_NEW Ogre::MemoryDataStream(origin, script.size(), true);
    if (!script.empty())
        std::memcpy(memory->getPtr(), script.data(), script.size());
    Ogre::DataStreamPtr stream(memory);
    Quor::QuorParticleScriptGuard::endLine(stream);
    try
    {
        if (material)
            Ogre::MaterialManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
        else
            Ogre::ParticleSystemManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    }
    catch (const Ogre::Exception&)
    {
        // The engine's own report of a script it cannot compile (a type or value it refuses).
    }
    runTemplates(*engine);
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    removeMaterials(origin);
    return 0;
}
