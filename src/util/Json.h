#pragma once
// Writes JSON records the way the back end and stored records expect: whole-
// valued doubles as integers (5, not 5.0), compact unless an indent is given.
// Text that is not valid UTF-8 is written with replacement characters instead
// of failing, so a bad string never stops a save.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace util {

std::string writeJson(const nlohmann::ordered_json& value, int indent = -1);
std::string writeJson(const nlohmann::json& value, int indent = -1);

}  // namespace util
