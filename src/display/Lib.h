#pragma once
// Program-wide helpers: the millisecond timer and opening addresses in the browser.

#include <cstdint>
#include <string>

namespace display {

class Lib {
public:
    // Milliseconds since program start (the Clock).
    static int64_t getTimer();
    // Opens an http or https address in the system browser (never through a shell).
    // Other schemes are refused with a log line. Returns whether it was handed over.
    static bool navigateToURL(const std::string& url, const std::string& window = "_blank");
};

}  // namespace display
