#pragma once
// A named value that a placed object carries at run time: none, a number, a
// text or a list (held by reference, never copied).

#include <map>
#include <string>
#include <variant>

#include "logic/Signal.h"

namespace logic::properties {

using ObjectValue = std::variant<std::monostate, double, std::string, List>;
// Tag ("name:Type") to value.
using ObjectValues = std::map<std::string, ObjectValue>;

}  // namespace logic::properties
