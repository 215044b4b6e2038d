/*
 * Reads particle scripts line by line into the engine's particle system templates. read drives the
 * loop. A name line opens a scratch system, and an emitter or affector header hands its block to
 * parseNewEmitter or parseNewAffector, which consume it up to its closing brace. Any other line
 * goes through parseAttrib, and a closing brace at system level commits the scratch through
 * finishSystem. Every attribute line passes QuorParticleValueCheck first and is dropped with a log
 * line when refused. Template creation, brace skipping and the final copy go through the owner's
 * Steps object; skipTo and copyInto are offered as static helpers.
 */
#include "particlefx/QuorParticleScriptReader.h"

#include "particlefx/QuorParticleValueCheck.h"

#include <OgreArchive.h>
#include <OgreLogManager.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreParticleSystemRenderer.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>

#include <memory>

namespace Quor
{
namespace
{
// Matched case-insensitively against the start of a name line. The trailing blank is part of the
// prefix, so a trimmed line that is only "particle_system" is too short to match and becomes the
// name itself.
const std::string kSystemPrefix = "particle_system ";

void log(const std::string& message)
{
    Ogre::LogManager::getSingleton().logMessage(message);
}

// Frees a scratch system with OGRE_DELETE, matching the OGRE_NEW that creates it in read.
struct ScratchDeleter
{
    void operator()(Ogre::ParticleSystem* sys) const { OGRE_DELETE sys; }
};
using ScratchPtr = std::unique_ptr<Ogre::ParticleSystem, ScratchDeleter>;

// Strips a leading "particle_system " in any letter case, so "Particle_System Smoke" gives
// "Smoke". A line without the prefix, such as a bare "Smoke", is taken whole as the name.
std::string nameFromLine(const std::string& line)
{
    if (line.size() >= kSystemPrefix.size())
    {
        std::string head = line.substr(0, kSystemPrefix.size());
        Ogre::StringUtil::toLowerCase(head);
        if (head == kSystemPrefix)
            return line.substr(kSystemPrefix.size());
    }
    return line;
}
} // namespace

std::string QuorParticleScriptReader::nextLine(Ogre::DataStreamPtr& stream)
{
    // getLine(false) leaves the line untrimmed; the trim here lets callers compare lines against
    // "{" and "}" exactly.
    std::string line = stream->getLine(false);
    Ogre::StringUtil::trim(line); // blanks, tabs and CRs
    return line;
}

bool QuorParticleScriptReader::isComment(const std::string& line)
{
    // Only a line that starts with "//" counts; text after an attribute stays part of that line's
    // value.
    return line.empty() || line.compare(0, 2, "//") == 0;
}

void QuorParticleScriptReader::skipTo(Ogre::DataStreamPtr& stream, const char* brace)
{
    // A brace with anything else on its line does not match, so skipping runs on to the next bare
    // brace or to the end of the stream.
    while (!stream->eof())
    {
        if (nextLine(stream) == brace)
            return;
    }
}

void QuorParticleScriptReader::splitAttribute(const std::string& line, std::string& name, std::string& value)
{
    // Example: "rate\t  20" gives name "rate" and value "20". Lines arrive trimmed, so the value
    // has no trailing blanks.
    const std::string::size_type end = line.find_first_of(" \t");
    if (end == std::string::npos)
    {
        name = line;
        value.clear();
        return;
    }
    name = line.substr(0, end);
    const std::string::size_type start = line.find_first_not_of(" \t", end);
    value = start == std::string::npos ? std::string() : line.substr(start);
}

bool QuorParticleScriptReader::read(Ogre::DataStreamPtr& stream, const std::string& wanted)
{
    // Only a name line equal to wanted sets this. With the default empty wanted it stays false,
    // because a trimmed non-empty line never yields an empty name.
    bool begun = false;
    // Non-null while a system's block is open. If the stream ends inside a system, that system is
    // never finished: the scratch is deleted on return and no template is touched.
    ScratchPtr scratch;
    std::string name;
    bool existed = false;
    while (!stream->eof())
    {
        const std::string line = nextLine(stream);
        if (isComment(line))
            continue;
        // Outside a system, any non-comment line is taken as a system's name line.
        if (!scratch)
        {
            name = nameFromLine(line);
            if (name == wanted)
                begun = true;
            scratch.reset(OGRE_NEW Ogre::ParticleSystem(name, Ogre::RGN_DEFAULT));
            // True makes finishSystem rebuild the registered template of this name instead of
            // creating a new one.
            existed = mSteps.createTemplate(name, Ogre::RGN_DEFAULT, scratch.get());
            // heldBack logs this origin, and copyInto carries it over to the template.
            scratch->_notifyOrigin(stream->getName());
            mSteps.skipToNextOpenBrace(stream);
        }
        else if (line == "}")
        {
            // Only the system-level closing brace gets here, since emitter and affector blocks
            // consume their own.
            finishSystem(scratch.get(), name, existed);
            scratch.reset();
        }
        else if (line.compare(0, 7, "emitter") == 0)
        {
            readHeader(line, stream, scratch.get(), true);
        }
        else if (line.compare(0, 8, "affector") == 0)
        {
            readHeader(line, stream, scratch.get(), false);
        }
        else
        {
            parseAttrib(line, scratch.get());
        }
    }
    return begun;
}

void QuorParticleScriptReader::finishSystem(Ogre::ParticleSystem* scratch, const std::string& name, bool existed)
{
    Ogre::ParticleSystemManager& manager = Ogre::ParticleSystemManager::getSingleton();
    Ogre::ParticleSystem* target = nullptr;
    if (existed)
    {
        // Emitters and affectors are cleared first. copyInto, for one, adds to what the target
        // already has, so a reread would otherwise double them.
        target = manager.getTemplate(scratch->getName());
        target->removeAllEmitters();
        target->removeAllAffectors();
    }
    else
    {
        target = manager.createTemplate(name, Ogre::RGN_DEFAULT);
    }
    mSteps.copyParameters(scratch, target);
}

void QuorParticleScriptReader::readHeader(const std::string& line, Ogre::DataStreamPtr& stream,
                                          Ogre::ParticleSystem* sys, bool emitter)
{
    const Ogre::StringVector words = Ogre::StringUtil::split(line, " \t");
    // A header without a type, such as a bare "emitter", is logged and its whole block skipped up
    // to the next closing brace.
    if (words.size() < 2)
    {
        log(std::string(emitter ? "Bad particle system emitter line: '" : "Bad particle system affector line: '") +
            line + "' in " + sys->getName());
        mSteps.skipToNextCloseBrace(stream);
        return;
    }
    // Words after the type are ignored: "emitter Point extra" reads a Point emitter.
    mSteps.skipToNextOpenBrace(stream);
    if (emitter)
        parseNewEmitter(words[1], stream, sys);
    else
        parseNewAffector(words[1], stream, sys);
}

void QuorParticleScriptReader::parseAttrib(const std::string& line, Ogre::ParticleSystem* sys)
{
    // The value check comes first, so a refused line reaches neither the system nor its renderer.
    if (heldBack(line, sys))
        return;
    std::string name, value;
    splitAttribute(line, name, value);
    // Names the system does not know are offered to its renderer, where settings such as
    // billboard_type live.
    if (sys->setParameter(name, value))
        return;
    Ogre::ParticleSystemRenderer* renderer = sys->getRenderer();
    if (!renderer)
    {
        log("Bad particle system attribute line: '" + line + "' in " + sys->getName() + " (no renderer)");
        return;
    }
    if (!renderer->setParameter(name, value))
        log("Bad particle system attribute line: '" + line + "' in " + sys->getName() + " (tried renderer)");
}

void QuorParticleScriptReader::parseNewEmitter(const std::string& type, Ogre::DataStreamPtr& stream,
                                               Ogre::ParticleSystem* sys)
{
    Ogre::ParticleEmitter* emitter = sys->addEmitter(type);
    while (!stream->eof())
    {
        std::string line = nextLine(stream);
        if (line == "}")
            break;
        if (isComment(line))
            continue;
        // The whole line, value included, is lowered before the check and the setter, so both see
        // the same text.
        Ogre::StringUtil::toLowerCase(line);
        // A refused line is logged with the system's origin and name and skipped; the block still
        // reads on to its closing brace.
        if (heldBack(line, sys))
            continue;
        parseEmitterAttrib(line, emitter);
    }
}

void QuorParticleScriptReader::parseNewAffector(const std::string& type, Ogre::DataStreamPtr& stream,
                                                Ogre::ParticleSystem* sys)
{
    Ogre::ParticleAffector* affector = sys->addAffector(type);
    while (!stream->eof())
    {
        std::string line = nextLine(stream);
        if (line == "}")
            break;
        if (isComment(line))
            continue;
        Ogre::StringUtil::toLowerCase(line);
        if (heldBack(line, sys))
            continue;
        parseAffectorAttrib(line, affector);
    }
}

void QuorParticleScriptReader::parseEmitterAttrib(const std::string& line, Ogre::ParticleEmitter* emitter)
{
    std::string name, value;
    splitAttribute(line, name, value);
    // The check repeats here because this method is public and may be called without heldBack. A
    // refused or unknown attribute gets the same log line.
    if (!QuorParticleValueCheck::accepts(name, value) || !emitter->setParameter(name, value))
        log("Bad particle emitter attribute line: '" + line + "' for emitter " + emitter->getType());
}

void QuorParticleScriptReader::parseAffectorAttrib(const std::string& line, Ogre::ParticleAffector* affector)
{
    std::string name, value;
    splitAttribute(line, name, value);
    if (!QuorParticleValueCheck::accepts(name, value) || !affector->setParameter(name, value))
        log("Bad particle affector attribute line: '" + line + "' for affector " + affector->getType());
}

bool QuorParticleScriptReader::heldBack(const std::string& line, const Ogre::ParticleSystem* sys)
{
    std::string name, value;
    splitAttribute(line, name, value);
    if (QuorParticleValueCheck::accepts(name, value))
        return false;
    // The line goes to the log as the caller passed it.
    QuorParticleValueCheck::logHeldBack(sys->getOrigin(), sys->getName(), line);
    return true;
}

bool QuorParticleScriptReader::templateExists(const std::string& name)
{
    // A linear walk over every registered template, stopping at the first key that matches
    // exactly.
    auto it = Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    while (it.hasMoreElements())
    {
        if (it.peekNextKey() == name)
            return true;
        it.moveNext();
    }
    return false;
}

void QuorParticleScriptReader::copyInto(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target)
{
    // Adds to whatever the target already holds; a caller that rebuilds a template clears it
    // first, as finishSystem does.
    for (unsigned short i = 0; i < source->getNumEmitters(); ++i)
    {
        Ogre::ParticleEmitter* from = source->getEmitter(i);
        from->copyParametersTo(target->addEmitter(from->getType()));
    }
    for (unsigned short i = 0; i < source->getNumAffectors(); ++i)
    {
        Ogre::ParticleAffector* from = source->getAffector(i);
        from->copyParametersTo(target->addAffector(from->getType()));
    }
    source->copyParametersTo(target);
    target->_notifyOrigin(source->getOrigin());
    // Renderer parameters are copied last, after setRenderer, so they land on the renderer the
    // target ends up with. They are skipped when either side has no renderer.
    target->setRenderer(source->getRendererName());
    if (source->getRenderer() && target->getRenderer())
        source->getRenderer()->copyParametersTo(target->getRenderer());
}

bool QuorParticleScriptReader::withScript(const std::string& fileName,
                                          const std::function<void(Ogre::DataStreamPtr&)>& reader)
{
    Ogre::FileInfoListPtr files =
        Ogre::ResourceGroupManager::getSingleton().findResourceFileInfo(Ogre::RGN_DEFAULT, "*.particle", false);
    for (const Ogre::FileInfo& info : *files)
    {
        if (info.filename != fileName)
            continue;
        Ogre::DataStreamPtr stream = info.archive->open(info.filename);
        // The first match wins and counts as success, whatever the reader does with the stream.
        reader(stream);
        return true;
    }
    return false;
}
} // namespace Quor
