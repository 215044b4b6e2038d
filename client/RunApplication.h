#pragma once
#include <string>

/// Runs the 3D application until its render loop ends: 0. A 3D-engine exception that ends the run is written to
/// the standard error stream, and the user is told in a message box what is wrong (which file is missing) and what
/// to do; the result is then 1.
int RunApplication(const std::string& arguments);
