/*
 * Reads floating-point numbers from text without regard to the user's locale. leadingFloat finds
 * the extent of a decimal number itself and passes just that piece to strtod_l, which keeps
 * hexadecimal and named values out; fullFloat hands over the whole text.
 */
#include "logic/logic/Numeric.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace logic::logic::numeric {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double leadingFloat(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    // A sign or a point alone is no number: "-." gives NaN, while ".5" and "5." go on.
    if (digits == 0) return NaN;
    size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only once a digit follows: "2e3" reads 2000, but "2e+x" leaves end
        // before the e and reads 2.
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            end = j;
        }
    }
    std::string number(text.substr(start, end - start));
    return strtod_l(number.c_str(), nullptr, cLocale());
}

double fullFloat(std::string_view text) {
    // strtod needs a terminated text; an embedded NUL simply ends the reading.
    std::string copy(text);
    char* end = nullptr;
    double v = strtod_l(copy.c_str(), &end, cLocale());
    // strtod_l leaves end at the start when it converts nothing; without this test such a text
    // would read as 0.
    if (end == copy.c_str()) return NaN;
    return v;
}

}  // namespace logic::logic::numeric
