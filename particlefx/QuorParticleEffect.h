#pragma once

#include "particlefx/QuorParticleEffectParameters.h"

#include <OgreDataStream.h>
#include <OgreMemoryAllocatorConfig.h>

#include <fstream>
#include <string>

namespace Quor
{
/// Base of every effect: a scene node of its own carrying up to three particle systems made from
/// templates, shown, hidden, started and stopped together, and placeable under any node of the scene.
/// The node is owned; the particle systems belong to the scene manager.
class _QuorParticleExport QuorParticleEffect : public QuorParticleEffectParameters, public Ogre::SceneCtlAllocatedObject
{
public:
    explicit QuorParticleEffect(Ogre::SceneManager* sceneManager);
    virtual ~QuorParticleEffect();

    /// Attaches the primary system to the own node and hides both.
    virtual void Create();
    virtual void Play();
    /// Hides everything and disables every emitter; particles already emitted stay.
    virtual void Stop();
    virtual void setParentSceneNode(Ogre::SceneNode* parent);
    virtual Ogre::SceneNode* getParentSceneNode() const;
    /// Replaces the primary system by a new one named effectName from templateName (not yet attached).
    virtual void load(const std::string& effectName, const std::string& templateName);
    virtual void unload();
    /// Makes the primary system again from its template and attaches it, to show an edited template.
    virtual void reload();
    virtual std::string getName() const;
    virtual void updateParameters();

    // The effect's own reader of particle scripts; true when the named system was begun in the input.
    virtual bool _parseScript(const std::string& templateName, const std::string& fileName);
    virtual bool _parseStream(const std::string& templateName, std::ifstream& stream);
    virtual bool _parseStream(const std::string& templateName, Ogre::DataStreamPtr stream);
    virtual void _skipToNextOpenBrace(Ogre::DataStreamPtr& stream);
    virtual void _skipToNextCloseBrace(Ogre::DataStreamPtr& stream);
    virtual bool _createTemplate(const std::string& name, const std::string& group, Ogre::ParticleSystem* sys);
    virtual void _copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target);
    void _parseAttrib(const std::string& line, Ogre::ParticleSystem* sys);
    void _parseNewEmitter(const std::string& type, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys);
    void _parseNewAffector(const std::string& type, Ogre::DataStreamPtr& stream, Ogre::ParticleSystem* sys);
    void _parseEmitterAttrib(const std::string& line, Ogre::ParticleEmitter* emitter);
    void _parseAffectorAttrib(const std::string& line, Ogre::ParticleAffector* affector);

    Ogre::SceneNode* getSceneNode() const { return mNode; }
    Ogre::ParticleSystem* getSecondParticleSystem() const { return mSecondSystem; }
    Ogre::ParticleSystem* getThirdParticleSystem() const { return mThirdSystem; }
    const std::string& getTemplateName() const { return mTemplateName; }

protected:
    /// prefix followed by a number no other effect of this process got: instance names never collide.
    static std::string makeUniqueName(const std::string& prefix);
    /// Makes the primary system from the template under a unique name, attached and hidden.
    void createFromTemplate(const std::string& prefix, const std::string& templateName);
    /// Detaches the primary system and has the scene manager destroy it.
    void destroyPrimarySystem();
    void detachSystem(Ogre::ParticleSystem* sys);

    std::string mTemplateName;
    Ogre::SceneManager* mSceneManager;
    Ogre::SceneNode* mNode;
    Ogre::ParticleSystem* mSecondSystem = nullptr;
    Ogre::ParticleSystem* mThirdSystem = nullptr;
    std::string mSystemNames[3];
    std::string mSlotTemplateNames[3];
    std::string mEffectName;

private:
    class ReadingSteps;
};
} // namespace Quor
