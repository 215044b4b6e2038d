/*
 * Base effect that owns a scene node, created without a parent under a unique name, carrying a
 * primary particle system plus optional second and third systems made from templates. Play and
 * Stop toggle the node, every non-null system and all of their emitters together. load, unload and
 * reload replace the primary system through the scene manager, and updateParameters copies named
 * templates into the systems again. Script reading goes to QuorParticleScriptReader through
 * ReadingSteps, which routes the reader's replaceable steps to this effect's virtual methods so
 * subclasses can override them.
 */
#include "particlefx/QuorParticleEffect.h"

#include "particlefx/QuorParticleScriptReader.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

namespace Quor
{
namespace
{
void switchEmitters(Ogre::ParticleSystem* sys, bool on)
{
    for (unsigned short i = 0; i < sys->getNumEmitters(); ++i)
        sys->getEmitter(i)->setEnabled(on);
}
} // namespace

// The node starts with no parent; setParentSceneNode hangs it into the scene.
QuorParticleEffect::QuorParticleEffect(Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager), mNode(sceneManager->createSceneNode(makeUniqueName("QuorParticleEffect/Node-")))
{
}

QuorParticleEffect::~QuorParticleEffect()
{
    // Removing a child by name needs a name: the engine leaves unnamed nodes nameless, so ours get one.
    if (Ogre::SceneNode* parent = mNode->getParentSceneNode())
        parent->removeAndDestroyChild(mNode->getName());
    else
        mSceneManager->destroySceneNode(mNode);
}

std::string QuorParticleEffect::makeUniqueName(const std::string& prefix)
{
    // One counter serves all prefixes: if the first two calls come from a constructor and then a
    // Bath's Create, they yield "QuorParticleEffect/Node-0" and "Bath-1".
    static unsigned long counter = 0;
    return prefix + Ogre::StringConverter::toString(counter++);
}

void QuorParticleEffect::createFromTemplate(const std::string& prefix, const std::string& templateName)
{
    mEffectName = makeUniqueName(prefix);
    mParticleSystem = mSceneManager->createParticleSystem(mEffectName, templateName);
    mNode->attachObject(mParticleSystem);
    mTemplateName = templateName;
    // Both the node and the system are hidden, so nothing shows until Play.
    mNode->setVisible(false);
    mParticleSystem->setVisible(false);
}

void QuorParticleEffect::detachSystem(Ogre::ParticleSystem* sys)
{
    if (sys->isAttached())
        sys->detachFromParent();
}

void QuorParticleEffect::destroyPrimarySystem()
{
    if (!mParticleSystem)
        return;
    detachSystem(mParticleSystem);
    mSceneManager->destroyParticleSystem(mParticleSystem);
    mParticleSystem = nullptr;
}

void QuorParticleEffect::Create()
{
    // mParticleSystem must already exist here, for example after load; Create does not make one.
    mNode->attachObject(mParticleSystem);
    mNode->setVisible(false);
    mParticleSystem->setVisible(false);
}

void QuorParticleEffect::Play()
{
    mNode->setVisible(true);
    // Null slots are skipped, so an effect with only a primary system behaves the same way.
    for (Ogre::ParticleSystem* sys : {mParticleSystem, mSecondSystem, mThirdSystem})
    {
        if (!sys)
            continue;
        sys->setVisible(true);
        switchEmitters(sys, true);
    }
}

void QuorParticleEffect::Stop()
{
    mNode->setVisible(false);
    for (Ogre::ParticleSystem* sys : {mParticleSystem, mSecondSystem, mThirdSystem})
    {
        if (!sys)
            continue;
        sys->setVisible(false);
        switchEmitters(sys, false);
    }
}

void QuorParticleEffect::setParentSceneNode(Ogre::SceneNode* parent)
{
    // The node is taken from its old parent first, because addChild refuses a node that still has
    // one; a null parent leaves it detached.
    if (Ogre::SceneNode* current = mNode->getParentSceneNode())
        current->removeChild(mNode);
    if (parent)
        parent->addChild(mNode);
}

Ogre::SceneNode* QuorParticleEffect::getParentSceneNode() const
{
    return mNode->getParentSceneNode();
}

void QuorParticleEffect::load(const std::string& effectName, const std::string& templateName)
{
    if (mParticleSystem)
    {
        detachSystem(mParticleSystem);
        // Live particles are cleared before the system is destroyed; the new system is left
        // detached until Create or reload attaches it.
        mParticleSystem->clear();
        mSceneManager->destroyParticleSystem(mParticleSystem);
        mParticleSystem = nullptr;
    }
    mEffectName = effectName;
    mParticleSystem = mSceneManager->createParticleSystem(effectName, templateName);
    mTemplateName = templateName;
}

void QuorParticleEffect::unload()
{
    destroyPrimarySystem();
}

void QuorParticleEffect::reload()
{
    // Recreates the system under the name and template recorded by load or createFromTemplate; the
    // name is free again because unload destroyed the old system.
    unload();
    mParticleSystem = mSceneManager->createParticleSystem(mEffectName, mTemplateName);
    mNode->attachObject(mParticleSystem);
}

std::string QuorParticleEffect::getName() const
{
    return mEffectName;
}

void QuorParticleEffect::updateParameters()
{
    Ogre::ParticleSystem* systems[3] = {mParticleSystem, mSecondSystem, mThirdSystem};
    Ogre::ParticleSystemManager& manager = Ogre::ParticleSystemManager::getSingleton();
    for (int i = 0; i < 3; ++i)
    {
        // A slot is refreshed only when it has a system, a non-empty template name and an existing
        // template of that name; other slots keep their current parameters.
        if (!systems[i] || mSlotTemplateNames[i].empty() ||
            !QuorParticleScriptReader::templateExists(mSlotTemplateNames[i]))
            continue;
        manager.getTemplate(mSlotTemplateNames[i])->copyParametersTo(systems[i]);
    }
}

/// Routes the reader's replaceable steps to the effect's virtual operations.
class QuorParticleEffect::ReadingSteps : public QuorParticleScriptReader::Steps
{
public:
    explicit ReadingSteps(QuorParticleEffect& effect) : mEffect(effect) {}
    bool createTemplate(const std::string& name, const std::string& group, Ogre::ParticleSystem* sys) override
    {
        return mEffect._createTemplate(name, group, sys);
    }
    void skipToNextOpenBrace(Ogre::DataStreamPtr& stream) override { mEffect._skipToNextOpenBrace(stream); }
    void skipToNextCloseBrace(Ogre::DataStreamPtr& stream) override { mEffect._skipToNextCloseBrace(stream); }
    void copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target) override
    {
        mEffect._copyParameters(source, target);
    }

private:
    QuorParticleEffect& mEffect;
};

