// The seeded simulation of the multiplayer layer (tests/support/PeerSimulation.h)
// with its choices read from the input: two bytes a choice, the schedule ends
// with the input, then the quiet spell (until everything honest has settled)
// and the final checks run. A broken rule aborts, so libFuzzer keeps the
// input. The first byte picks how many honest peers play (1 to 3) and whether
// the attacker does; floods name at most forty ids and only the first
// bytes of an input count, so that an input runs in a few milliseconds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/PeerSimulation.h"
#include "util/LogControl.h"

namespace {
// A choice takes two bytes, a step one to four choices: some sixty steps.
// The folder's max_len is the same, so that libFuzzer mutates no byte past it.
constexpr size_t MOST_INPUT = 200;
}  // namespace

// The simulation drops every line it logs, unless PEBBLE_SIM_LOG=1 asks for
// them: muted, the lines are still built from what peers send, but the
// limiter and the sink, a fifth of a run, are left out (the session and
// signalling fuzzers keep them).
// A run allocates by the thousand, and the sanitizer records a stack for
// each: eight frames name the caller well enough, at a fraction of the cost
// of thirty. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "malloc_context_size=8"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* logged = std::getenv("PEBBLE_SIM_LOG");
    util::log::setMuted(!logged || std::string_view(logged) != "1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size = std::min(size, MOST_INPUT);
    sim::Config cfg;
    cfg.seed = 0;
    cfg.honest = 1 + data[0] % 3;
    cfg.hostile = (data[0] & 0x80) != 0;
    cfg.scale = 40;
    cfg.steps = 4000;
    cfg.settleTickMs = 2000;
    cfg.loadMs = 3000;
    cfg.hostObjects = 4;
    cfg.placedCrates = 3;
    cfg.settleEarly = true;
    cfg.slowLinks = false;
    sim::ByteChoices choices(data + 1, size - 1);
    sim::PeerSimulation run(cfg, choices);
    run.run();
    for (const auto& v : run.violations()) {
        std::fprintf(stderr, "%s\n", v.text().c_str());
        __builtin_trap();
    }
    return 0;
}
