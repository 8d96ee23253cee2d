#pragma once
// The system-wide number rules: how a value becomes text, how a float becomes a
// 32-bit integer, how numbers round. Every subsystem goes through these so that
// log lines, keys and URL parameters read the same everywhere.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace util {

// "Mod by 0 Error." — raised by whole-number remainders with a zero divisor.
class ModByZeroError : public std::runtime_error {
public:
    ModByZeroError() : std::runtime_error("Mod by 0 Error.") {}
};

// printf "%.15g"; NaN is "nan", infinities "inf" / "-inf", negative zero "-0".
std::string numberToText(double value);

// Truncation toward zero with 32-bit wrap: values out of range keep the low 32
// bits of their 64-bit truncation; |x| >= 2^63 and infinities give 0; NaN gives
// INT32_MIN.
int32_t toInt32(double value);

// Like toInt32, but NaN and infinities give 0 (record fields read from JSON).
int32_t toInt32Checked(double value);

// floor(x + 0.5)
double roundHalfUp(double value);

// toInt32(floor(x + 0.5))
int32_t roundToInt(double value);

// Whole-number remainder whose result takes the sign of the dividend.
// Throws ModByZeroError for a zero divisor.
int32_t modInt(int32_t a, int32_t b);

// 32-bit arithmetic that wraps instead of overflowing.
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// The text form of one value: text unchanged, integers in decimal, floats by
// numberToText, booleans "true"/"false", null pointers "null".
inline std::string toText(std::string_view s) { return std::string(s); }
inline std::string toText(const std::string& s) { return s; }
inline std::string toText(const char* s) { return s ? std::string(s) : std::string("null"); }
inline std::string toText(std::nullptr_t) { return "null"; }
inline std::string toText(bool b) { return b ? "true" : "false"; }
inline std::string toText(char c) { return std::string(1, c); }
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
std::string toText(T v) {
    return std::to_string(v);
}
template <typename T>
    requires std::is_floating_point_v<T>
std::string toText(T v) {
    return numberToText(static_cast<double>(v));
}
template <typename T>
    requires std::is_enum_v<T>
std::string toText(T v) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(v));
}

// Joins the text forms of all arguments.
template <typename... Args>
std::string str(const Args&... args) {
    std::string out;
    (out.append(toText(args)), ...);
    return out;
}

}  // namespace util
