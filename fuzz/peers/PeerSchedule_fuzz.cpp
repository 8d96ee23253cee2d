// The seeded simulation of the multiplayer layer (tests/support/PeerSimulation.h)
// with its choices read from the input: two bytes a choice, the schedule ends
// with the input, then the quiet spell and the final checks run. A broken rule
// aborts, so libFuzzer keeps the input. The first byte picks how many honest
// peers play (1 to 6) and whether the attacker does; floods name at most a few
// hundred ids, so that an input runs in a fraction of a second.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "support/PeerSimulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    sim::Config cfg;
    cfg.seed = 0;
    cfg.honest = 1 + data[0] % 6;
    cfg.hostile = (data[0] & 0x80) != 0;
    cfg.scale = 200;
    cfg.steps = 4000;
    cfg.settleTickMs = 400;
    sim::ByteChoices choices(data + 1, size - 1);
    sim::PeerSimulation run(cfg, choices);
    run.run();
    for (const auto& v : run.violations()) {
        std::fprintf(stderr, "%s\n", v.text().c_str());
        __builtin_trap();
    }
    return 0;
}
