/*
 * Writes particle system templates back out as particle scripts in the layout the reader parses: a
 * name line, a brace, tab-indented name and value lines, then one nested block per emitter and
 * affector. Every value passes QuorParticleValueCheck on the way out, so a refused value is logged
 * and omitted rather than saved. saveSystem writes or appends one system. rewriteFile regenerates
 * a whole file from every registered template whose origin is that file name. Both refuse a file
 * name that could leave the folder. A file being replaced is first written as a temporary sibling,
 * which is then renamed over it.
 */
#include "particlefx/QuorParticleScriptWriter.h"

#include "particlefx/QuorParticleValueCheck.h"

#include <OgreLogManager.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreParticleSystemRenderer.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace Quor
{
namespace
{
/// One "name<TAB>value" line; a parameter without a value (an unset texture sheet size) is left out, since the
/// engine's reader refuses a line without one and the default is what an absent line gives. A value the engine
/// cannot take is left out too, with a log line: the next start would end on it.
void writeParameter(std::ostream& out, const char* indent, const std::string& name, const std::string& value,
                    const Ogre::ParticleSystem* owner)
{
    if (value.empty())
        return;
    if (!QuorParticleValueCheck::accepts(name, value))
    {
        QuorParticleValueCheck::logHeldBack(owner ? owner->getOrigin() : std::string(),
                                            owner ? owner->getName() : std::string(), name + ' ' + value);
        return;
    }
    out << indent << name << '\t' << value << '\n';
}

// Walks every parameter the object declares, so the output holds each current value, defaults
// included, except empty or refused ones.
void writeParameters(std::ostream& out, const Ogre::StringInterface* object, const char* indent,
                     const Ogre::ParticleSystem* owner)
{
    for (const Ogre::ParameterDef& def : object->getParameters())
        writeParameter(out, indent, def.name, object->getParameter(def.name), owner);
}

void log(const std::string& message)
{
    Ogre::LogManager::getSingleton().logMessage(message);
}
} // namespace

void QuorParticleScriptWriter::writeSystem(std::ostream& out, const Ogre::ParticleSystem* sys, const std::string& name)
{
    // The leading blank line separates this block from one before it when systems are appended to
    // the same file. Example: "\nparticle_system Smoke\n{\n".
    out << '\n' << "particle_system " << name << '\n' << "{\n";
    writeParameters(out, sys, "\t", sys);
    if (const Ogre::ParticleSystemRenderer* renderer = sys->getRenderer())
    {
        // The common direction means something only to oriented-common billboards.
        const bool orientedCommon = renderer->getParameter("billboard_type") == "oriented_common";
        for (const Ogre::ParameterDef& def : renderer->getParameters())
        {
            if (def.name == "common_direction" && !orientedCommon)
                continue;
            writeParameter(out, "\t", def.name, renderer->getParameter(def.name), sys);
        }
    }
    // Emitters come before affectors, each in its own tab-indented block.
    for (unsigned short i = 0; i < sys->getNumEmitters(); ++i)
        writeEmitter(out, sys->getEmitter(i), sys);
    for (unsigned short i = 0; i < sys->getNumAffectors(); ++i)
        writeAffector(out, sys->getAffector(i), sys);
    out << "}\n";
}

void QuorParticleScriptWriter::writeEmitter(std::ostream& out, const Ogre::ParticleEmitter* emitter,
                                            const Ogre::ParticleSystem* owner)
{
    out << "\n\temitter " << emitter->getType() << "\n\t{\n";
    writeParameters(out, emitter, "\t\t", owner);
    out << "\t}\n";
}

void QuorParticleScriptWriter::writeAffector(std::ostream& out, const Ogre::ParticleAffector* affector,
                                             const Ogre::ParticleSystem* owner)
{
    out << "\n\taffector " << affector->getType() << "\n\t{\n";
    writeParameters(out, affector, "\t\t", owner);
    out << "\t}\n";
}

bool QuorParticleScriptWriter::isSafeFileName(const std::string& fileName)
{
    // Rejects empty names, absolute paths and any backslash; "fx/smoke.particle" passes.
    if (fileName.empty() || fileName[0] == '/' || fileName.find('\\') != std::string::npos)
        return false;
    std::istringstream segments(fileName);
    std::string segment;
    while (std::getline(segments, segment, '/'))
    {
        // A ".." segment anywhere is refused: "fx/../x" fails, while "fx..x" passes because only
        // whole segments are compared.
        if (segment == "..")
            return false;
    }
    return true;
}

bool QuorParticleScriptWriter::replaceFile(const std::string& path, const std::string& content)
{
    // The content goes to a sibling file first, so a failed write leaves the old script as it was.
    const std::string temporary = path + ".tmp";
    {
        // The stream lives in this inner block so the file is closed before chmod and rename.
        std::ofstream out(temporary, std::ios::out | std::ios::trunc);
        if (!out.is_open())
        {
            log("Could not create '" + temporary + "'");
            return false;
        }
        out << content;
        out.flush();
        if (!out)
        {
            out.close();
            std::remove(temporary.c_str());
            log("Could not write particle script '" + path + "'");
            return false;
        }
    }
    // The new file takes the place of the old one with the old one's mode, not the one the umask gives.
    struct stat old;
    // When no old file exists, stat fails and the temporary keeps the mode it was created with; a
    // chmod failure is ignored.
    if (::stat(path.c_str(), &old) == 0)
        ::chmod(temporary.c_str(), old.st_mode & 07777);
    // On POSIX, rename replaces the target in one step, so the path names either the old or the
    // new script.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        log("Could not replace particle script '" + path + "'");
        return false;
    }
    return true;
}

bool QuorParticleScriptWriter::saveSystem(const Ogre::ParticleSystem* sys, const std::string& name,
                                          const std::string& folder, const std::string& fileName, bool truncate)
{
    if (!isSafeFileName(fileName))
    {
        log("Refused particle script name '" + fileName + "'");
        return false;
    }
    // The block is formatted in memory first, so no file is opened or changed until the whole
    // system has been written out.
    std::ostringstream block;
    writeSystem(block, sys, name);
    const std::string path = folder + fileName;
    // truncate replaces the file with this one system. Otherwise the block is appended, and a
    // failure returns false without a log line.
    if (truncate)
        return replaceFile(path, block.str());
    std::ofstream out(path, std::ios::out | std::ios::app);
    if (!out)
        return false;
    out << block.str();
    out.flush();
    return static_cast<bool>(out);
}

bool QuorParticleScriptWriter::rewriteFile(const std::string& folder, const std::string& fileName)
{
    std::ostringstream content;
    bool any = false;
    auto it = Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    while (it.hasMoreElements())
    {
        const std::string& name = it.peekNextKey();
        const Ogre::ParticleSystem* sys = it.getNext();
        // Origin is the file name a template was read from, so only this file's systems are
        // gathered, each written under its registry name.
        if (sys->getOrigin() != fileName)
            continue;
        writeSystem(content, sys, name);
        any = true;
    }
    // With no template from this file, true is returned and the file is left untouched.
    if (!any)
        return true;
    if (!isSafeFileName(fileName))
    {
        log("Refused particle script name '" + fileName + "'");
        return false;
    }
    return replaceFile(folder + fileName, content.str());
}
} // namespace Quor
