#pragma once
// Number reading shared by the data node kinds. Every reader works in the C
// locale, whatever the user's locale says about the decimal separator.

#include <string_view>

namespace logic::logic::numeric {

// The longest decimal number at the start of the text (blanks skipped, then a
// sign, digits, a point and an exponent as far as they form a number); NaN when
// the text does not start with one. "12abc" reads 12, "abc" NaN.
double leadingFloat(std::string_view text);

// The C library's full reading of the text's start: decimal, hexadecimal
// ("0x1A"), "inf", "infinity" and "nan" in any case; NaN when nothing reads.
double fullFloat(std::string_view text);

}  // namespace logic::logic::numeric
