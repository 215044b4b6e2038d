#pragma once
#include <sys/types.h>

namespace hltest
{
/// Ends a helper process a test started (a window manager, a compositor): asks it to end, waits up to
/// graceMs and then ends it for certain. A helper that has not yet set up its signal handling can miss
/// the request, and an unbounded wait for it hung whole test programs at their exit.
void EndChild(pid_t child, int graceMs = 5000);
} // namespace hltest
