#pragma once
// Forgiving readers for back-end records, whose values arrive as numbers,
// texts or booleans depending on the server's mood. None of them throws.
//
//  readInt:    numbers truncate toward zero (checked 32-bit rule, NaN and
//              infinities 0); true 1, false 0; absent, null or text 0.
//  readFlag:   readInt != 0.
//  readText:   texts as they are; numbers and booleans as their text form;
//              absent or null give none.
//  readNumber: numbers as they are; true 1, false 0; anything else 0.
//  readList:   an array, or an empty array for anything else.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace util::loose {

using Json = nlohmann::ordered_json;

int32_t readInt(const Json& record, const char* key);
bool readFlag(const Json& record, const char* key);
std::optional<std::string> readText(const Json& record, const char* key);
double readNumber(const Json& record, const char* key);
Json readList(const Json& record, const char* key);
// Whether the record holds the key with a non-null value.
bool has(const Json& record, const char* key);

int32_t toInt(const Json& value);
double toNumber(const Json& value);
std::optional<std::string> toText(const Json& value);

}  // namespace util::loose
