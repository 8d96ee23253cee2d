#pragma once
// The centre of one multiplayer game. It keeps the connection in a state
// machine (Disconnected, Connecting, Connected: ConnectionStates.h), owns the
// serializer for payloads, reaches the peer links (and through them the host
// controller), sends peer messages to all peers or one, runs the multiplayer
// tick, and receives every peer message (recieve). It also keeps the level's
// bookkeeping: the peers in this level, their player objects, and how each
// peer's object ids map to local ones.
//
// The world holds it in `multiplayer`; on the desktop nothing creates one.
// It dispatches "peerJoinedLevel" and "peerLeftLevel" (events::RtcEvent).
//
// Everything a peer sends is outside input: payloads that fail to read are
// logged and dropped, queues are capped, and state or values are accepted only
// from the peer entitled to send them (see recieve and applyState).
//
// Operations the rest of the program calls stay virtual so that tests of
// other subsystems can record them.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/EventDispatcher.h"
#include "model/FSM.h"
#include "serial/Serializer.h"
#include "server/AskAgain.h"
#include "server/ValueWaits.h"
#include "server/LaneSorting.h"
#include "server/KeptDespawns.h"
#include "server/LeftPeers.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/StateEntries.h"
#include "server/WordOwners.h"
#include "messages/PeerMsg.h"

namespace core {
class Entity;
class EntityClass;
}  // namespace core

namespace server {

class PeerMsgState;
class PeerMsgEvent;
class PeerMsgSpawn;
class PeerMsgSpawnReq;
class PeerMsgMouseMove;
class PeerMsgMouseClick;

class MultiplayerController : public display::EventDispatcher {
public:
    using EntityPtr = std::shared_ptr<core::Entity>;
    using Json = nlohmann::ordered_json;

    static constexpr int32_t MAX_STATE_FRAME_SKIP = 4;
    static constexpr int32_t NEEDS_UPDATE_AFTER = 30;
    // Live objects one peer may have made here while the game runs: its
    // player objects, the shared objects it spawned as host, and those this
    // host spawned at its request. The copies of the level's placed player
    // objects, which every peer in the level has, are not counted.
    static constexpr size_t MAX_PEER_OBJECTS = 1000;
    // Spawn requests one peer may make in a second of clock time.
    static constexpr int32_t MAX_SPAWN_REQUESTS_PER_SECOND = 60;
    // Deepest chain of attachments a peer's spawn may make: updating and
    // removing an object walk its attachments recursively.
    static constexpr int32_t MAX_ATTACH_DEPTH = 32;
    // Most players a game may have, as the settings window offers; the
    // level's other players are bounded by the game's max_players within it.
    static constexpr int32_t MAX_PLAYERS = 1000;

    struct PawnSpec {
        std::shared_ptr<core::EntityClass> entityClass;
        int32_t x = 0;
        int32_t y = 0;
        int32_t id = 0;
        int32_t levelId = 0;
        std::string name;
    };

    // Silent: enters Disconnected, which does nothing without peer links.
    MultiplayerController();
    ~MultiplayerController() override;

    std::shared_ptr<PeerController> peerController;
    // Told of each peer message as it is handled, with its sender, in the
    // order handled: what a sender sent reaches this in the order sent.
    std::function<void(const PeerMsg&, const std::string&)> onHandled;
    model::FSM fsm;
    std::shared_ptr<serial::Serializer> serializer;
    double deltaStart = 0;
    double deltaEnd = 0;
    // The per-peer tables are the peer tables' (PeerTables.h), reached here
    // under their own names.
    std::map<std::string, int32_t>& lastPeerFrame = PeerTables::get().lastPeerFrame;
    std::map<std::string, int32_t>& lastPeerTime = PeerTables::get().lastPeerTime;
    std::map<std::string, int32_t>& lastPeerMouse = PeerTables::get().lastPeerMouse;
    double stateAccumulator = 0;
    std::vector<PawnSpec> pawnSpecs;
    std::map<std::string, std::map<int32_t, int32_t>>& netIdMap = PeerTables::get().netIdMap;
    std::vector<std::string> levelPeers;
    bool inLevel = false;
    bool levelDataLoaded = false;
    // Whether what waited for the load still has lanes to sort (LaneSorting.h).
    bool sortingLanes() const { return !laneSorting.empty(); }
    std::deque<std::string>& pawnSpawnQueue = PeerTables::get().pawnSpawnQueue;
    // What came while the level loaded is made SPAWNS_PER_FRAME spawns a
    // frame once it has, the senders taking turns, each frame going on from
    // the sender after the last one served: a level load makes none of them
    // all in one frame. What a sender sends meanwhile waits behind its own.
    static constexpr size_t SPAWNS_PER_FRAME = 20;
    // How long a shared spawn waits at the head of its sender's inbox for the
    // sender to show it hosts (its ping): a host pings every two seconds, and
    // of two hosts that meet one steps down at the other's first ping. One
    // whose sender's inbox waited this long for that is dropped, so what the
    // sender sent after it goes on.
    static constexpr int64_t HOST_WAIT_MS = 10000;
    // Objects this host spawned at each peer's request, while they live.
    std::map<std::string, PeerTables::LiveObjects>& requestedObjects = PeerTables::get().requestedObjects;
    // Objects made for each peer's own run-time spawns, while they live.
    std::map<std::string, PeerTables::LiveObjects>& runTimeObjects = PeerTables::get().runTimeObjects;
    // Each peer's spawn requests: the second they fall in and their count.
    using RequestWindow = PeerTables::RequestWindow;
    std::map<std::string, RequestWindow>& spawnRequests = PeerTables::get().spawnRequests;
    // Least time between two full game states to one peer: each is every
    // shared object's spawn and value, and a peer could ask for one with each
    // leave and join. A join sooner than this is owed its state until then.
    static constexpr int64_t FULL_STATE_INTERVAL_MS = 1000;
    using FullStateTimes = PeerTables::FullStateTimes;
    // Per peer while its interval lasts; kept over a leave, which is what
    // churn is made of, and dropped when the interval is over.
    std::map<std::string, FullStateTimes>& fullStates = PeerTables::get().fullStates;
    // The intervals by when they began, so that a frame looks only at those
    // over; an entry whose peer's interval was released or began anew is
    // passed over.
    std::set<std::pair<int64_t, std::string>> fullStateLine;

