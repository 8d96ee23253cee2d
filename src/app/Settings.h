#pragma once
// The fonts available beside the embedded ones. (The sprite editor's last
// grid size is a program-wide field: BuilderState::drawGridSize.)

#include <cstdint>
#include <string>
#include <vector>

namespace util {

class Settings {
public:
    // Names of the fonts the platform knows beyond the embedded ones, in the
    // platform's order; each is logged "add font:".
    static std::vector<std::string> get_availableFonts();
    // The list computed from the two lists the platform gives.
    static std::vector<std::string> availableFontsOf(const std::vector<std::string>& all,
                                                     const std::vector<std::string>& embedded);
};

}  // namespace util
