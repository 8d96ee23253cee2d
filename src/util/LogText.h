#pragma once
// Text from outside (a peer, a page) as it may appear in a log line.

#include <cstddef>
#include <string>
#include <string_view>

namespace util::log {

// Control characters shown as escapes (\n, \t, \x01 …), so the text cannot
// start a line of its own, and at most `max` bytes of it, the rest counted.
std::string shown(std::string_view text, size_t max = 160);

}  // namespace util::log
