#pragma once
#include <string>

/// Runs the 3D application until its render loop ends. A 3D-engine exception is shown in a message box and
/// the run ends normally. Always 0.
int RunApplication(const std::string& arguments);
