#include "behaviour/ScriptPath.h"

#include <sstream>

bool IsScriptNameInsideFolder(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        (name.size() >= 2 && name[1] == ':') || name.find('\0') != std::string::npos)
        return false;
    std::istringstream segments(name);
    std::string segment;
    while (std::getline(segments, segment, '/'))
    {
        if (segment.empty() || segment == "..")
            return false;
    }
    return name.back() != '/';
}
