/*
 * Holds the parts of Color that parse text or work in fractions. The fraction setters read the
 * other three channels back as fractions and rebuild the whole value through fromARGBf, which
 * truncates and hands over to fromARGBi.
 */
#include "util/Color.h"

#include "util/Numbers.h"

namespace util {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

Color Color::fromString(std::string_view text) {
    // Accumulating modulo 2^32 keeps exactly the low 32 bits of any length of number.
    uint32_t v = 0;
    // The prefix counts only at the very start: "-0x10" goes down the decimal path, stops at the
    // 'x' and gives 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (size_t i = 2; i < text.size(); ++i) {
            int d = hexDigit(text[i]);
            if (d < 0) break;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        return Color(v);
    }
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(text[i] - '0');
    // Unsigned subtraction wraps, so "-1" gives 0xFFFFFFFF, which is WHITE.
    return Color(negative ? 0u - v : v);
}

Color Color::fromARGBf(double a, double r, double g, double b) {
    return fromARGBi(toInt32(a * 255), toInt32(r * 255), toInt32(g * 255), toInt32(b * 255));
}

// Returns the argument, not the stored fraction: after set_af(0.5) the alpha is 127 and get_af
// gives about 0.498.
double Color::set_af(double v) {
    *this = fromARGBf(v, get_rf(), get_gf(), get_bf());
    return v;
}
double Color::set_rf(double v) {
    *this = fromARGBf(get_af(), v, get_gf(), get_bf());
    return v;
}
double Color::set_gf(double v) {
    *this = fromARGBf(get_af(), get_rf(), v, get_bf());
    return v;
}
double Color::set_bf(double v) {
    *this = fromARGBf(get_af(), get_rf(), get_gf(), v);
    return v;
}

}  // namespace util
