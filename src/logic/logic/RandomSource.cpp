/*
 * Prefers a scripted number to the generator's; seeding passes on only the low 32 bits and leaves
 * a script in place.
 */
#include "logic/logic/RandomSource.h"

#include "expr/Builtins.h"

namespace logic::logic {

std::function<double()> RandomSource::script;

double RandomSource::next() {
    if (script) return script();
    return expr::Builtins::random();
}

void RandomSource::seed(uint64_t value) { expr::Builtins::seedRandom(static_cast<uint32_t>(value)); }

}  // namespace logic::logic
