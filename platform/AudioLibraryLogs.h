#pragma once

/// Keeps the sound libraries' own error lines (OpenAL Soft's log, ALSA's "cannot find card") off the terminal,
/// where a machine without a sound card would otherwise greet the user with them. Call before the libraries
/// load; a log level the user set for OpenAL Soft stays.
void QuietAudioLibraryLogs();
