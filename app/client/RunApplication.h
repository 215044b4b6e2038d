#pragma once
#include <string>

/// Runs the 3D application until its render loop ends: 0. A 3D-engine exception that ends the run is written
/// to the standard error stream and shown in a message box, and the result is 1.
int RunApplication(const std::string& arguments);
