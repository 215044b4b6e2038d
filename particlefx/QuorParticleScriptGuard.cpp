#include "particlefx/QuorParticleScriptGuard.h"

#include "particlefx/QuorParticleValueCheck.h"

#include <algorithm>
#include <sstream>

namespace Quor
{
namespace
{
/// What a script line says once its comment is cut off: the engine's lexer ends a line at "//".
std::string spoken(const std::string& line, bool& inComment)
{
    std::string text;
    std::string::size_type at = 0;
    while (at < line.size())
    {
        if (inComment)
        {
            const std::string::size_type end = line.find("*/", at);
            if (end == std::string::npos)
                return text;
            inComment = false;
            at = end + 2;
            continue;
        }
        const std::string::size_type slash = line.find('/', at);
        if (slash == std::string::npos || slash + 1 >= line.size())
            return text + line.substr(at);
        if (line[slash + 1] == '/')
            return text + line.substr(at, slash - at);
        if (line[slash + 1] == '*')
        {
            text += line.substr(at, slash - at) + ' ';
            inComment = true;
            at = slash + 2;
            continue;
        }
        text += line.substr(at, slash + 1 - at);
        at = slash + 1;
    }
    return text;
}

/// The template a "particle_system" line names: the rest of the line before its brace or parent, unquoted.
std::string systemName(const std::string& rest)
{
    std::string name = rest.substr(0, rest.find_first_of("{:"));
    Ogre::StringUtil::trim(name);
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}
} // namespace

std::string QuorParticleScriptGuard::guardText(const std::string& text, const std::string& file)
{
    std::ostringstream out;
    std::istringstream in(text);
    std::string line;
    std::string templateName;
    bool inComment = false;
    int depth = 0;
    bool first = true;
    while (std::getline(in, line))
    {
        if (!first)
            out << '\n';
        first = false;
        std::string said = spoken(line, inComment);
        Ogre::StringUtil::trim(said);
        const Ogre::StringVector words = Ogre::StringUtil::split(said, " \t");
        const bool braces = said.find_first_of("{}") != std::string::npos;
        if (depth == 0 && !words.empty() && Ogre::StringUtil::startsWith(words[0], "particle_system"))
            templateName = systemName(said.substr(words[0].size()));
        else if (depth > 0 && !braces && words.size() >= 1 && words[0] != "emitter" && words[0] != "affector")
        {
            std::string name = words[0];
            std::string value = said.substr(name.size());
            Ogre::StringUtil::trim(value);
            if (!QuorParticleValueCheck::accepts(name, value))
            {
                QuorParticleValueCheck::logHeldBack(file, templateName, said);
                continue; // the line stays, empty, so the engine's line numbers still match the file
            }
        }
        depth += static_cast<int>(std::count(said.begin(), said.end(), '{'));
        depth = std::max(0, depth - static_cast<int>(std::count(said.begin(), said.end(), '}')));
        out << line;
    }
    if (!text.empty() && text.back() == '\n')
        out << '\n';
    return out.str();
}

Ogre::DataStreamPtr QuorParticleScriptGuard::guard(Ogre::DataStreamPtr& stream)
{
    if (!stream)
        return stream;
    const std::string name = stream->getName();
    const std::string text = guardText(stream->getAsString(), name);
    auto* guarded = OGRE_NEW Ogre::MemoryDataStream(name, text.size(), true);
    std::copy(text.begin(), text.end(), static_cast<char*>(static_cast<void*>(guarded->getPtr())));
    return Ogre::DataStreamPtr(guarded);
}

} // namespace Quor
