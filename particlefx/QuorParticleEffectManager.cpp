/*
 * Keeps every effect it created and offers services for the engine's particle templates. Each
 * createEffect call makes a new factory, and mFactories owns it; the factory owns its effect.
 * mEffects holds plain pointers into those effects for lookup by name. reloadTemplates rereads
 * every particle script in a folder with the script guard installed. It keeps or restores the old
 * templates when the folder is missing or a script fails. The remaining parse, skip, copy and save
 * methods pass straight through to the script reader and writer. The two save families differ only
 * in the folder they write to.
 */
#include "particlefx/QuorParticleEffectManager.h"

#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectFactory.h"
#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleScriptReader.h"
#include "particlefx/QuorParticleScriptWriter.h"

#include <OgreArchive.h>
#include <OgreFileSystem.h>
#include <OgreLogManager.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreParticleSystemRenderer.h>

#include <sys/stat.h>

#include <map>

namespace Quor
{
// Both paths are relative, so they resolve against the process's working directory.
const char* const QuorParticleEffectManager::kContentFolder = "../Content/particle/";
const char* const QuorParticleEffectManager::kMediaFolder = "../../Media/particle/";

QuorParticleEffectManager::QuorParticleEffectManager(Ogre::SceneManager* sceneManager) : mSceneManager(sceneManager) {}

QuorParticleEffectManager::~QuorParticleEffectManager()
{
    // Each factory deletes the effect it made.
    mFactories.clear();
    // The effects were already deleted along with their factories, so the pointers are only
    // dropped here and never dereferenced.
    mEffects.clear();
}

QuorParticleEffect* QuorParticleEffectManager::createEffect(const EffectTemplate& effectTemplate,
                                                            const EffectType& effectType)
{
    // The factory is kept even when it makes no effect, so getFactoryCount counts calls, not
    // effects.
    mFactories.push_back(std::make_unique<QuorParticleEffectFactory>(mSceneManager));
    QuorParticleEffect* effect = mFactories.back()->createEffect(effectTemplate, effectType);
    if (effect)
        mEffects.push_back(effect);
    return effect;
}

bool QuorParticleEffectManager::_playParticleEffect(const std::string& name)
{
    for (QuorParticleEffect* effect : mEffects)
    {
        // The search is linear in creation order, so when names repeat, the earliest effect is the
        // one played.
        if (effect->getName() == name)
        {
            effect->Play();
            return true;
        }
    }
    return false;
}

bool QuorParticleEffectManager::_stopParticleEffect(const std::string& name)
{
    for (QuorParticleEffect* effect : mEffects)
    {
        if (effect->getName() == name)
        {
            effect->Stop();
            return true;
        }
    }
    return false;
}

void QuorParticleEffectManager::updateAllEffectParameters()
{
    for (QuorParticleEffect* effect : mEffects)
        effect->updateParameters();
}

// Does nothing; the frame event is ignored.
void QuorParticleEffectManager::update(const Ogre::FrameEvent&) {}

void QuorParticleEffectManager::clearAllTemplates()
{
    // Passing true deletes the template objects as well as removing them.
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates(true);
}

bool QuorParticleEffectManager::reloadTemplates()
{
    // The same folder as kMediaFolder, without the trailing slash.
    return reloadTemplates("../../Media/particle");
}

bool QuorParticleEffectManager::reloadTemplates(const std::string& folder)
{
    Ogre::LogManager& log = Ogre::LogManager::getSingleton();
    struct stat info;
    // The check runs before any template is touched, so a missing folder or a plain file leaves
    // the current templates in place.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        log.logMessage("Particle templates not reloaded: no folder '" + folder + "'");
        return false;
    }

    // The old templates are set aside, not deleted, until every script has been read.
    Ogre::ParticleSystemManager& manager = Ogre::ParticleSystemManager::getSingleton();
    std::map<std::string, Ogre::ParticleSystem*> previous;
    auto it = manager.getTemplateIterator();
    while (it.hasMoreElements())
    {
        const std::string name = it.peekNextKey();
        // getNext returns the value and advances the iterator, so the key must be peeked first.
        previous[name] = it.getNext();
    }
    // Passing false only unregisters the templates, so the pointers held in previous stay alive
    // for a rollback.
    manager.removeAllTemplates(false);
    // The engine's compile of each script passes its values by the guard first.
    QuorParticleScriptGuard::install();

