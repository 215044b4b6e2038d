/*
 * Prints the caption and text to standard error, and answers yes to yes-no boxes and OK to all
 * others, without asking.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace hl
{
int ConsoleMessageBox::show(const std::string& text, const std::string& caption, unsigned flags)
{
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return (flags & MB_YESNO) ? IDYES : IDOK;
}
} // namespace hl
