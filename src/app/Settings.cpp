#include "app/Settings.h"

#include <algorithm>

#include "util/Log.h"

namespace util {

int32_t Settings::drawGridSize = -1;

std::vector<std::string> Settings::availableFontsOf(const std::vector<std::string>& all,
                                                    const std::vector<std::string>& embedded) {
    std::vector<std::string> result;
    for (const auto& name : all) {
        if (std::find(embedded.begin(), embedded.end(), name) != embedded.end()) continue;
        result.push_back(name);
        LOG("add font:", name);
    }
    return result;
}

}  // namespace util
