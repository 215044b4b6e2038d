#pragma once

// The program's own version, four numbers set by the build.
#ifndef HL_VERSION_MAJOR
#define HL_VERSION_MAJOR 0
#define HL_VERSION_MINOR 0
#define HL_VERSION_BUILD 0
#define HL_VERSION_REVISION 0
#endif

namespace ProgramVersion
{
constexpr int kMajor = HL_VERSION_MAJOR;
constexpr int kMinor = HL_VERSION_MINOR;
constexpr int kBuild = HL_VERSION_BUILD;
constexpr int kRevision = HL_VERSION_REVISION;
} // namespace ProgramVersion
