#pragma once
// Digests and text encodings shared by the asset names, the back-end client and
// peer messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// MD5 of the bytes, as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// Standard Base64 with padding.
std::string base64Encode(std::string_view bytes);
std::string base64Encode(const std::vector<uint8_t>& bytes);
// Decodes standard Base64 (padding optional, no white space); nullopt on bad input.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

// Percent-encodes every byte but A-Z a-z 0-9 and ! ' ( ) * - . _ (uppercase hex).
std::string urlEncode(std::string_view text);

// Decodes %XX escapes and '+' as space; a malformed escape is kept as it stands.
std::string urlDecode(std::string_view text);

// One URL path segment: urlEncode of the text, or nullopt when the text holds
// '/' or '?' or is empty, so outside text never changes the path it goes into.
std::optional<std::string> pathSegment(std::string_view text);

// The code points of UTF-8 text; a malformed lead byte stands for itself and a
// cut-off sequence takes what is there, so any bytes decode.
std::vector<uint32_t> utf8CodePoints(std::string_view s);

}  // namespace util
