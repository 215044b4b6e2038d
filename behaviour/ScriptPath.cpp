#include "behaviour/ScriptPath.h"

#include "platform/RelativePath.h"

bool IsScriptNameInsideFolder(const std::string& name)
{
    if (!hl::IsRelativeNameUnderRoot(name) || (name.size() >= 2 && name[1] == ':'))
        return false;
    // A script is a file: no empty segment and no trailing separator.
    return name.find("//") == std::string::npos && name.back() != '/';
}
