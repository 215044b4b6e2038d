#pragma once
#include <string>

// Switches of the form NAME, NAME:value, NAME=value or NAME/value, found anywhere in the upper-cased
// command line (also inside longer words). Each returns true and writes `out` only when the switch is
// present with a valid value.
bool ParseSwitchBool(bool& out, const std::string& name, const std::string& commandLine);
bool ParseSwitchString(std::string& out, const std::string& name, const std::string& commandLine);
bool ParseSwitchInt(int& out, const std::string& name, const std::string& commandLine);
/// ParseSwitchString, keeping only the text before the first `stop`.
bool ParseSwitchStringUntil(std::string& out, const std::string& name, const std::string& commandLine, char stop);
