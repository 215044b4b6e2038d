#pragma once
#include <string>
#include <vector>

// Shortcuts as freedesktop.org desktop entries (".desktop" files), the form a Linux desktop starts programs from.

/// Writes a desktop entry at linkPath, replacing an existing file: Name from the file's stem, Exec from the target
/// and the arguments (one command-line text, split at blanks outside double quotes), Path from the working
/// directory, Icon from the icon path, Comment from the description. Null texts count as empty. The show command
/// and icon index have no counterpart in a desktop entry. False when linkPath or target is empty or the file
/// cannot be written.
bool CreateShortcut(const char* linkPath, const char* target, const char* workingDirectory, const char* iconPath,
                    int showCommand, int iconIndex, const char* arguments, const char* description);

/// The folder whose desktop entries the session starts at log-in: $XDG_CONFIG_HOME/autostart, else
/// $HOME/.config/autostart. Empty when neither variable gives an absolute folder.
std::string AutostartFolder();

/// Splits a command-line text into its arguments: blanks separate, double quotes group and are removed.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

/// The Exec value for a program and its arguments, quoted and escaped as desktop entries require.
std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments);
