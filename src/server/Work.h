#pragma once
// How much the multiplayer tables were walked: each entry of a table that an
// event looks at (an inbox item, a sender, a waiting link, a spawn of an id)
// counts one. Tests guard the cost of an event by this count, which is the
// same on every machine, where a clock would judge the machine instead; the
// benchmarks in bench/server measure the time itself.

#include <cstdint>

namespace server::work {

// Entries looked at since the program started; only differences mean anything.
inline uint64_t looked = 0;
inline void look(uint64_t n = 1) { looked += n; }

}  // namespace server::work