bool QuorParticleEffect::_parseScript(const std::string& templateName, const std::string& fileName)
{
    bool begun = false;
    // begun stays false if the reader never invokes the callback.
    QuorParticleScriptReader::withScript(fileName, [&](Ogre::DataStreamPtr& stream)
                                         { begun = _parseStream(templateName, stream); });
    return begun;
}

bool QuorParticleEffect::_parseStream(const std::string& templateName, std::ifstream& stream)
{
    // The wrapper does not free the caller's ifstream when it closes, so the caller keeps
    // ownership.
    return _parseStream(templateName, Ogre::DataStreamPtr(OGRE_NEW Ogre::FileStreamDataStream(&stream, false)));
}

bool QuorParticleEffect::_parseStream(const std::string& templateName, Ogre::DataStreamPtr stream)
{
    ReadingSteps steps(*this);
    // The reader calls back into this effect through steps for template creation, brace skipping
    // and parameter copying.
    return QuorParticleScriptReader(steps).read(stream, templateName);
}

void QuorParticleEffect::_skipToNextOpenBrace(Ogre::DataStreamPtr& stream)
{
    QuorParticleScriptReader::skipTo(stream, "{");
}

void QuorParticleEffect::_skipToNextCloseBrace(Ogre::DataStreamPtr& stream)
{
    QuorParticleScriptReader::skipTo(stream, "}");
}

bool QuorParticleEffect::_createTemplate(const std::string& name, const std::string&, Ogre::ParticleSystem*)
{
    // Creates nothing: it reports success only when a template of that name already exists.
    return QuorParticleScriptReader::templateExists(name);
}

void QuorParticleEffect::_copyParameters(Ogre::ParticleSystem* source, Ogre::ParticleSystem* target)
{
    QuorParticleScriptReader::copyInto(source, target);
}

void QuorParticleEffect::_parseAttrib(const std::string& line, Ogre::ParticleSystem* sys)
{
    QuorParticleScriptReader::parseAttrib(line, sys);
}

void QuorParticleEffect::_parseNewEmitter(const std::string& type, Ogre::DataStreamPtr& stream,
                                          Ogre::ParticleSystem* sys)
{
    QuorParticleScriptReader::parseNewEmitter(type, stream, sys);
}

void QuorParticleEffect::_parseNewAffector(const std::string& type, Ogre::DataStreamPtr& stream,
                                           Ogre::ParticleSystem* sys)
{
    QuorParticleScriptReader::parseNewAffector(type, stream, sys);
}

void QuorParticleEffect::_parseEmitterAttrib(const std::string& line, Ogre::ParticleEmitter* emitter)
{
    QuorParticleScriptReader::parseEmitterAttrib(line, emitter);
}

void QuorParticleEffect::_parseAffectorAttrib(const std::string& line, Ogre::ParticleAffector* affector)
{
    QuorParticleScriptReader::parseAffectorAttrib(line, affector);
}
} // namespace Quor
