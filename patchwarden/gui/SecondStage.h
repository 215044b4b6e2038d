#pragma once
#include "patchwarden/SecondStageStart.h"

namespace hl
{
/// The second stage's windows: the splash, the server chooser when no server line was found, the update window
/// joined to the update that is already running, and the wait for the client's "opened".
class SecondStage
{
public:
    explicit SecondStage(SecondStageStart& start) : start_(start) {}
    /// Needs a QApplication and a started SecondStageStart. Returns the exit code (always 0).
    int Run();

private:
    SecondStageStart& start_;
};
} // namespace hl