    // A private archive: the resource groups may hold one of the same folder, which must stay open.
    Ogre::FileSystemArchiveFactory factory;
    auto release = [&factory](Ogre::Archive* a) { factory.destroyInstance(a); };
    // The custom deleter hands the archive back to its own factory on every exit, including the
    // early return after an exception.
    std::unique_ptr<Ogre::Archive, decltype(release)> archive(factory.createInstance(folder, true), release);
    try
    {
        archive->load();
        // The pattern is searched recursively, and directories are not listed.
        Ogre::StringVectorPtr files = archive->find("*.particle", true, false);
        for (const std::string& file : *files)
        {
            Ogre::DataStreamPtr stream = archive->open(file);
            // endLine may replace the stream with an in-memory copy that ends in a newline.
            QuorParticleScriptGuard::endLine(stream);
            manager.parseScript(stream, Ogre::RGN_DEFAULT);
        }
    }
    catch (const Ogre::Exception& e)
    {
        log.logMessage("Particle templates not reloaded: " + e.getDescription());
        // Templates from scripts read before the failure are deleted. The old ones are then put
        // back under their old names, so a reload either replaces everything or nothing.
        manager.removeAllTemplates(true);
        for (const auto& entry : previous)
            manager.addTemplate(entry.first, entry.second);
        return false;
    }
    for (const auto& entry : previous)
        OGRE_DELETE entry.second;
    return true;
}

void QuorParticleEffectManager::cloneParticleSystem(Ogre::ParticleSystem* destination,
                                                    const Ogre::ParticleSystem* source, bool copyParameters)
{
    // Clearing first makes the copied emitters and affectors replace the destination's own rather
    // than add to them.
    destination->removeAllEmitters();
    destination->removeAllAffectors();
    if (copyParameters)
        source->copyParametersTo(destination);
    // The renderer is recreated by name, and its parameters are copied only when both sides have
    // one.
    destination->setRenderer(source->getRendererName());
    if (source->getRenderer() && destination->getRenderer())
        source->getRenderer()->copyParametersTo(destination->getRenderer());
    for (unsigned short i = 0; i < source->getNumEmitters(); ++i)
    {
        const Ogre::ParticleEmitter* from = source->getEmitter(i);
        // Each emitter is made fresh from the source's type name and then receives the source's
        // parameters, so the order and count match the source.
        from->copyParametersTo(destination->addEmitter(from->getType()));
    }
    for (unsigned short i = 0; i < source->getNumAffectors(); ++i)
    {
        const Ogre::ParticleAffector* from = source->getAffector(i);
        from->copyParametersTo(destination->addAffector(from->getType()));
    }
    // Material, default size and culling are copied even when copyParameters is false.
    destination->setMaterialName(source->getMaterialName());
    destination->setDefaultDimensions(source->getDefaultWidth(), source->getDefaultHeight());
    destination->setCullIndividually(source->getCullIndividually());
}

void QuorParticleEffectManager::_cloneParticleSystem(Ogre::ParticleSystem* destination,
                                                     const Ogre::ParticleSystem* source, bool copyParameters)
{
    cloneParticleSystem(destination, source, copyParameters);
}

/// Routes the reader's replaceable steps to the manager's own operations.
class QuorParticleEffectManager::ReadingSteps : public QuorParticleScriptReader::Steps
{
public:
    // Adapts the reader's replaceable steps to this manager's underscored methods.
    explicit ReadingSteps(QuorParticleEffectManager& manager) : mManager(manager) {}
    bool createTemplate(const std::string& name, const std::string& group, Ogre::ParticleSystem* sys) override
    {
        return mManager._createTemplate(name, group, sys);
    }
    void skipToNextOpenBrace(Ogre::DataStreamPtr& stream) override { mManager._skipToNextOpenBrace(stream); }
    void skipToNextCloseBrace(Ogre::DataStreamPtr& stream) override { mManager._skipToNextCloseBrace(stream); }
    void copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target) override
    {
        mManager._copyParameters(source, target);
    }

private:
    QuorParticleEffectManager& mManager;
};

void QuorParticleEffectManager::_parseScript(const std::string& fileName)
{
    // withScript opens the named file and passes the stream to the lambda, which runs the normal
    // stream parse.
    QuorParticleScriptReader::withScript(fileName, [this](Ogre::DataStreamPtr& stream) { _parseStream(stream); });
}

