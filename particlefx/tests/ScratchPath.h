#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

/// A path in the test temporary folder that no other test process uses: CTest runs tests side by side.
inline std::string scratchPath(const std::string& name)
{
    return ::testing::TempDir() + "particlefx-" + std::to_string(::getpid()) + "-" + name;
}
