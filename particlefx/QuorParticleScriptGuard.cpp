#include "particlefx/QuorParticleScriptGuard.h"

#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/QuorScriptInheritance.h"

#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreParticleSystemManager.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Quor
{
namespace
{
/// The value the engine's translators give the parameter: the property's words joined by single blanks, up to the
/// first thing that is no word (a colon and what follows it, say). Whether the property held words only: the
/// engine reports one that does not, and still sets the parameter from the words before it.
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

/// Whether the property is held back, said where the program wants it: one that holds more than words, a renderer
/// the engine has none of (it drops the system's renderer before it finds none, and a system made from the
/// template ends the program on its first update), or a value the table holds back.
bool heldBack(const Ogre::PropertyAbstractNode& property, const std::string& templateName)
{
    std::string value;
    if (!valueText(property, value))
    {
        // The part the engine would set may be any number: the property is held back whole, as the engine
        // refuses it.
        QuorParticleValueCheck::tell("Particle value held back, it holds more than words after '" + property.name +
                                     (value.empty() ? "" : " " + value) + "' in template " + templateName + " of " +
                                     property.file);
        return true;
    }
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

/// Whether the object is a colour image affector whose image the engine cannot read, said where the program wants
/// it. The engine reads that image only when the first particle of a live system is made, and ends the program
/// when it is missing or unreadable: one effect's lost file would end the pet the first time the effect shows.
/// The image is read here as the affector reads it (the last "image" of the block, from the template's group).
bool imageUnreadable(const Ogre::ObjectAbstractNode& object, const std::string& templateName, const std::string& group)
{
    const std::string type = object.values.empty() ? object.name : object.values.front()->getValue();
    if (object.cls != "affector" || type != "ColourImage")
        return false;
    std::string image;
    for (const Ogre::AbstractNodePtr& child : object.children)
    {
        std::string value;
        if (child->type == Ogre::ANT_PROPERTY &&
            static_cast<const Ogre::PropertyAbstractNode&>(*child).name == "image" &&
            valueText(static_cast<const Ogre::PropertyAbstractNode&>(*child), value))
            image = value;
    }
    std::string why;
    try
    {
        Ogre::Image colours;
        colours.load(image, group);
        if (!Ogre::PixelUtil::isAccessible(colours.getFormat()))
            why = "its pixels cannot be read one by one";
    }
    catch (const Ogre::Exception& e)
    {
        why = e.getDescription();
    }
    if (why.empty())
        return false;
    QuorParticleValueCheck::tell("Particle affector held back, its image cannot be read: '" + header(object) +
                                 "' with image '" + image + "' in template " + templateName + " of " + object.file +
                                 " (" + why + ")");
    return true;
}

/// Drops the held-back properties of one object (a system, or an emitter or affector inside one) and of the
/// objects it holds, and the affectors whose image cannot be read.
void guardObject(Ogre::ObjectAbstractNode& object, const std::string& templateName, const std::string& group)
{
    for (auto child = object.children.begin(); child != object.children.end();)
    {
        if ((*child)->type == Ogre::ANT_OBJECT)
        {
            auto& inner = static_cast<Ogre::ObjectAbstractNode&>(**child);
            if (!inner.abstract && imageUnreadable(inner, templateName, group))
            {
                child = object.children.erase(child);
                continue;
            }
            guardObject(inner, templateName, group);
        }
        else if ((*child)->type == Ogre::ANT_PROPERTY &&
                 heldBack(static_cast<const Ogre::PropertyAbstractNode&>(**child), templateName))
        {
            child = object.children.erase(child);
            continue;
        }
        ++child;
    }
}

/// How a held-back line names the script: by the kind its file holds.
std::string scriptKind(const std::string& file)
{
    return Ogre::StringUtil::endsWith(file, ".particle") ? "Particle script" : "Script";
}

/// The most levels a script's tree may have. Real scripts have a handful (a material, its technique, pass and
/// texture unit, a property and its values); the compiler's tree builder walks the tree by recursion and runs out
/// of stack some twenty thousand levels down. The bound lies far from both.
constexpr std::size_t kDeepestLevels = 256;

/// Whether the tree below the node has more levels than the compiler is given; counted without recursion, since
/// such a tree is what would exhaust the stack.
bool nestsTooDeep(const Ogre::ConcreteNode& top)
{
    std::vector<std::pair<const Ogre::ConcreteNode*, std::size_t>> pending{{&top, 1}};
    while (!pending.empty())
    {
        const auto [node, level] = pending.back();
        pending.pop_back();
        if (level > kDeepestLevels)
            return true;
        for (const Ogre::ConcreteNodePtr& child : node->children)
            pending.emplace_back(child.get(), level + 1);
    }
    return false;
}

/// Lets go of a tree one node at a time: a deep tree freed by its own destructors would recurse as deep.
void dismantle(Ogre::ConcreteNodePtr top)
{
    std::vector<Ogre::ConcreteNodePtr> pending{std::move(top)};
    while (!pending.empty())
    {
        Ogre::ConcreteNodePtr node = std::move(pending.back());
        pending.pop_back();
        for (Ogre::ConcreteNodePtr& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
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

/// The words a node starts with, as a reader names it ("particle_system Quor/Halo", "particle_system A : Base").
std::string header(const Ogre::ConcreteNode& node)
{
    std::string words = node.token;
    for (const Ogre::ConcreteNodePtr& child : node.children)
    {
        if (child->type == Ogre::CNT_LBRACE)
            break;
        if (child->type != Ogre::CNT_COLON)
        {
            words += ' ' + child->token;
            continue;
        }
        words += " :";
        for (const Ogre::ConcreteNodePtr& parent : child->children)
            words += ' ' + parent->token;
    }
    return words;
}

/// Holds back, below the list, each emitter and affector that does not stand directly in a particle system. The
/// engine's readers take their system from the enclosing block: one that stands alone with a name, or in another
/// kind of block that reads what it holds (a material), ends the program. The compiler reads every script with the
/// same readers, whatever the file's kind: a material script is held to it as a particle script is.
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
        if ((object.cls == "emitter" || object.cls == "affector") && !object.abstract && !inASystem)
        {
            QuorParticleValueCheck::tell(scriptKind(object.file) +
                                         " block held back, it stands outside any particle system: '" + header(object) +
                                         "' in " + object.file);
            node = nodes.erase(node);
            continue;
        }
        dropStrays(object.children, &object);
        ++node;
    }
}

/// Guards each particle system below the list, wherever it stands: the compiler makes a template of one inside
/// another block (a material, say) as it makes one of a system that stands alone.
void guardSystems(Ogre::AbstractNodeList& nodes, const std::string& group)
{
    for (const Ogre::AbstractNodePtr& node : nodes)
    {
        if (node->type != Ogre::ANT_OBJECT)
            continue;
        auto& object = static_cast<Ogre::ObjectAbstractNode&>(*node);
        if (object.cls == "particle_system")
            guardObject(object, object.name, group);
        else
            guardSystems(object.children, group);
    }
}

QuorParticleScriptGuard& theGuard()
{
    static QuorParticleScriptGuard guard;
    return guard;
}

/// Takes the block out of the script with a line saying why, and lets go of it; the iterator moves to the next one.
void holdBack(Ogre::ConcreteNodeList& nodes, Ogre::ConcreteNodeList::iterator& node, const std::string& why)
{
    QuorParticleValueCheck::tell(scriptKind((*node)->file) + " block held back, " + why + ": '" + header(**node) +
                                 "' in " + (*node)->file);
    Ogre::ConcreteNodePtr held = *node;
    node = nodes.erase(node);
    dismantle(std::move(held));
}
} // namespace

void QuorParticleScriptGuard::preConversion(Ogre::ScriptCompiler*, Ogre::ConcreteNodeListPtr nodes)
{
    for (auto node = nodes->begin(); node != nodes->end();)
    {
        std::string why;
        if (nestsTooDeep(**node))
            why = "it nests more than " + std::to_string(kDeepestLevels) + " levels deep";
        else if (!closed(**node))
            why = "the file ends before it is closed";
        if (why.empty())
        {
            ++node;
            continue;
        }
        holdBack(*nodes, node, why);
    }

    // What the blocks left grow to with their parents copied in, judged on the script as a whole before any block
    // of it is held back: a block that names a held-back one as its parent is held back with it.
    QuorScriptInheritance inheritance(*nodes);
    std::vector<std::string> verdicts;
    for (const Ogre::ConcreteNodePtr& node : *nodes)
    {
        switch (inheritance.growth(*node))
        {
        case QuorScriptInheritance::Growth::Bounded:
            verdicts.emplace_back();
            break;
        case QuorScriptInheritance::Growth::PastTheBound:
            verdicts.push_back("with the parents it names it would grow past " +
                               std::to_string(QuorScriptInheritance::kMostNodes) + " nodes");
            break;
        case QuorScriptInheritance::Growth::BackIntoItself:
            verdicts.push_back("its parents lead back into itself");
            break;
        }
    }
    auto verdict = verdicts.begin();
    for (auto node = nodes->begin(); node != nodes->end(); ++verdict)
    {
        if (verdict->empty())
            ++node;
        else
            holdBack(*nodes, node, *verdict);
    }
}

bool QuorParticleScriptGuard::postConversion(Ogre::ScriptCompiler* compiler, const Ogre::AbstractNodeListPtr& nodes)
{
    dropStrays(*nodes, nullptr);
    guardSystems(*nodes, compiler->getResourceGroup());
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

void QuorParticleScriptGuard::endLine(Ogre::DataStreamPtr& script)
{
    if (!script || script->size() == 0)
        return;
    const std::size_t start = script->tell();
    char last = 0;
    script->seek(script->size() - 1);
    const bool ended = script->read(&last, 1) == 1 && last == '\n';
    script->seek(start);
    if (ended)
        return;
    std::string text = script->getAsString();
    text += '\n';
    auto* memory = OGRE_NEW Ogre::MemoryDataStream(script->getName(), text.size(), true);
    std::memcpy(memory->getPtr(), text.data(), text.size());
    script = Ogre::DataStreamPtr(memory);
}
} // namespace Quor