    // A new envelope of the type, stamped with the world's current level.
    static std::shared_ptr<PeerMsg> newMsg(int32_t type);

    void connect();
    virtual void think();
    virtual void broadcast(const std::shared_ptr<PeerMsg>& msg, bool reliable);
    virtual void send(const std::shared_ptr<PeerMsg>& msg, const std::string& peer, bool reliable);
    void broadcastEvent(int32_t event, int32_t value);
    void sendEvent(int32_t event, int32_t value, const std::string& peer);
    void sendMousePos(int32_t x, int32_t y);

    // --- message dispatch ---
    // Whether the sender's next message is handled now (the links' gate): a
    // spawn waits while the level loads, a host's word (WordOwners::hostsWord)
    // until its sender shows it hosts, and one that came while the level
    // loaded for its turn.
    PeerController::Verdict admits(const PeerTables::Inbox& inbox, const PeerTables::Inbox::Item& item,
                                   const std::string& peer);
    // Where a linked sender stands when the inboxes' budget is full, the
    // lowest giving way first (WordOwners::rank).
    int standingOf(const std::string& peer) const;
    // The lane a sender's content word waits in (WordOwners).
    Lane laneOf(const PeerTables::Inbox* inbox, const PeerTables::Inbox::Item& item, const std::string& peer,
                std::vector<uint8_t>* shared) const;
    void recieve(const std::shared_ptr<PeerMsg>& msg, const std::string& peer);
    void handleStateUpdate(const PeerMsgState& state, const std::string& peer);
    void applyState(const std::string& peer, const PeerMsgState& state);
    void handleRemoteEvent(const PeerMsgEvent& ev, const std::string& peer);
    void handleInLevelEvent(const std::string& peer, int32_t levelId);
    // The peer links' full game state for a peer that joined, within
    // FULL_STATE_INTERVAL_MS of the last one only when it is over.
    void sendFullGameState(const std::string& peer);
    // Sends the full states owed whose interval is over, to peers still in the level.
    void sendOwedFullStates(int64_t nowMs);
    void handleRemoteMouseMove(const PeerMsgMouseMove& mm, const std::string& peer);
    void handleRemoteMouseClick(const PeerMsgMouseClick& mc, const std::string& peer);

    // --- level peers, player objects, shared objects ---
    virtual void addPawnSpec(const Json& placement);
    virtual void notifyInLevel(int32_t levelId) { notifyInLevel(levelId, std::nullopt); }
    void notifyInLevel(int32_t levelId, const std::optional<std::string>& peer);
    virtual void leaveLevel(int32_t levelId);
    // Refuses a peer beyond the game's player count (maxLevelPeers).
    bool addLevelPeer(const std::string& peer, int32_t unused = 0);
    // Other players the level may hold: the game's max_players, taken within
    // 1 to MAX_PLAYERS, less this player.
    static size_t maxLevelPeers();
    bool removeLevelPeer(const std::string& peer);
    void spawnPawns(const std::string& peer);
    void spawnPawn(const std::string& peer, const std::shared_ptr<core::EntityClass>& cls, int32_t specId, int32_t x,
                   int32_t y, int32_t attach = 0);
    void mapPawnToEntity(const std::string& peer, int32_t remoteId, int32_t localId);
    void despawnPawns(const std::string& peer);
    virtual void dynamicPawnSpawn(const EntityPtr& o, int32_t x, int32_t y, int32_t attach = 0);
    virtual void requestSpawnFromHost(int32_t classId, int32_t x, int32_t y, int32_t v);
    void handleRemoteSpawnReq(const PeerMsgSpawnReq& req, const std::string& peer);
    void onSharedObjectSpawn(const EntityPtr& o) { onSharedObjectSpawn(o, 0); }
    virtual void onSharedObjectSpawn(const EntityPtr& o, int32_t attach);
    void handleRemoteSpawn(const PeerMsgSpawn& spawn, const std::string& peer);
    // Forgets everything of the peer, as its link closes or it leaves the
    // level: its level place, the objects it made or had made here, and then
    // every table's entry of the scope (PeerTables): what is held or queued
    // from it, its counters, votes, key states and pointer.
    void releasePeer(const std::string& peer, const char* why,
                     PeerTables::Scope scope = PeerTables::Scope::Level);
    virtual void onSharedObjectDespawn(int32_t id);
    void handleRemoteDespawn(const std::string& peer, int32_t remoteId);
    // Forgets the object in the registry and drops its state ghost.
    static void cleanupNetworking(const EntityPtr& o);
    // Lets the level release what was despawned for a peer at once: churn
    // between two frames would otherwise pile objects up in its dead list.
    void releaseDespawned();
    virtual void onLevelLoaded();
    virtual void resetLevelData();
    void onBecomeHost();
    void dumpNetIds();

