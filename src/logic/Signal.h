#pragma once
// What travels with a signal: a number-like value (may be absent), a text (may
// be absent) and a list (may be absent). Passed by reference along the whole
// cascade so that forwarding a signal copies and allocates nothing.
//
// The value is null, a 32-bit integer or a double, and keeps which: a gate
// sends the integer 1, a Number node's "get" a double, and stores and the
// cloud write them back as they came (5 stays 5, 5.0 stays a float). Reading
// it as a number (`*v`, `value_or`) gives a double either way, so code that
// only computes never needs to ask.
//
// Lists are shared, never copied: a node that sends a list sends the list
// object it holds, and a node that changes a received list in place changes it
// for every holder. A kind copies only where its own rules say so.
//
//     logic::Value a = 1;            // integer
//     logic::Value b = 2.5;          // double
//     logic::Value c;                // null
//     double sum = a.value_or(0) + *b;
//     bool whole = a.isInt();        // true

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/Numbers.h"

namespace logic {

class Value {
public:
    constexpr Value() noexcept = default;
    constexpr Value(std::nullopt_t) noexcept {}
    constexpr Value(double d) noexcept : _kind(Kind::Double), _number(d) {}
    constexpr Value(int32_t i) noexcept : _kind(Kind::Int), _number(i) {}
    // Other arithmetic types: integers that fit 32 bits (and booleans, as 1
    // and 0) stay integers, everything else becomes a double.
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, double> && !std::is_same_v<T, int32_t>)
    constexpr Value(T x) noexcept {
        if constexpr (std::is_integral_v<T>) {
            bool fits = true;
            if constexpr (std::is_signed_v<T>)
                fits = static_cast<long long>(x) >= INT32_MIN && static_cast<long long>(x) <= INT32_MAX;
            else if constexpr (!std::is_same_v<T, bool>)
                fits = static_cast<unsigned long long>(x) <= INT32_MAX;
            if (fits) {
                _kind = Kind::Int;
                _number = static_cast<double>(static_cast<int32_t>(x));
                return;
            }
        }
        _kind = Kind::Double;
        _number = static_cast<double>(x);
    }
    constexpr Value(const std::optional<double>& d) noexcept {
        if (d) {
            _kind = Kind::Double;
            _number = *d;
        }
    }

    static constexpr Value integer(int32_t i) noexcept { return Value(i); }

    // --- the optional<double> face: presence and the number as a double ---
    constexpr bool has_value() const noexcept { return _kind != Kind::Null; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    constexpr double operator*() const noexcept { return _number; }
    double value() const {
        if (!has_value()) throw std::bad_optional_access();
        return _number;
    }
    constexpr double value_or(double fallback) const noexcept { return has_value() ? _number : fallback; }
    constexpr void reset() noexcept { *this = Value(); }
    std::optional<double> asOptional() const { return has_value() ? std::optional<double>(_number) : std::nullopt; }

    // --- which number it is ---
    constexpr bool isNull() const noexcept { return _kind == Kind::Null; }
    constexpr bool isInt() const noexcept { return _kind == Kind::Int; }
    constexpr bool isDouble() const noexcept { return _kind == Kind::Double; }
    // The integer itself when it is one; otherwise the 32-bit cut of the
    // double (toward zero, wrapping; NaN and infinities 0); null reads 0.
    int32_t toInt() const noexcept {
        if (_kind == Kind::Int) return static_cast<int32_t>(_number);
        return _kind == Kind::Null ? 0 : util::toInt32Checked(_number);
    }

    // The text form: "null", an integer in decimal, a double by "%.15g".
    std::string toText() const {
        if (_kind == Kind::Null) return "null";
        if (_kind == Kind::Int) return std::to_string(static_cast<int32_t>(_number));
        return util::numberToText(_number);
    }

    // JSON as the value came: null, an integer or a float.
    nlohmann::ordered_json toJson() const {
        if (_kind == Kind::Null) return nullptr;
        if (_kind == Kind::Int) return static_cast<int32_t>(_number);
        return _number;
    }
    // A JSON number keeps its kind (whole numbers in the 32-bit range are
    // integers); booleans read 1 and 0; anything else is null.
    static Value fromJson(const nlohmann::ordered_json& j) {
        if (j.is_boolean()) return Value(j.get<bool>() ? 1 : 0);
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) return Value(j.get<uint64_t>());
            return Value(j.get<int64_t>());
        }
        if (j.is_number()) return Value(j.get<double>());
        return Value();
    }

    // Equal when both are null, or both hold the same number (5 == 5.0).
    friend constexpr bool operator==(const Value& a, const Value& b) noexcept {
        if (a.has_value() != b.has_value()) return false;
        return !a.has_value() || a._number == b._number;
    }
    friend constexpr bool operator==(const Value& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend std::ostream& operator<<(std::ostream& os, const Value& v) {
        return os << (v.isInt() ? "int " : "") << v.toText();
    }

private:
    enum class Kind : uint8_t { Null, Int, Double };
    Kind _kind = Kind::Null;
    // An integer is held exactly as a double; the kind says which it is.
    double _number = 0;
};

using Text = std::optional<std::string>;
using ListItem = std::variant<double, std::string>;
using List = std::shared_ptr<std::vector<ListItem>>;

inline List newList() { return std::make_shared<std::vector<ListItem>>(); }

// An item's text form: a number by "%.15g", a text as it is.
inline std::string itemText(const ListItem& item) {
    if (const double* d = std::get_if<double>(&item)) return util::numberToText(*d);
    return std::get<std::string>(item);
}

// The items' text forms joined by `separator`; no list or no items give "".
inline std::string joinList(const List& list, std::string_view separator) {
    std::string out;
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        if (i) out.append(separator);
        out.append(itemText((*list)[i]));
    }
    return out;
}

}  // namespace logic