void QuorParticleEffectManager::_parseStream(Ogre::DataStreamPtr stream)
{
    ReadingSteps steps(*this);
    QuorParticleScriptReader(steps).read(stream);
}

void QuorParticleEffectManager::_parseStream(std::ifstream stream)
{
    // The wrapper does not own the ifstream, and both live only for this call, so the stream
    // outlives the wrapper's use.
    Ogre::DataStreamPtr data(OGRE_NEW Ogre::FileStreamDataStream(&stream, false));
    _parseStream(data);
}

void QuorParticleEffectManager::_parseAttrib(const std::string& line, Ogre::ParticleSystem* sys)
{
    QuorParticleScriptReader::parseAttrib(line, sys);
}

void QuorParticleEffectManager::_parseNewEmitter(const std::string& type, Ogre::DataStreamPtr& stream,
                                                 Ogre::ParticleSystem* sys)
{
    QuorParticleScriptReader::parseNewEmitter(type, stream, sys);
}

void QuorParticleEffectManager::_parseNewAffector(const std::string& type, Ogre::DataStreamPtr& stream,
                                                  Ogre::ParticleSystem* sys)
{
    QuorParticleScriptReader::parseNewAffector(type, stream, sys);
}

void QuorParticleEffectManager::_parseEmitterAttrib(const std::string& line, Ogre::ParticleEmitter* emitter)
{
    QuorParticleScriptReader::parseEmitterAttrib(line, emitter);
}

void QuorParticleEffectManager::_parseAffectorAttrib(const std::string& line, Ogre::ParticleAffector* affector)
{
    QuorParticleScriptReader::parseAffectorAttrib(line, affector);
}

void QuorParticleEffectManager::_skipToNextOpenBrace(Ogre::DataStreamPtr& stream)
{
    QuorParticleScriptReader::skipTo(stream, "{");
}

void QuorParticleEffectManager::_skipToNextCloseBrace(Ogre::DataStreamPtr& stream)
{
    QuorParticleScriptReader::skipTo(stream, "}");
}

bool QuorParticleEffectManager::_createTemplate(const std::string& name, const std::string&, Ogre::ParticleSystem*)
{
    // The group and system are ignored; the result is only whether the reader knows a template by
    // this name.
    return QuorParticleScriptReader::templateExists(name);
}

void QuorParticleEffectManager::_copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target)
{
    QuorParticleScriptReader::copyInto(source, target);
}

bool QuorParticleEffectManager::_save(const Ogre::ParticleSystem* sys, const std::string& name,
                                      const std::string& fileName, bool truncate)
{
    // _save and save differ only in their target folder: content here, media below.
    return QuorParticleScriptWriter::saveSystem(sys, name, kContentFolder, fileName, truncate);
}

bool QuorParticleEffectManager::save(const Ogre::ParticleSystem* sys, const std::string& name,
                                     const std::string& fileName, bool truncate)
{
    return QuorParticleScriptWriter::saveSystem(sys, name, kMediaFolder, fileName, truncate);
}

void QuorParticleEffectManager::saveEmitter(const Ogre::ParticleEmitter* emitter, std::ofstream& out)
{
    QuorParticleScriptWriter::writeEmitter(out, emitter);
}

void QuorParticleEffectManager::_saveEmitter(const Ogre::ParticleEmitter* emitter, std::ofstream& out)
{
    saveEmitter(emitter, out);
}

void QuorParticleEffectManager::saveAffector(const Ogre::ParticleAffector* affector, std::ofstream& out)
{
    QuorParticleScriptWriter::writeAffector(out, affector);
}

void QuorParticleEffectManager::_saveAffector(const Ogre::ParticleAffector* affector, std::ofstream& out)
{
    saveAffector(affector, out);
}

bool QuorParticleEffectManager::_saveTemplate(const std::string&, const std::string& fileName)
{
    return QuorParticleScriptWriter::rewriteFile(kContentFolder, fileName);
}

bool QuorParticleEffectManager::saveTemplate(const std::string&, const std::string& fileName)
{
    return QuorParticleScriptWriter::rewriteFile(kMediaFolder, fileName);
}
} // namespace Quor