    virtual bool isHost() const;
    // Leaves the multiplayer session.
    virtual void disconnect();
    void cleanup();

    std::string className() const override { return "MultiplayerController"; }

    // Whether the peer is in `levelPeers`, by a hashed lookup.
    bool isLevelPeer(const std::string& peer) const;

private:
    // Reads a payload as T; logs and gives none when the bytes are not one.
    template <class T>
    std::optional<T> readPayload(const PeerMsg& msg);
    std::shared_ptr<core::Entity> entityFor(int32_t id) const;
    // The ids of `levelPeers`: every message asks whether its sender is in
    // the level, so the answer must not scan a list of a thousand.
    std::unordered_set<std::string> levelPeerIds;
    // A shared object is the host's: true when the peer is the known host.
    bool hostsLevel(const std::string& peer) const;
    // Makes at most `most` of the spawns that came while the level loaded.
    void makeQueuedSpawns(size_t most);
    // Sorts a frame's share of the lanes of what waited for the level's load.
    void sortSomeLanes();
    // As the load ends: marks what waited to be sorted, sorts each sender's first word.
    void sortLanesAtLoad();
    Inbox::Sorter sorter();
    LaneSorting laneSorting;
    void clearBacklog() {
        backlogged.clear();
        laneSorting.clear();
    }
    // Senders whose inbox came while the level loaded, and the one served last.
    std::set<std::string> backlogged;
    std::string lastServed;
    // Spawns of the backlog that this frame, and the sender's turn, may still make.
    size_t spawnAllowance = 0;
    size_t turnAllowance = 0;
    // Senders whose inbox waits for them to host, since when, and by that time.
    std::map<std::string, int64_t> hostWaitSince;
    // When a sender's wait ran out: its host's words that came before then
    // have waited their time.
    std::map<std::string, int64_t> hostWaitRanOut;
    std::set<std::pair<int64_t, std::string>> hostWaits;
    // Whose word counts for an object, and a sender's claim to host.
    friend class WordOwners;
    friend class HostHandover;
    WordOwners owners{*this};
    // Asking a player again for its full state after a cut, and answering so.
    friend class AskAgain;
    AskAgain askAgain{*this};
    // Shared values that came before their objects.
    friend class ValueWaits;
    ValueWaits valueWaits{*this};
    LeftPeers leftPeers;
    // The host's placed despawns, kept across this player's load of the level again.
    friend class KeptDespawns;
    KeptDespawns keptDespawns{*this};
    // What a state's entries name here, and why one that moves nothing is passed over.
    friend class StateEntries;
    StateEntries stateEntries{*this};
    // The id names a player object placed in the level (the same on every peer).
    bool namesPlacedPlayerObject(int32_t id) const;
    // A peer's word of this level that comes before its announcement, as its
    // answer to this player's entering the level again does, stands for it;
    // so does a spawn request it sent before it heard this player come in
    // (refused, the crate it asks for would be lost). A word of one that
    // left by its own word does not: only its next announcement brings it back.
    void standsForAnnouncement(const std::string& peer, const char* what);
    // The sender's wait for it to host ended: a later wait begins anew.
    void endHostWait(const std::string& peer);
    // Hands over what waited for a host whose time is over.
    void expireHostWaits(int64_t nowMs);
    // The peer may have one more live object here; logs the refusal if not.
    bool roomForObjectOf(const std::string& peer, const char* what);
    // An object that went is no longer counted for the peer it was made for,
    // nor named by that peer's id map.
    static void forgetObject(const EntityPtr& o);
    // The peer's spawn request falls within its rate; logs the refusal if not.
    bool requestWithinRate(const std::string& peer);
    // An object may be attached to parent without the chain growing too deep.
    static bool attachableTo(const EntityPtr& parent);
    // A spawn marked as a player object may make an object of the class: one
    // whose policy makes it a player object, or the sender's attachment to
    // its own player object.
    bool mayBePlayerObject(const core::EntityClass& cls, const PeerMsgSpawn& spawn, const std::string& peer) const;
};

}  // namespace server
