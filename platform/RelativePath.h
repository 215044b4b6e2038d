#pragma once
#include <string>

namespace hl
{
/// True when `name` is a relative name that stays under the folder it is resolved in: not empty, not absolute,
/// no drive prefix, no backslash, no zero byte and no ".." segment. Every name that comes from a file, a
/// script, a URL or the network passes this before it is joined to its root.
bool IsRelativeNameUnderRoot(const std::string& name);
} // namespace hl
