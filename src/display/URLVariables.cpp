/*
 * Keeps the variables in a vector searched linearly: decode() feeds set(), and toString() writes
 * the pairs back in stored order.
 */
#include "display/URLVariables.h"

#include <algorithm>

#include "util/Codec.h"

namespace display {

void URLVariables::set(const std::string& name, const std::string& value) {
    // Overwriting in place keeps names unique and in their first position.
    for (auto& p : _pairs) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    _pairs.emplace_back(name, value);
}

std::optional<std::string> URLVariables::get(const std::string& name) const {
    for (const auto& p : _pairs)
        if (p.first == name) return p.second;
    return std::nullopt;
}

void URLVariables::remove(const std::string& name) {
    _pairs.erase(std::remove_if(_pairs.begin(), _pairs.end(), [&](const auto& p) { return p.first == name; }),
                 _pairs.end());
}

// Adds to the pairs already held; a repeated name keeps its last value.
void URLVariables::decode(const std::string& source) {
    size_t pos = 0;
    while (pos <= source.size()) {
        size_t amp = source.find('&', pos);
        std::string part = source.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!part.empty()) {
            size_t eq = part.find('=');
            // Only the first '=' splits, so "a=b=c" gives a the value "b=c"; without one,
            // substr(0, npos) takes the whole part as a name with an empty value.
            std::string name = util::urlDecode(part.substr(0, eq));
            std::string value = eq == std::string::npos ? "" : util::urlDecode(part.substr(eq + 1));
            set(name, value);
        }
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
}

std::string URLVariables::toString() const {
    std::string out;
    for (const auto& [name, value] : _pairs) {
        if (!out.empty()) out += '&';
        out += util::urlEncode(name) + "=" + util::urlEncode(value);
    }
    return out;
}

}  // namespace display
