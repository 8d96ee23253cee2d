/*
 * Reads JSON under a nesting limit and writes it with whole floats as integers. Reading scans the
 * raw text for depth before the parser sees it; writing normalises a copy and dumps that.
 */
#include "util/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace util {
namespace {

// Doubles in this range convert to int64 exactly and without overflow.
constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63

// Recurses through arrays and objects, so a nested 2.0 is written as 2.
template <typename J>
void wholeToInteger(J& j) {
    if (j.is_number_float()) {
        double d = j.template get<double>();
        // The upper bound is strict because 2^63 itself does not fit an int64, while -2^63 does.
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
    // With `replace`, invalid UTF-8 in a string comes out as U+FFFD; the default handler would
    // throw.
    return copy.dump(indent, ' ', false, J::error_handler_t::replace);
}

}  // namespace

// Counts open brackets outside strings without checking that they pair up. With maxDepth 2,
// "[[1]]" passes and "[[[" fails.
bool jsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

template <typename J>
std::optional<J> parseJsonLimited(std::string_view text, int maxDepth) {
    if (!jsonDepthWithin(text, maxDepth)) return std::nullopt;
    // The final false turns exceptions off; a syntax error comes back as a discarded value.
    J parsed = J::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// The template's body is in this source file, so a caller can link only against the types
// instantiated here.
template std::optional<nlohmann::ordered_json> parseJsonLimited(std::string_view, int);
template std::optional<nlohmann::json> parseJsonLimited(std::string_view, int);

std::string writeJson(const nlohmann::ordered_json& value, int indent) { return write(value, indent); }
std::string writeJson(const nlohmann::json& value, int indent) { return write(value, indent); }

}  // namespace util
