#pragma once
#include <string>

/// Runs the 3D application until its render loop ends: 0. A 3D-engine exception that ends the run (the pet's
/// mesh missing or damaged) is written to the standard error stream, told to the user in a message box that
/// says what is wrong and what to do, and the result is 1.
int RunApplication(const std::string& arguments);
