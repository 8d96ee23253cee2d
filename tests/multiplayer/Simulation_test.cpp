// The seeded simulation of the multiplayer layer (support/PeerSimulation.h):
// honest peers, a hostile channel and page, random delays and orders the page
// allows. A fixed set of seeds runs here; more by hand:
//   PEBBLE_SIM_SEED=first PEBBLE_SIM_SEEDS=count PEBBLE_SIM_STEPS=n
//   PEBBLE_SIM_SCALE=ids PEBBLE_SIM_HONEST=peers PEBBLE_SIM_WORK=bound
// Every broken rule fails the test, one line per rule and party.
// PEBBLE_SIM_PROFILE=1 prints where each run's work went (entries of the
// peer tables looked at, by who acted), how each honest peer
// ended, and what the run reached: the budgets' most, the list, the game and
// the objects of one peer against their limits, and what the honest peers sent.
// PEBBLE_SIM_LOG=1 lets the log through.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "support/PeerSimulation.h"

namespace {

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

struct Plan {
    uint64_t firstSeed, seeds, steps, scale, honest;
};

Plan planFromEnv(uint64_t seeds, uint64_t steps, uint64_t scale) {
    return {envNumber("PEBBLE_SIM_SEED", 1), envNumber("PEBBLE_SIM_SEEDS", seeds), envNumber("PEBBLE_SIM_STEPS", steps),
            envNumber("PEBBLE_SIM_SCALE", scale), envNumber("PEBBLE_SIM_HONEST", 5)};
}

// Runs the seeds; every broken rule fails the test.
void runSeeds(const Plan& plan, bool hostile, const std::function<void(sim::Config&)>& shape = {}) {
    for (uint64_t seed = plan.firstSeed; seed < plan.firstSeed + plan.seeds; ++seed) {
        sim::Config cfg;
        cfg.seed = seed;
        cfg.steps = static_cast<int64_t>(plan.steps);
        cfg.scale = plan.scale;
        cfg.honest = plan.honest;
        cfg.hostile = hostile;
        if (shape) shape(cfg);
        cfg.workPerEvent = envNumber("PEBBLE_SIM_WORK", cfg.workPerEvent);
        sim::SeededChoices choices(seed);
        std::vector<sim::Violation> found;
        {
            sim::PeerSimulation run(cfg, choices);
            std::map<std::string, uint64_t> spent;
            auto last = server::work::looked;
            bool profile = envNumber("PEBBLE_SIM_PROFILE", 0) != 0;
            if (profile)
                run.onStep = [&](const sim::PeerSimulation& s) {
                    auto key = s.lastActor() == "hostile" ? "hostile " + std::to_string(s.lastHostileKind()) : s.lastActor().substr(0, 3);
                    spent[key] += server::work::looked - last;
                    last = server::work::looked;
                };
            run.run();
            found = run.violations();
            if (profile) {
                std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
                for (const auto& [k, v] : spent) std::printf("%s: %llu entries\n", k.c_str(), static_cast<unsigned long long>(v));
                std::printf("%s", run.summary().c_str());
            }
        }
        for (const auto& v : found) ADD_FAILURE() << v.text();
    }
}

// Honest peers only, with slow and failing links, a host that leaves or
// falls silent and its successor, players with networked attachments, a
// host whose game despawns placed crates and runs a particle emitter, a
// channel that reorders and loses states and pointer moves, two hosts that
// meet, peers that change level, this player's level loading late and once
// again (through the level's own unload and load), this player's game making
// and taking out objects of its own and carrying a crate it drops. At the
// end, with no last refresh, each honest object stands where its sender has
// it, in x and in y, and holds its last values, nothing its sender despawned
// is here, and each honest peer in the level has this player's objects once
// and none of a visit it left.
TEST(Simulation, HonestPeersAloneEndLinkedWithEachObjectOnce) { runSeeds(planFromEnv(6, 1200, 0), false); }

// Two hosts meet in every run: the one whose id sorts above loses, its
// shared objects never made here and the rest of what it sends handled at
// once; the host leaves later and the loser takes over, its first crate made
// at its first ping. This player's level has loaded, and it stays in it;
// the loser claims the level first, and its player steps away as it does.
// Odd seeds: this player sees the host only later, so what the loser claimed
// waits out a host's wait, with its value behind it, and the host's game
// despawns a placed crate as this player joins, maybe before this player has
// its ping. Even ones: the loser's
// objects hold no values, and from its claim to its takeover it sends
// nothing of its own. Seeds 2 and 3 of every 4: the host falls silent with
// its link open instead of leaving, and the loser takes over up to two
// seconds before this player counts the old host silent.
TEST(Simulation, TheLoserOfTwoHostsTakesOverLater) {
    runSeeds(planFromEnv(5, 1200, 0), false, [](sim::Config& cfg) {
        cfg.loserTakesOver = true;
        cfg.loadedAtStart = true;
        cfg.hostSeenLate = cfg.seed % 2 == 1;
        cfg.loserHoldsNoValues = !cfg.hostSeenLate;
        cfg.hostFallsSilent = cfg.seed % 4 >= 2;
    });
}

// The same with the attacker mixed in: floods of joins, lists, leaves, link
// reports and messages for any id.
TEST(Simulation, HostileFloodsCostHonestPeersNothing) {
    runSeeds(planFromEnv(6, 400, 200), true);
}

// The game at its limits: more parties than places, so that links wait for
// one; the list of a thousand, the game and the budget of what waits filled
// at once at a fifth, two fifths and three fifths of the schedule; the honest
// host at the cap of objects one peer may have here, with fifty crates placed
// in the level; the page reports the other players' links seconds late, so
// that their words wait while their users are listed alone and the list
// fills, and while players go to a level of their own and back. Even seeds
// load this player's level at once, the host's full state arriving over a
// link that waits (what waits for a host fills). Odd ones load it late, the
// host in the game first: known as the host while the load runs, its full
// state waits for it while the budget fills, first by flooders in the level
// each holding less than the host but above their shares (the host's rank
// keeps its words), then, as its ping is on the way, by many senders each
// within its share of what the host leaves (the host gives way last: it
// keeps every word, and its ping gets in). Every seed must reach each limit,
// and honest peers lose nothing of it.
// Its parties do not name what they drive again on the 4-s cycle yet: with
// it, seed 33 never reaches the squeeze (the README's "does not do").
TEST(Simulation, AtTheLimitsHonestPeersLoseNothing) {
    runSeeds(planFromEnv(2, 300, 1000), true, [](sim::Config& cfg) {
        cfg.namesAgain = false;
        cfg.hostileFull = 40;
        cfg.maxPlayers = static_cast<int32_t>(1 + cfg.honest + 34);
        cfg.hostileShare = 32;
        cfg.hostObjects = server::MultiplayerController::MAX_PEER_OBJECTS;
        cfg.fullFloods = true;
        cfg.loadMs = 30000;
        cfg.lateLoad = cfg.seed % 2 == 1;
        cfg.loadedAtStart = !cfg.lateLoad;
        cfg.hostFirst = cfg.lateLoad;
        cfg.hostStays = true;
        cfg.hostKeeps = true;
        cfg.directFills = true;
        cfg.placedCrates = 50;
        cfg.lateReports = true;
    });
}

}  // namespace
