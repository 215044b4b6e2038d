#pragma once
#include <string>

/// True when a script name stays inside the script folder: a relative name without ".." segments,
/// backslashes, drive prefixes or empty segments.
bool IsScriptNameInsideFolder(const std::string& name);
