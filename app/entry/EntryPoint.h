#pragma once
#include "platform/PetWindowNames.h"

#include <functional>
#include <string>
#include <vector>

/// The class and title of the pet window, as other processes look it up.
inline const char* const kPetWindowClass = hl::PetWindow::kClassName;
inline const char* const kPetWindowTitle = hl::PetWindow::kTitle;
/// The instance mutex is named after the product.
inline const char* const kInstanceMutexName = "翻滚仔";
/// The bring-back command posted to a running pet by a second start.
constexpr unsigned kBringBackCommand = hl::PetWindow::kBringBackCommand;

/// The client's process entry: single-instance guard, launch check, settings around the run, and the
/// last-chance crash path. `runApplication` runs the 3D application and returns its result.
/// `args` are the program's arguments without the program path.
int HearthlingMain(const std::string& programPath, const std::vector<std::string>& args,
                   const std::function<int(const std::string& arguments)>& runApplication);

/// The environment variable whose switches (same form as the command line's) follow the command line's.
inline const char* const kSwitchesVariable = "TUMBLEKIN_CLIENT_SWITCHES";
/// Reads the SETTING switch, loads the settings file and applies the switches: the command line's, then those of
/// $TUMBLEKIN_CLIENT_SWITCHES. Always 0.
int LoadSettings(const std::string& commandLine);
/// Saves the settings to their file and refreshes the crash user name. A failed save is written to the
/// standard error stream with its reason; false then.
bool SaveSettings();
/// SaveSettings on a thread of its own, waited for at most `timeoutMs`: for the end of the session, when the
/// process must end soon whatever the file system does. False when it failed or did not finish in time. The
/// first call starts the one save of the run; later calls wait for that one.
bool SaveSettingsWithin(int timeoutMs);

/// The arguments joined by blanks, as the one command-line string the switches are found in.
std::string JoinCommandLine(const std::vector<std::string>& args);
