#include "logic/logic/RandomSource.h"

#include <chrono>
#include <random>

namespace logic::logic {

std::function<double()> RandomSource::script;

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return e;
}
}  // namespace

double RandomSource::next() {
    if (script) return script();
    // 53 random bits scaled into [0, 1): never 1, whatever the rounding.
    return static_cast<double>(engine()() >> 11) * 0x1.0p-53;
}

void RandomSource::seed(uint64_t value) { engine().seed(value); }

}  // namespace logic::logic
