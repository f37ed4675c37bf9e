// Where the desktop program's log goes: standard error gets warnings and
// errors (everything with --verbose), a --log file gets every line.
#pragma once

#include <string>

namespace desktop {

// False with a message when the log file cannot be opened, or is no place
// for a log: a file of the data folder `dataDir` (opening it empties it), or
// anything but a regular file that takes writes or a terminal (a device such
// as /dev/full, or /proc/version, would swallow every line).
bool startLog(bool verbose, const std::string& file, const std::string& dataDir,
              std::string* error);
// Closes the log file; later lines go to standard error only.
void stopLog();

// ALSA prints its own complaints straight to standard error (on a machine
// without a sound card, eight lines before SDL gives up); this hands them to
// our log at debug priority instead. Call before the audio starts.
void routeAlsaMessagesToLog();

}  // namespace desktop
