#pragma once
// What happens in one netplay run, all drawn from its seed: which programs
// start and when each joins (one of them while another loads a level), the
// keys each player presses (runs, pick-ups and drops, its own objects, the
// emitter, its score, level changes), and the network's trouble: a link
// reported late, a player that falls silent with its link open (so that two
// believe they host once it speaks again), a player killed and a new one in
// its place. Rounds are the relay's: `Plan::FRAMES` frames of 16 ms each.
//
// `avoid` leaves out the paths named in it (see Plan::AVOIDABLE), for a run
// that should pass while a known fault on one of them is open.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace netplay {

struct Event {
    enum Kind { Start, Connect, KeyDown, KeyUp, Silent, Speak, Kill, LateLink, Attack };
    int64_t round = 0;
    Kind kind = Start;
    std::string who;
    int key = 0;
    std::string other;   // LateLink: the other end; Attack: the kind of attack
    int64_t frames = 0;  // LateLink: the extra frames

    Event(int64_t round_, Kind kind_, std::string who_, int key_ = 0, std::string other_ = "", int64_t frames_ = 0)
        : round(round_), kind(kind_), who(std::move(who_)), key(key_), other(std::move(other_)), frames(frames_) {}
};

struct Plan {
    static constexpr int FRAMES = 4;
    // Paths a plan can leave out: "carried" (picking an item up at all: its
    // value is set by the game's logic at every program), "drop" (dropping it),
    // "level-objects" (own run-time objects made before a level change),
    // "takeover" (a host that falls silent or is killed), "slow-link" (a link
    // reported later than a listing waits).
    static const std::set<std::string> AVOIDABLE;

    uint64_t seed = 0;
    std::vector<std::string> programs;  // every program the run starts, in start order
    std::vector<std::string> attackers;
    std::vector<Event> events;          // in round order
    int64_t playRounds = 0;             // then the rest: no keys, no loss
    std::string summary;                // one line a reader can follow

    static Plan make(uint64_t seed, int programs, int attackers, const std::set<std::string>& avoid,
                     int64_t playRounds = 420);
};

}  // namespace netplay
