#pragma once
// What every player sees, judged against what its owner has. Each program's
// report lists every networked object of its level with its owner ("me", a
// copy of a peer's, or "shared": the host's), the name the network knows it
// by, its position and its shared values. The rules:
//   owned-copy    an object a player owns is at every other program of its
//                 level exactly once, where its owner has it, with its values
//   shared        a shared object is at every program of the level as the
//                 level's host has it
//   ghost         nothing stands anywhere that its owner (or the host) does
//                 not have: no copy of a dropped item, of an object of a level
//                 left, or of a player gone
//   one-host      each level with players has one host
//   peers-meet    the players of one level know each other
//   global-follows an object of a "global" class its owner made is still its
//   duplicate     no program shows one network name twice (also mid-play)
//   log-errors    an honest program's log has no error line of the layer's
//   crash, memory no program died or grew past its bound
//   leak          a program that quit left nothing behind (the leak check's
//                 report in its log)
// Positions are compared to a pixel only at rest (the final check), and not
// for an object that fell out of the world.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace netplay {

struct Finding {
    std::string rule;
    std::string detail;
};

struct Seen {
    std::string program;  // the relay's name for it
    nlohmann::json report;
};

class Checker {
public:
    using Json = nlohmann::json;

    // The end of a run: every program at rest, every word delivered.
    std::vector<Finding> atRest(const std::vector<Seen>& seen) const;
    // Mid-play: only what no delay excuses.
    std::vector<Finding> checkpoint(const std::vector<Seen>& seen) const;

    // Remembers the "global" objects each owner reported, for global-follows.
    void remember(const std::vector<Seen>& seen);

    // Error lines of the multiplayer layer in a program's log, except those
    // that honest traffic meets by design (named in Checker.cpp).
    static std::vector<std::string> layerErrors(const std::string& logPath);
    // The summary of the leak check's report in a program's log, if it made one.
    static std::optional<std::string> leakReport(const std::string& logPath);

    // Objects of this user (an attacker, or an id it made up) are not judged.
    void ignore(const std::string& user) { _ignored.insert(user); }

    // Pixels a copy may stand off its owner's object at rest.
    static constexpr double PIXEL = 1.0;
    // The bottom of the test game's levels (20 rows of 32 pixels). An object
    // its owner has below it has left the world (pushed through a wall) and
    // falls for good: it never rests, and a copy trails a falling owner by
    // the network's delay, so it is not drawn to a pixel (its values are).
    static constexpr double WORLD_BOTTOM = 640.0;

private:
    std::map<std::string, std::set<std::string>> _globals;  // owner user -> names
    std::set<std::string> _ignored;
    bool ignored(const nlohmann::json& o) const;
};

}  // namespace netplay
