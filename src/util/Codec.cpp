/*
 * Turns bytes into text forms and back: MD5 as hex, Base64, percent-encoding and UTF-8 code
 * points. The functions keep no state between calls. Both base64Encode overloads go through one
 * encoder, decoding reads a table built at compile time, and pathSegment adds its refusals in
 * front of urlEncode. Bad input gives nullopt from base64Decode and pathSegment, while urlDecode
 * and utf8CodePoints accept any bytes.
 */
#include "util/Codec.h"

#include <md5.h>

#include <array>
#include <cstdint>

namespace util {

std::string md5Hex(std::string_view bytes) {
    // libmd, a small digest library: OpenSSL's would load and initialise a
    // whole crypto stack at start-up for this one digest.
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(MD5_DIGEST_LENGTH * 2);
    // High half first, so the byte 0x3A becomes "3a".
    for (unsigned int i = 0; i < MD5_DIGEST_LENGTH; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

namespace {
constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four 6-bit digits: "Man" gives 19, 22, 5, 46,
// written "TWFu".
std::string encode(const unsigned char* p, size_t n) {
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < n because n is unsigned: n - 2 would wrap to a huge number for inputs of
    // 0 or 1 byte.
    for (; i + 2 < n; i += 3) {
        uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out.push_back(B64[v >> 18]);
        out.push_back(B64[(v >> 12) & 63]);
        out.push_back(B64[(v >> 6) & 63]);
        out.push_back(B64[v & 63]);
    }
    // One byte left gives two digits and "==", two give three digits and "=": "M" becomes "TQ=="
    // and "Ma" becomes "TWE=".
    if (i < n) {
        uint32_t v = p[i] << 16;
        if (i + 1 < n) v |= p[i + 1] << 8;
        out.push_back(B64[v >> 18]);
        out.push_back(B64[(v >> 12) & 63]);
        out.push_back(i + 1 < n ? B64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Each byte's value as a Base64 digit, -1 for a byte that is none: one lookup
// a character, where the peers' messages are decoded by the thousand.
constexpr std::array<int8_t, 256> B64_VALUES = [] {
    std::array<int8_t, 256> t{};
    // Needed because 0 is a real digit value, that of 'A'; bytes left at zero would decode as 'A'
    // instead of being refused.
    t.fill(-1);
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<int8_t>(i);
        t['a' + i] = static_cast<int8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<int8_t>(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    return t;
}();

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
    return encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string base64Encode(const std::vector<uint8_t>& bytes) { return encode(bytes.data(), bytes.size()); }

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    const size_t n = text.size();
    // A lone last digit carries 6 bits, too few for a byte. Empty text, or nothing but '=', passes
    // here and gives an empty vector.
    if (n % 4 == 1) return std::nullopt;
    // Sized once and written four digits at a time: the peers' messages are
    // decoded by the thousand.
    std::vector<uint8_t> out(n / 4 * 3 + (n % 4 ? n % 4 - 1 : 0));
    // Unsigned, so that bytes from 0x80 up index the table's upper half and not a negative
    // position.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    uint8_t* o = out.data();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const int a = B64_VALUES[p[i]], b = B64_VALUES[p[i + 1]], c = B64_VALUES[p[i + 2]], d = B64_VALUES[p[i + 3]];
        // -1 has its sign bit set and survives the OR, so one test covers all four digits. An '='
        // before the end is refused here too.
        if ((a | b | c | d) < 0) return std::nullopt;
        const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
        o[0] = static_cast<uint8_t>(v >> 16);
        o[1] = static_cast<uint8_t>(v >> 8);
        o[2] = static_cast<uint8_t>(v);
        o += 3;
    }
    // Two or three digits left: one or two bytes, the last digit's spare bits dropped.
    if (const size_t rest = n - i) {
        // With two digits left, c is 0 so that it passes the test below. "TQ" gives 19 and 16, and
        // the top byte of v is 77, 'M'.
        const int a = B64_VALUES[p[i]], b = B64_VALUES[p[i + 1]], c = rest == 3 ? B64_VALUES[p[i + 2]] : 0;
        if ((a | b | c) < 0) return std::nullopt;
        const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
        o[0] = static_cast<uint8_t>(v >> 16);
        if (rest == 3) o[1] = static_cast<uint8_t>(v >> 8);
    }
    return out;
}

std::string urlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F. Multi-byte characters
    // are escaped byte by byte: C3 A9 becomes "%C3%A9".
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
                    c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Undoes urlEncode exactly, since that writes a space as "%20" and a plus as "%2B", never a bare
// '+'. Output is not read again, so "%252B" gives "%2B".
std::string urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> pathSegment(std::string_view text) {
    if (text.empty() || text.find_first_of("/?") != std::string_view::npos) return std::nullopt;
    // urlEncode leaves dots alone, and URL resolution takes these two segments as the current and
    // the parent directory.
    if (text == "." || text == "..") return std::nullopt;
    return urlEncode(text);
}

std::vector<uint32_t> utf8CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length. A stray continuation byte or one from 0xF8 up
        // counts as length 1.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // Strips the length bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
        // then builds up to 0x20AC.
        uint32_t cp = len == 1 ? b : (b & (0xFFu >> (len + 1)));
        for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        // May step past the end after a cut-off sequence; the loop's test then stops it.
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace util
