/*
 * Estimates, from the parser's nodes, how many nodes a top-level block becomes once each parent
 * named after a colon is copied in. The constructor indexes the named top-level blocks by name,
 * keeping duplicates. grown walks a block and asks grownByName for each parent; grownByName sums
 * every block of that name, caches the total and tracks the names still open to catch loops.
 */
#include "particlefx/QuorScriptInheritance.h"

#include <algorithm>

namespace Quor
{
namespace
{
// Counts saturate here. With kMostNodes at 100000 this is 100001, so add(100000, 5) gives 100001
// and growth reports PastTheBound rather than letting the sum overflow.
constexpr std::size_t kPast = QuorScriptInheritance::kMostNodes + 1;

std::size_t add(std::size_t a, std::size_t b)
{
    return std::min(kPast, a + b);
}

bool isBlock(const Ogre::ConcreteNode& node)
{
    for (const Ogre::ConcreteNodePtr& child : node.children)
        if (child->type == Ogre::CNT_LBRACE)
            return true;
    return false;
}

/// A word as the compiler reads it: a quoted name without its quotes.
std::string word(const Ogre::ConcreteNode& node)
{
    const std::string& token = node.token;
    if (node.type == Ogre::CNT_QUOTE && token.size() >= 2 && token.front() == '"' && token.back() == '"')
        return token.substr(1, token.size() - 2);
    return token;
}
} // namespace

QuorScriptInheritance::QuorScriptInheritance(const Ogre::ConcreteNodeList& script)
{
    for (const Ogre::ConcreteNodePtr& node : script)
    {
        const std::string named = name(*node);
        if (!named.empty())
            mTop.emplace(named, node.get());
    }
}

std::string QuorScriptInheritance::name(const Ogre::ConcreteNode& node)
{
    if (!isBlock(node))
        return {};
    // "abstract particle_system Base {": the class follows "abstract", the name follows the class.
    bool classPending = node.token == "abstract";
    for (const Ogre::ConcreteNodePtr& child : node.children)
    {
        // A brace or colon where the name should stand means a block without a name.
        if (child->type != Ogre::CNT_WORD && child->type != Ogre::CNT_QUOTE)
            return {};
        if (classPending)
        {
            classPending = false;
            continue;
        }
        return word(*child);
    }
    return {};
}

QuorScriptInheritance::Growth QuorScriptInheritance::growth(const Ogre::ConcreteNode& block)
{
    // Only mCircular is reset per call; mKnown stays, so later blocks reuse totals already found.
    mCircular = false;
    const std::size_t size = grown(block);
    if (mCircular)
        return Growth::BackIntoItself;
    return size > kMostNodes ? Growth::PastTheBound : Growth::Bounded;
}

/// The node, what it holds and, for each parent it names, what every block of that name grows to.
std::size_t QuorScriptInheritance::grown(const Ogre::ConcreteNode& node)
{
    std::size_t size = 1;
    for (const Ogre::ConcreteNodePtr& child : node.children)
    {
        if (child->type == Ogre::CNT_COLON)
            for (const Ogre::ConcreteNodePtr& parent : child->children)
                size = add(size, grownByName(word(*parent)));
        size = add(size, grown(*child));
        // Once past the bound, the remaining children cannot change the answer.
        if (size == kPast)
            break;
    }
    return size;
}

std::size_t QuorScriptInheritance::grownByName(const std::string& name)
{
    if (const auto known = mKnown.find(name); known != mKnown.end())
        return known->second;
    // A name still being expanded means its parents lead back into it.
    if (mOpen.count(name) != 0)
    {
        mCircular = true;
        return kPast;
    }
    // A chain deeper than kDeepestChain counts as past the bound, without marking a loop.
    if (mOpen.size() >= kDeepestChain)
        return kPast;
    mOpen.insert(name);
    std::size_t size = 0;
    const auto [first, last] = mTop.equal_range(name);
    for (auto definition = first; definition != last && size < kPast; ++definition)
        size = add(size, grown(*definition->second));
    mOpen.erase(name);
    // A total found while a loop was met rests on a cut-off count, so it is not kept.
    if (!mCircular)
        mKnown[name] = size;
    return size;
}
} // namespace Quor
