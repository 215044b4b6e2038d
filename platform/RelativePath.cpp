/*
 * Screens a name segment by segment before it is joined to a root.
 */
#include "platform/RelativePath.h"

#include <cctype>

namespace hl
{
bool IsRelativeNameUnderRoot(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    std::size_t start = 0;
    // Splits on '/': "a/../b" fails, while "..a", "." and the empty segment in "a//b" pass; the <=
    // lets a final empty segment be checked too.
    while (start <= name.size())
    {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace hl
