// Colour parsing from arbitrary text: must never crash, and whatever colour
// comes out must survive the trip through its channels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "util/Color.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// An independent reading of short decimal texts, to cross-check the parser.
bool plainDecimal(std::string_view s, long long& out) {
    if (s.empty() || s.size() > 17) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = s[0] == '-' ? -v : v;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    util::Color c = util::Color::fromString(text);
    // Text handed over as a C string stops at the first NUL.
    std::string copy(text);
    util::Color viaC = util::Color::fromString(copy.c_str());
    check(viaC == util::Color::fromString(std::string_view(copy.c_str())));

    long long expected = 0;
    if (plainDecimal(text, expected)) check(static_cast<uint32_t>(c) == static_cast<uint32_t>(expected));

    check(util::Color::fromARGBi(c.get_ai(), c.get_ri(), c.get_gi(), c.get_bi()) == c);
    util::Color f = c;
    f.set_af(f.get_af());
    f.set_rf(f.get_rf());
    f.set_gf(f.get_gf());
    f.set_bf(f.get_bf());
    check(f == c);
    return 0;
}
