#pragma once
// Decides whether this player hosts its level and runs the election that picks
// a new host when the old one falls silent: a state machine over Init, Host,
// Peer, Electing, Awaiting and Dead (HostStates.h). The peer links own one and
// drive it: onConnected when a link opens, think every multiplayer tick,
// disconnect when they close. The multiplayer controller hands it the election
// messages with their sender.
//
// Authority: pings and votes are taken only from peers of this player's level.
// The believed host follows the election, not simply the last ping: a ping
// names a new host only when none is known, the known one has been silent for
// as long as it takes to start an election, or the sender's id sorts below the
// known one's. Only the believed host's pings keep this player from electing.
// A vote answer is taken only while this player awaits answers and only from
// a peer it voted for. When two hosts meet, the one whose id sorts higher
// steps down. Each peer's vote is answered once per election round: a round
// ends when this player becomes host or peer, or pings as host.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "model/FSM.h"
#include "server/PeerTables.h"

namespace server {

struct StateEvents {
    static constexpr const char* HOST = "stateHost";
    static constexpr const char* PEER = "statePeer";
    static constexpr const char* ELECT = "stateElect";
    static constexpr const char* AWAIT = "stateAwait";
    static constexpr const char* DEAD = "stateDead";
};

// An object class's replication policy, kept as its integer.
struct ReplicationPolicy {
    static constexpr int32_t None_ = 0;
    static constexpr int32_t Shared = 1;
    static constexpr int32_t Pawn = 2;
    static int32_t _new(int32_t v) { return v; }
    static int32_t intVal(int32_t v) { return v; }
};

class HostController {
public:
    static constexpr int32_t PING_DELAY_SECONDS = 2;
    static constexpr double STATE_DELAY_SECONDS = 0.05;
    static constexpr double SHARED_DELAY_SECONDS = 4.0;

    HostController();
    virtual ~HostController() = default;
    HostController(const HostController&) = delete;
    HostController& operator=(const HostController&) = delete;

    model::FSM fsm;
    // Seconds since the last ping arrived.
    double rcvAccumulator = 0;
    bool initialized = false;
    // The peer this player takes for the level's host, while it is not host.
    std::optional<std::string> believedHost;
    // The last host this player knew, itself included (by its id): whose
    // shared objects go with the duty when another takes it.
    std::optional<std::string> lastHost;
    // Host words (pings and votes) ignored per sender since this player's
    // belief of the host last changed. An honest sender meets a few: its ping
    // overtook its announcement, or it hosted and steps down as it hears the
    // host that sorts below it (pings come every 2 s, and a peer that misses
    // three in a row elects). One that keeps on past this many is at fault,
    // unless it pings as a rival host (below).
    static constexpr int32_t RACE_WORDS = 6;
    std::map<std::string, int32_t> ignoredWords;
    // Counts one more ignored host word of the sender: true while it may be
    // an honest race.
    bool ignoredInRace(const std::string& from) { return ++ignoredWords[from] <= RACE_WORDS; }
    // Peers of this level whose pings as host were ignored since this
    // player's belief of the host last changed, as their ids sort above the
    // believed host's: rivals that have not heard it yet. What they say as
    // hosts is a race for as long as they do, never counted as a fault.
    std::set<std::string> rivals;

    // The peers voted for in the current election (the peer tables', so a
    // peer released is no longer one).
    std::set<std::string>& votedFor = PeerTables::get().votedFor;
    // The peers whose vote was answered in the current election round.
    std::set<std::string>& answeredVotes = PeerTables::get().answeredVotes;

    void onConnected();
    void think(double dt);
    void recievePing(const std::string& from);
    // The senders whose word waited on the old host's duty are looked at again.
    void releaseOldHostWaits(const std::string& from);
    void recieveVote(const std::string& from);
    void recieveVoteOK(const std::string& from);
    void makeHost();
    void makePeer();
    void elect();
    void waitForElection();
    void disconnect();
    // True exactly while the current state is Host.
    virtual bool get_isHost();
    // No ping from the believed host for as long as starts an election.
    bool believedHostSilent() const;
    // The round is over: the next vote of every peer is answered again.
    void endElectionRound() { answeredVotes.clear(); }
};

}  // namespace server
