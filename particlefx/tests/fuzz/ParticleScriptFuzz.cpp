// The bytes are a "*.particle" script of the content folder, which the particle editor also writes and
// users may edit. A script may fail to define what it meant, or raise the engine's exception for a type it
// does not know, but never takes the program down; each input starts from no templates. The engine's own
// emitter and affector types are registered, and the plug-in's foam types as its install registers them.
#include "particlefx/QuorParticleScriptReader.h"
#include "particlefx/tests/fuzz/ParticleFuzzEngine.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
/// The reading steps of the effect manager.
class Steps : public Quor::QuorParticleScriptReader::Steps
{
public:
    bool createTemplate(const std::string& name, const std::string&, Ogre::ParticleSystem*) override
    {
        return Quor::QuorParticleScriptReader::templateExists(name);
    }
    void skipToNextOpenBrace(Ogre::DataStreamPtr& stream) override
    {
        Quor::QuorParticleScriptReader::skipTo(stream, "{");
    }
    void skipToNextCloseBrace(Ogre::DataStreamPtr& stream) override
    {
        Quor::QuorParticleScriptReader::skipTo(stream, "}");
    }
    void copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target) override
    {
        Quor::QuorParticleScriptReader::copyInto(source, target);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ParticleFuzzEngine* engine = new ParticleFuzzEngine("particle-fuzz.log");
    (void)engine;
    auto* memory = OGRE_NEW Ogre::MemoryDataStream("fuzz.particle", size, true);
    if (size > 0)
        std::memcpy(memory->getPtr(), data, size);
    Ogre::DataStreamPtr stream(memory);
    Steps steps;
    try
    {
        Quor::QuorParticleScriptReader(steps).read(stream, "Wanted");
    }
    catch (const Ogre::Exception&)
    {
        // An unknown emitter or affector type: the engine's script loading logs it and goes on.
    }
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    return 0;
}
