#pragma once
// What the log writes beyond its plain lines, where it goes, and who may watch them.
//
// Step-by-step traces of a rule (what a contact's friction decided, ...) are
// written only while debug logging is on: off unless the environment variable
// PEBBLE_DEBUG_LOG is set to 1 at start, or a caller switches it on.
//
// Without a sink the log goes to standard error. Once the program opens its
// log file, every line goes to the file (rotated, so it stays bounded) and
// standard error gets only warnings, errors and the start banner, unless the
// run is verbose. A line written again within a second is folded into one
// "(repeated N times)" line on both.

#include <cstddef>
#include <string>
#include <string_view>

#include "util/Log.h"

namespace util::log {

bool debugEnabled();
void setDebugEnabled(bool on);

// While muted no line is written, counted or watched: a process that would
// drop every line anyway (a fuzzer playing thousands of sessions) pays only
// for building each message, not for the limiter, the redaction and the sink.
void setMuted(bool on);

// Sees every line as it is written, whatever the sink and before any folding
// (a check over a whole run); an empty function removes it.
void setObserver(Sink observer);

enum class Level { Info, Warning, Error };
// A line's weight, read from how its message begins ("ERROR - ...",
// "Warning: ...") or an upper-case "ERROR" within it.
Level levelOf(std::string_view message);

// Writes a line that standard error shows even when it shows only warnings
// (the one-line start banner).
void announce(const char* file, int line, std::string_view message);

// The folder of the program's log: $XDG_STATE_HOME/pebblestorm, or
// ~/.local/state/pebblestorm when that is unset. Empty when neither is known.
std::string stateFolder();

struct FileOptions {
    std::string folder;
    std::string name = "pebblestorm.log";
    size_t maxBytes = size_t(4) << 20;  // one file's bound before it rotates
    size_t keptFiles = 3;               // rotated files kept besides the current one
    bool verbose = false;               // the whole log on standard error as well
};
// Sends the log to a rotating file in `options.folder` (created when missing).
// On failure says why in `error` and leaves the log on standard error.
bool openFile(const FileOptions& options, std::string& error);
// Writes what is pending, closes the file and puts the whole log back on
// standard error.
void closeFile();
// Writes a pending "(repeated N times)" line and flushes the file.
void flush();

}  // namespace util::log

#define LOG_DEBUG(...)                                     \
    do {                                                   \
        if (::util::log::debugEnabled()) LOG(__VA_ARGS__); \
    } while (0)

#define LOG_BANNER(...) ::util::log::announce(__FILE__, __LINE__, ::util::str(__VA_ARGS__))
