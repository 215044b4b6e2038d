#pragma once
#include "patchwarden/CommandLine.h"

#include <string>

namespace hl
{
/// The normal start after the relaunch: wait for the first stage, show the splash, bring the content up to date in
/// the update window, start the client and wait for its "opened".
class SecondStage
{
public:
    SecondStage(std::string installRoot, CommandLine line) : root_(std::move(installRoot)), line_(std::move(line)) {}
    /// Needs a QApplication. Returns the exit code (always 0).
    int Run();

private:
    std::string root_;
    CommandLine line_;
};
} // namespace hl
