/*
 * Reads the program clock and hands web addresses to the platform layer after checking them.
 */
#include "display/Lib.h"

#include <algorithm>
#include <cctype>

#include "display/Clock.h"
#include "display/PlatformServices.h"
#include "util/Log.h"

namespace display {

int64_t Lib::getTimer() { return Clock::getTimer(); }

bool Lib::navigateToURL(const std::string& url, const std::string&) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool ok = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    // Control characters, such as a line break, are refused anywhere in the address.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (!ok || !clean) {
        LOG("ERROR - refusing to open address that is not http(s): ", url);
        return false;
    }
    return PlatformServices::current().openURL(url);
}

}  // namespace display
