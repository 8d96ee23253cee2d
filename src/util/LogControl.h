#pragma once
// What the log writes beyond its plain lines, and who may watch them.
//
// Step-by-step traces of a rule (what a contact's friction decided, ...) are
// written only while debug logging is on: off unless the environment variable
// PEBBLE_DEBUG_LOG is set to 1 at start, or a caller switches it on.

#include "util/Log.h"

namespace util::log {

bool debugEnabled();
void setDebugEnabled(bool on);

// Sees every line as it is written, whatever the sink (a check over a whole
// run); an empty function removes it.
void setObserver(Sink observer);

}  // namespace util::log

#define LOG_DEBUG(...)                                     \
    do {                                                   \
        if (::util::log::debugEnabled()) LOG(__VA_ARGS__); \
    } while (0)
