#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreDataStream.h>

#include <functional>
#include <string>

namespace Quor
{
/// Reads particle scripts into the engine's templates. Each system is built in a scratch system first;
/// only its closing brace touches the template, which an existing one is rebuilt in place so that live
/// references to it stay valid.
class _QuorParticleExport QuorParticleScriptReader
{
public:
    /// Reading steps an owner may replace (the effect manager and the effect each expose their own).
    class Steps
    {
    public:
        virtual ~Steps() = default;
        virtual bool createTemplate(const std::string& name, const std::string& group, Ogre::ParticleSystem* sys) = 0;
        virtual void skipToNextOpenBrace(Ogre::DataStreamPtr& stream) = 0;
        virtual void skipToNextCloseBrace(Ogre::DataStreamPtr& stream) = 0;
        virtual void copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target) = 0;
    };

    explicit QuorParticleScriptReader(Steps& steps) : mSteps(steps) {}

    /// Reads every system of the stream; true when a system named `wanted` was begun (at its name line).
    bool read(Ogre::DataStreamPtr& stream, const std::string& wanted = std::string());

    /// Opens the "*.particle" file of that name from the default resource group and hands its stream to
    /// the reader; false when the group holds no such file.
    static bool withScript(const std::string& fileName, const std::function<void(Ogre::DataStreamPtr&)>& reader);

    static std::string nextLine(Ogre::DataStreamPtr& stream);
    static bool isComment(const std::string& line);
    /// Reads lines until one that is exactly `brace` has been read, or the stream ends.
    static void skipTo(Ogre::DataStreamPtr& stream, const char* brace);
    /// Name and value of an attribute line; the value is empty when the line is a single word.
    static void splitAttribute(const std::string& line, std::string& name, std::string& value);

    static void parseAttrib(const std::string& line, Ogre::ParticleSystem* sys);
    static void parseNewEmitter(const std::string& type, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys);
    static void parseNewAffector(const std::string& type, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys);
    static void parseEmitterAttrib(const std::string& line, Ogre::ParticleEmitter* emitter);
    static void parseAffectorAttrib(const std::string& line, Ogre::ParticleAffector* affector);

    /// True when a template of that name is registered; creates nothing.
    static bool templateExists(const std::string& name);
    /// Adds the source's emitters and affectors to the target and copies parameters, origin and renderer.
    static void copyInto(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target);

private:
    /// True, with the log line naming the script, the template and the line, when the engine cannot take the
    /// line's value; the line is then left out.
    static bool heldBack(const std::string& line, const Ogre::ParticleSystem* sys);
    void finishSystem(Ogre::ParticleSystem* scratch, const std::string& name, bool existed);
    void readHeader(const std::string& line, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys, bool emitter);

    Steps& mSteps;
};
} // namespace Quor
