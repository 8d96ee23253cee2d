#pragma once
// Process-wide editor settings: the sprite editor's last grid size and the
// fonts available beside the embedded ones.

#include <cstdint>
#include <string>
#include <vector>

namespace util {

class Settings {
public:
    // Below 0: none chosen yet (the sprite editor picks its own default).
    static int32_t drawGridSize;

    // Names of the fonts the platform knows beyond the embedded ones, in the
    // platform's order; each is logged "add font:".
    static std::vector<std::string> get_availableFonts();
    // The list computed from the two lists the platform gives.
    static std::vector<std::string> availableFontsOf(const std::vector<std::string>& all,
                                                     const std::vector<std::string>& embedded);
};

}  // namespace util
