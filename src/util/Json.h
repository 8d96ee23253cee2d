#pragma once
// Writes JSON records the way the back end and stored records expect: whole-
// valued doubles as integers (5, not 5.0), compact unless an indent is given.
// Text that is not valid UTF-8 is written with replacement characters instead
// of failing, so a bad string never stops a save.

//
// Every reader of outside JSON (stored files, packaged and server replies,
// behaviours, records) parses through parseJsonLimited: the JSON library copies,
// writes and destroys values recursively, so a text nested thousands deep
// overflows the stack long after it parsed. A cheap scan refuses such a text
// before any value is built.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// Deepest nesting of arrays and objects a reader accepts ("[]" is depth 1). Far
// above anything a game stores, far below what the stack survives.
inline constexpr int JSON_MAX_DEPTH = 128;

// Whether no array or object in the text nests deeper than maxDepth. Brackets
// inside strings do not count; the text is not otherwise checked.
bool jsonDepthWithin(std::string_view text, int maxDepth = JSON_MAX_DEPTH);

// The parsed value, or none when the text is not JSON or nests deeper than
// maxDepth (jsonDepthWithin tells the two apart). Never throws. The default is the
// ordered form every record uses; parseJsonLimited<nlohmann::json> gives the other.
template <typename J = nlohmann::ordered_json>
std::optional<J> parseJsonLimited(std::string_view text, int maxDepth = JSON_MAX_DEPTH);

std::string writeJson(const nlohmann::ordered_json& value, int indent = -1);
std::string writeJson(const nlohmann::json& value, int indent = -1);

}  // namespace util
