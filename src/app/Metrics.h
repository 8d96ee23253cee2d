#pragma once
// Usage events for the host page's analytics, through its script bridge. Fire
// and forget; without a host page (the desktop) nothing is called or logged.

#include <string>

namespace util {

class Metrics {
public:
    static void trackEvent(const std::string& category, const std::string& action);
    static void logEvent(const std::string& name);
};

}  // namespace util
