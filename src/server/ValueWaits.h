#pragma once
// A shared value that comes before its object waits for it.
//
// A value depends on its object's spawn. In the sender's inbox it waits
// behind that spawn (the two share a lane); but a value sent over the
// unreliable channel may overtake the spawn the sender told first, and one of
// a player's placed player object may overtake the announcement that makes
// its copy here. Such a value waits here, the newest of each object and node,
// until its object is made for the sender (it is applied at once, before any
// later word of the object), or until it is moot: the sender despawns the
// object, leaves the level, or WAIT_MS pass (a newer value of the sender's
// regular cycle has come by then). A moot value is no fault of the sender's;
// one of a run-time object that never came has its sender asked again for
// its full state, which tells the object.
// A value that names an object here that is not the sender's stays a fault
// (NetworkRegistry).

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>

namespace server {

class MultiplayerController;
class PeerMsgSharedVal;

class ValueWaits {
public:
    explicit ValueWaits(MultiplayerController& mpc) : mpc(mpc) {}

    // The longest a value waits for its object: the period of the owners'
    // values told again.
    static constexpr int64_t WAIT_MS = 4000;

    // A value from the peer, handed over by its inbox: applied to its object
    // here, or kept until the object comes.
    void received(const PeerMsgSharedVal& value, const std::string& peer);
    // The peer's object of the id (as it names it) was made here.
    void made(const std::string& peer, int32_t remoteId);
    // The peer despawned the object: what waited of it is moot.
    void despawned(const std::string& peer, int32_t remoteId);
    // Each frame: the values that waited their time are moot.
    void think(int64_t nowMs);
    // This player leaves its level: no value waits on.
    void levelLeft();

private:
    // At most this many values of one sender wait: as many as it may have
    // objects here, each with every node.
    size_t bound() const;
    void hold(const PeerMsgSharedVal& value, const std::string& peer);
    MultiplayerController& mpc;
    // (since, peer, id, node index) of each value that waits, oldest first.
    std::set<std::tuple<int64_t, std::string, int32_t, int32_t>> line;
};

}  // namespace server
