#pragma once
// The random source of the logic nodes: the program-wide generator behind the
// expression language's Math.random (seeded once per run at start-up), giving
// numbers from 0 up to but excluding 1. The Random node,
// the Router's random mode and the List Order's shuffle draw from it. Tests
// seed it or script the numbers it gives.

#include <cstdint>
#include <functional>

namespace logic::logic {

class RandomSource {
public:
    // A uniform number in [0, 1), from the script when one is set.
    static double next();
    static void seed(uint64_t value);
    // Numbers to give instead of the generator's; empty gives the generator's.
    static std::function<double()> script;
};

}  // namespace logic::logic
