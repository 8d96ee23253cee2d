#pragma once
// What travels with a signal: a number-like value (may be absent), a text (may
// be absent) and a list (may be absent). Passed by reference along the whole
// cascade so that forwarding a signal copies and allocates nothing.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace logic {

using Value = std::optional<double>;
using Text = std::optional<std::string>;
using ListItem = std::variant<double, std::string>;
using List = std::shared_ptr<std::vector<ListItem>>;

}  // namespace logic
