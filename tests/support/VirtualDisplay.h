#pragma once
// An X display for a test that opens real desktop windows (a dialog it then
// drives with xdotool): the one DISPLAY names, or else a private Xvfb started
// on first use and kept for the rest of the test process, since the desktop
// libraries that opened it keep their connection until the process ends. The
// server goes when the process does, even when it dies.

#include <string>

namespace testsupport {

// The display's name (":N"), now in DISPLAY; empty with `error` set when none can be had.
std::string virtualDisplay(std::string& error);

}  // namespace testsupport
