/*
 * Finds the platform fonts that are not embedded by subtracting one list of names from the other;
 * the subtraction works on plain lists, without asking the platform.
 */
#include "app/Settings.h"

#include <algorithm>

#include "display/Font.h"
#include "util/Log.h"

namespace util {


std::vector<std::string> Settings::get_availableFonts() {
    std::vector<std::string> all, embedded;
    for (const auto& f : display::Font::enumerateFonts(true)) all.push_back(f.fontName);
    for (const auto& f : display::Font::enumerateFonts(false)) embedded.push_back(f.fontName);
    return availableFontsOf(all, embedded);
}

std::vector<std::string> Settings::availableFontsOf(const std::vector<std::string>& all,
                                                    const std::vector<std::string>& embedded) {
    std::vector<std::string> result;
    // Names must match exactly, case included, and repeats stay: all {A, B, A} with embedded {B}
    // gives {A, A}.
    for (const auto& name : all) {
        if (std::find(embedded.begin(), embedded.end(), name) != embedded.end()) continue;
        result.push_back(name);
        LOG("add font:", name);
    }
    return result;
}

}  // namespace util
