#include "util/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace util {
namespace {

// Doubles in this range convert to int64 exactly and without overflow.
constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63

template <typename J>
void wholeToInteger(J& j) {
    if (j.is_number_float()) {
        double d = j.template get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= -kInt64Limit && d < kInt64Limit)
            j = static_cast<std::int64_t>(d);
    } else if (j.is_structured()) {
        for (auto& e : j) wholeToInteger(e);
    }
}

template <typename J>
std::string write(const J& value, int indent) {
    J copy = value;
    wholeToInteger(copy);
    return copy.dump(indent, ' ', false, J::error_handler_t::replace);
}

}  // namespace

std::string writeJson(const nlohmann::ordered_json& value, int indent) { return write(value, indent); }
std::string writeJson(const nlohmann::json& value, int indent) { return write(value, indent); }

}  // namespace util
