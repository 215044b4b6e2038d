#pragma once
#include <string>

namespace hltest
{
/// The threads' stacks of every running copy of a program that shows on this test's display (its DISPLAY is
/// ours), as the debugger prints them: what a wait that never ended was stuck on. For failure messages; says
/// so when the debugger is not installed.
std::string StacksOfProgramOnOurDisplay(const std::string& programName);
} // namespace hltest
