#include "particlefx/QuorParticleScriptGuard.h"

#include "particlefx/QuorParticleValueCheck.h"

#include <OgreLogManager.h>
#include <OgreParticleSystemManager.h>

namespace Quor
{
namespace
{
/// The value the engine's translators give the parameter: the property's words joined by single blanks. A
/// property holding something other than words is left to the engine, which refuses it.
bool valueText(const Ogre::PropertyAbstractNode& property, std::string& value)
{
    value.clear();
    for (const Ogre::AbstractNodePtr& word : property.values)
    {
        if (word->type != Ogre::ANT_ATOM)
            return false;
        if (!value.empty())
            value += ' ';
        value += static_cast<const Ogre::AtomAbstractNode&>(*word).value;
    }
    return true;
}

/// Whether the engine has a renderer of that type.
bool rendererKnown(const std::string& type)
{
    auto factories = Ogre::ParticleSystemManager::getSingleton().getRendererFactoryIterator();
    while (factories.hasMoreElements())
    {
        if (factories.peekNextKey() == type)
            return true;
        factories.moveNext();
    }
    return false;
}

/// Whether the property is held back, said where the program wants it: a renderer the engine has none of (it drops
/// the system's renderer before it finds none, and a system made from the template ends the program on its first
/// update), or a value the table holds back.
bool heldBack(const Ogre::PropertyAbstractNode& property, const std::string& templateName)
{
    std::string value;
    if (!valueText(property, value))
        return false;
    if (property.name == "renderer" && !rendererKnown(value))
    {
        QuorParticleValueCheck::tell("Particle value held back, the engine has no renderer of that type: 'renderer " +
                                     value + "' in template " + templateName + " of " + property.file);
        return true;
    }
    if (QuorParticleValueCheck::accepts(property.name, value))
        return false;
    QuorParticleValueCheck::logHeldBack(property.file, templateName, property.name + ' ' + value);
    return true;
}

/// Drops the held-back properties of one object (a system, or an emitter or affector inside one) and of the
/// objects it holds.
void guardObject(Ogre::ObjectAbstractNode& object, const std::string& templateName)
{
    for (auto child = object.children.begin(); child != object.children.end();)
    {
        if ((*child)->type == Ogre::ANT_OBJECT)
            guardObject(static_cast<Ogre::ObjectAbstractNode&>(**child), templateName);
        else if ((*child)->type == Ogre::ANT_PROPERTY &&
                 heldBack(static_cast<const Ogre::PropertyAbstractNode&>(**child), templateName))
        {
            child = object.children.erase(child);
            continue;
        }
        ++child;
    }
}

/// Whether every block below the node is closed: each "{" is followed, among its siblings, by its "}".
bool closed(const Ogre::ConcreteNode& node)
{
    bool open = false;
    for (const Ogre::ConcreteNodePtr& child : node.children)
    {
        if (child->type == Ogre::CNT_LBRACE)
            open = true;
        else if (child->type == Ogre::CNT_RBRACE)
            open = false;
        if (!closed(*child))
            return false;
    }
    return !open;
}

/// The words a node starts with, as a reader names it ("particle_system Quor/Halo").
std::string header(const Ogre::ConcreteNode& node)
{
    std::string words = node.token;
    for (const Ogre::ConcreteNodePtr& child : node.children)
    {
        if (child->type == Ogre::CNT_LBRACE)
            break;
        words += ' ' + child->token;
    }
    return words;
}

/// The words an object starts with: its class, its name and the values after it ("emitter Point spark").
std::string header(const Ogre::ObjectAbstractNode& object)
{
    std::string words = object.cls;
    if (!object.name.empty())
        words += ' ' + object.name;
    for (const Ogre::AbstractNodePtr& value : object.values)
        words += ' ' + value->getValue();
    return words;
}

/// Holds back, below the list, each emitter and affector of a particle script that does not stand directly in a
/// particle system. The engine's readers take their system from the enclosing block: one that stands alone with a
/// name, or in another kind of block that reads what it holds (a material), ends the program.
void dropStrays(Ogre::AbstractNodeList& nodes, const Ogre::ObjectAbstractNode* enclosing)
{
    for (auto node = nodes.begin(); node != nodes.end();)
    {
        if ((*node)->type != Ogre::ANT_OBJECT)
        {
            ++node;
            continue;
        }
        auto& object = static_cast<Ogre::ObjectAbstractNode&>(**node);
        const bool inASystem = enclosing && enclosing->cls == "particle_system";
        if ((object.cls == "emitter" || object.cls == "affector") && !object.abstract && !inASystem &&
            Ogre::StringUtil::endsWith(object.file, ".particle"))
        {
            QuorParticleValueCheck::tell("Particle script block held back, it stands outside any particle system: '" +
                                         header(object) + "' in " + object.file);
            node = nodes.erase(node);
            continue;
        }
        dropStrays(object.children, &object);
        ++node;
    }
}

QuorParticleScriptGuard& theGuard()
{
    static QuorParticleScriptGuard guard;
    return guard;
}
} // namespace

void QuorParticleScriptGuard::preConversion(Ogre::ScriptCompiler*, Ogre::ConcreteNodeListPtr nodes)
{
    for (auto node = nodes->begin(); node != nodes->end();)
    {
        if (Ogre::StringUtil::endsWith((*node)->file, ".particle") && !closed(**node))
        {
            QuorParticleValueCheck::tell("Particle script block held back, the file ends before it is closed: '" +
                                         header(**node) + "' in " + (*node)->file);
            node = nodes->erase(node);
            continue;
        }
        ++node;
    }
}

bool QuorParticleScriptGuard::postConversion(Ogre::ScriptCompiler*, const Ogre::AbstractNodeListPtr& nodes)
{
    dropStrays(*nodes, nullptr);
    for (const Ogre::AbstractNodePtr& node : *nodes)
    {
        if (node->type != Ogre::ANT_OBJECT)
            continue;
        auto& object = static_cast<Ogre::ObjectAbstractNode&>(*node);
        if (object.cls == "particle_system")
            guardObject(object, object.name);
    }
    return true;
}

bool QuorParticleScriptGuard::install()
{
    Ogre::ScriptCompilerManager* compilers = Ogre::ScriptCompilerManager::getSingletonPtr();
    if (!compilers)
        return false;
    Ogre::ScriptCompilerListener* present = compilers->getListener();
    if (present == &theGuard())
        return true;
    if (present)
    {
        Ogre::LogManager::getSingleton().logMessage(
            "Particle scripts unguarded: another listener holds the engine's script compiler");
        return false;
    }
    compilers->setListener(&theGuard());
    return true;
}
} // namespace Quor
