#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreDataStream.h>
#include <OgreFrameListener.h>
#include <OgreMemoryAllocatorConfig.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Quor
{
/// Registry of the effects the library made, and its service for the engine's particle templates:
/// reloading, copying one system onto another, and reading and writing particle scripts.
class _QuorParticleExport QuorParticleEffectManager : public Ogre::SceneObjAllocatedObject
{
public:
    explicit QuorParticleEffectManager(Ogre::SceneManager* sceneManager);
    ~QuorParticleEffectManager();

    /// Makes a new effect through a new factory; null when the template and type make none.
    QuorParticleEffect* createEffect(const EffectTemplate& effectTemplate, const EffectType& effectType);
    /// Plays (stops) the first listed effect of that name; false when none has it.
    bool _playParticleEffect(const std::string& name);
    bool _stopParticleEffect(const std::string& name);
    void updateAllEffectParameters();
    void update(const Ogre::FrameEvent& evt);

    void clearAllTemplates();
    /// Reads every "*.particle" below the media folder with the engine's parser. The old templates are
    /// kept when the folder is missing or a script fails; true when the new ones replaced them.
    bool reloadTemplates();
    bool reloadTemplates(const std::string& folder);

    void cloneParticleSystem(Ogre::ParticleSystem* destination, const Ogre::ParticleSystem* source,
                             bool copyParameters);
    void _cloneParticleSystem(Ogre::ParticleSystem* destination, const Ogre::ParticleSystem* source,
                              bool copyParameters);

    // Reading particle scripts.
    void _parseScript(const std::string& fileName);
    void _parseStream(Ogre::DataStreamPtr stream);
    void _parseStream(std::ifstream stream);
    void _parseAttrib(const std::string& line, Ogre::ParticleSystem* sys);
    void _parseNewEmitter(const std::string& type, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys);
    void _parseNewAffector(const std::string& type, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys);
    void _parseEmitterAttrib(const std::string& line, Ogre::ParticleEmitter* emitter);
    void _parseAffectorAttrib(const std::string& line, Ogre::ParticleAffector* affector);
    void _skipToNextOpenBrace(Ogre::DataStreamPtr& stream);
    void _skipToNextCloseBrace(Ogre::DataStreamPtr& stream);
    bool _createTemplate(const std::string& name, const std::string& group, Ogre::ParticleSystem* sys);
    void _copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target);

    // Writing particle scripts, into "../Content/particle/" (the underscored ones) or "../../Media/particle/".
    bool _save(const Ogre::ParticleSystem* sys, const std::string& name, const std::string& fileName, bool truncate);
    bool save(const Ogre::ParticleSystem* sys, const std::string& name, const std::string& fileName, bool truncate);
    void saveEmitter(const Ogre::ParticleEmitter* emitter, std::ofstream& out);
    void _saveEmitter(const Ogre::ParticleEmitter* emitter, std::ofstream& out);
    void saveAffector(const Ogre::ParticleAffector* affector, std::ofstream& out);
    void _saveAffector(const Ogre::ParticleAffector* affector, std::ofstream& out);
    /// Replaces the content script fileName with every template that came from it, in name order. The
    /// template name selects nothing. False when the file could not be replaced; the old file then stays.
    bool _saveTemplate(const std::string& templateName, const std::string& fileName);
    /// The same into the media folder.
    bool saveTemplate(const std::string& templateName, const std::string& fileName);

    /// Where the underscored writers put scripts; the client's working directory is Binaries.
    static const char* const kContentFolder;
    static const char* const kMediaFolder;

    const std::vector<QuorParticleEffect*>& getEffects() const { return mEffects; }
    size_t getFactoryCount() const { return mFactories.size(); }

private:
    class ReadingSteps;

    std::vector<std::unique_ptr<QuorParticleEffectFactory>> mFactories;
    std::vector<QuorParticleEffect*> mEffects;
    Ogre::SceneManager* mSceneManager;
};
} // namespace Quor
