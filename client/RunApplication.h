#pragma once
#include <string>

/// The result of a run that ended because a content file was missing and has since been fetched: the client is
/// to start afresh (the process image again, so that nothing of the failed set-up stays).
constexpr int kStartAgainStatus = 75;

/// Runs the 3D application until its render loop ends: 0. A 3D-engine exception that ends the run is written to
/// the standard error stream. When it is a content file that the disk lacks and Patchwarden's on-demand download
/// brings it, the result is kStartAgainStatus; otherwise the user is told in a message box what is wrong (which
/// file is missing) and what to do, and the result is 1.
int RunApplication(const std::string& arguments);
