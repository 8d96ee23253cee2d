#pragma once
// A seeded simulation of one player's multiplayer layer, played through the
// scripted page: the real controller of this player, a few honest peers that
// play as real ones do (they join the channel, link, announce themselves on
// their own 4-s cycle, send their full state, states that name what moved
// and, on the same cycle, every object they drive again, a slice a state,
// spawns and despawns, every shared value again every 4 s, clicks on their player
// objects, keys and pointer moves; the host pings on its own 2-s cycle at a
// phase of its own and moves the level's placed crates; a second peer may
// believe it hosts until it meets the host; peers change level with a load of
// their own length (now and then before their link is taken here), leave,
// take over when the host leaves; some links are slow or fail a few times,
// and some are reported late), and a hostile channel and page mixed in (floods
// of joins, leaves, lists, link reports for invented ids, and messages over
// the attacker's own links: joins of the level, spawns and despawns for any
// id, states, long text). This player's own game makes and takes out player
// objects of its own and carries and drops a crate, through the game's
// nodes, and loads its level again through the level's own unload and load
// by the world. Everything happens in an order the page allows: a
// link is reported open only to a peer that answered, a link report may come
// before or after its user's listing, and what comes over one link comes in
// the order it was sent, after the link's own latency give or take a little.
//
// After every step the tables must agree and the budgets hold; of what an
// honest sender has waiting, the budget takes only what it holds above its
// fair share, and of the host this player takes for the host only once
// every other sender is within its share, and a taken link's ping and
// announcement always get in (what it takes of the host comes again with
// its full state, which the end checks ask for). Every message
// of an honest peer is followed from the page to its handling (the
// controller's onHandled): what a sender sent is handled in the order sent,
// less the words a newer one made moot while they waited (a state's objects
// named again, a value of the same node and object, a newer ping, pointer
// move or announcement), spawns a later despawn took back (which must not be
// made) and shared objects of a peer that lost a meeting of hosts, with
// pings, votes and level joins and leaves free to pass what waits; each one
// handled takes effect (its object made, its value, click or key where it
// belongs); nothing about the level is handled while this player's level
// loads; a shared object is made only by the word of the believed host; the
// oldest word of an honest peer waits only for its link, the load, its turn
// or a host that may still win. A step whose work (the entries of the peer
// tables looked at, server::work::looked) is above a few times a log of the
// tables' size for each event of the step, word it came with and message
// handled in it fails too, what earlier steps left unused paying for a line's
// cleanup: a walk over a table per message. After a quiet spell at the end
// (the attacker stopped and gone, every object at rest), with no last
// refresh, every honest peer that stayed must be linked and in the level,
// with each of its objects here exactly once, standing where its sender has
// it and holding its last shared value, and nothing despawned or departed
// left. Each broken rule is a Violation naming the rule, the party, the step
// and the seed.
//
// Where the choices come from is the caller's: a seeded generator (the test)
// or a fuzzer's bytes. No test framework: the fuzzer builds it too.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "appstate/Config.h"
#include "appstate/Grid.h"
#include "bridge/Bridge.h"
#include "bridge/scripted/ScriptedBridge.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/components/Attachment.h"
#include "logic/components/Destroyer.h"
#include "logic/components/Kinds.h"
#include "logic/components/Spawn2.h"
#include "logic/triggers/KeyHandler.h"
#include "logic/triggers/MouseClick.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"
#include "serial/Serializer.h"
#include "support/NetworkedLevel.h"
#include "support/PackagedRtcReply.h"
#include "server/HostController.h"
#include "server/HostHandover.h"
#include "server/HostStates.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/RESTClient.h"
#include "server/RestUrl.h"
#include "server/Work.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "util/TagRegistry.h"
#include "util/UUID.h"
#include "widgets/Component.h"

namespace sim {

// Where a schedule's choices come from.
class Choices {
public:
    virtual ~Choices() = default;
    virtual uint32_t next() = 0;
    // No more choices of its own: the schedule ends (a fuzzer's input).
    virtual bool done() const { return false; }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
    bool oneIn(uint32_t n) { return below(n) == 0; }
    int64_t between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(below(static_cast<uint32_t>(hi - lo + 1))); }
};

class SeededChoices : public Choices {
public:
    explicit SeededChoices(uint64_t seed) : state(seed) {}
    uint32_t next() override {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }

private:
    uint64_t state;
};

// Two bytes a choice; zeros once they are used up.
class ByteChoices : public Choices {
public:
    ByteChoices(const uint8_t* data, size_t size) : data(data), size(size) {}
    uint32_t next() override {
        uint32_t v = 0;
        for (int i = 0; i < 2; ++i) v = (v << 8) | (at < size ? data[at++] : 0);
        return v;
    }
    bool done() const override { return at >= size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The rules, each checked hard.
enum class Rule {
    TablesAgree,        // links, lists, level, maps and registry say the same
    BudgetsHold,        // what peers make this player hold stays within bounds
    DepartedLeaveNothing,  // a peer that left has nothing here
    ClaimNeverShutsOutLink,  // a join, leave, listing or waiting id costs no honest peer its listing, link or place
    HonestGameLosesNothing,  // floods take nothing an honest peer holds or has here
    HonestEndLinked,    // every honest peer that stayed ends linked and in the level
    HonestObjectsOnce,  // every honest object is here exactly once
    NothingDespawnedLeft,  // no object its sender despawned is left
    SenderOrder,        // what a sender sent is handled in the order sent
    HandledTakesEffect,  // a message handled is made, set or stored where it belongs
    HonestLastHeld,     // every honest object ends with its sender's last state and values
    SharedByHost,       // a shared object is made only by the word of the host this player believes
    LoadedFirst,        // nothing about the level's objects is handled while this player's level loads
    NoNeedlessWait,     // nothing honest waits here but for its link, the load, its turn or a host that may win
    StepWithinWork,     // no step looks at more of the tables than a log of their size per event
    LimitsReached,      // the limits plan reaches every limit it sets out to
    TakeoverNamesAll,   // a player that takes over hosting names every shared object to each peer in its level
    OwnObjectsOnce,     // this player's run-time objects are at each peer in its level once, none of a level it left
};

inline const char* ruleName(Rule r) {
    switch (r) {
        case Rule::TablesAgree: return "the tables agree";
        case Rule::BudgetsHold: return "the budgets hold";
        case Rule::DepartedLeaveNothing: return "a departed peer leaves nothing";
        case Rule::ClaimNeverShutsOutLink: return "a claim never shuts out a link";
        case Rule::HonestGameLosesNothing: return "an honest game loses nothing";
        case Rule::HonestEndLinked: return "every honest peer that stayed ends linked and in the level";
        case Rule::HonestObjectsOnce: return "every honest object is here exactly once";
        case Rule::NothingDespawnedLeft: return "nothing despawned is left";
        case Rule::SenderOrder: return "what a sender sent is handled in the order sent";
        case Rule::HandledTakesEffect: return "what is handled takes effect";
        case Rule::HonestLastHeld: return "every honest object holds its last state and values";
        case Rule::SharedByHost: return "a shared object is made only by the host's word";
        case Rule::LoadedFirst: return "nothing of the level is handled before it has loaded";
        case Rule::NoNeedlessWait: return "nothing honest waits here without cause";
        case Rule::StepWithinWork: return "every step's work is a log of the tables per event";
        case Rule::LimitsReached: return "the run reaches the game's limits";
        case Rule::TakeoverNamesAll: return "a new host names every shared object to its level";
        case Rule::OwnObjectsOnce: return "this player's objects are at each peer once, none of a level left";
    }
    return "?";
}

struct Violation {
    Rule rule;
    std::string party;
    int64_t step = 0;
    uint64_t seed = 0;
    std::string what;
    std::string text() const {
        return std::string(ruleName(rule)) + " broke: " + party + " at step " + std::to_string(step) + " of seed " +
               std::to_string(seed) + ": " + what;
    }
};

struct Config {
    uint64_t seed = 1;
    int64_t steps = 2000;
    // Ids the attacker invents per kind, and the most a flood names at once.
    size_t scale = 1000;
    size_t honest = 5;
    bool hostile = true;
    // The quiet spell at the end: longer than the slowest link and a listing's wait.
    int64_t settleMs = 120000;
    int64_t settleTickMs = 100;
    // Hostile parties with a listing and a link of their own: they take
    // places like honest ones.
    size_t hostileFull = 8;
    // The game's max_players; 0 gives every party a place. Fewer, and the
    // game fills: links wait for a place.
    int32_t maxPlayers = 0;
    // Run-time objects the honest host has (its crates and player objects):
    // up to the cap of what one peer may have here.
    size_t hostObjects = 10;
    // Floods name the whole scale now and then: the list and the budgets fill.
    bool fullFloods = false;
    // The longest this player's level may take to load, when it loads late.
    int64_t loadMs = 8000;
    // Links as slow as a listing's wait and more; without them every link opens within seconds.
    bool slowLinks = true;
    // The honest host stays to the end, and this player's level loads late.
    bool hostStays = false;
    // The attacker fills the list, the game and the inbox budget at once,
    // one of them at each fifth of the schedule, and the run must have
    // reached them all: the list, the game, a peer at the object cap and the
    // inbox budget past full.
    bool directFills = false;
    // The honest host despawns none of its objects: it stays at its count.
    bool hostKeeps = false;
    // The honest host is in the game before this player comes (it joins at
    // once, over a quick link): it is known as the host while this player's
    // level loads, and its full state waits for the load. Then the attacker
    // floods the budget past the host's share: with a few large senders in
    // the level, each holding less than the host (fill), and, as the host's
    // ping is on its way, with many small ones, each within its share
    // (squeeze).
    bool hostFirst = false;
    // Two hosts meet now and then.
    bool rival = true;
    // Crates placed in the level, which the host moves like its own.
    size_t placedCrates = 12;
    // Two hosts meet every run, and the host leaves a while after: the one
    // that lost the meeting takes over, and makes a crate at once.
    bool loserTakesOver = false;
    // Of that meeting: the host's link to this player opens late, so that the
    // loser meets a host this player cannot see yet; the loser's objects hold
    // no values, so that once its player has stepped away it sends nothing
    // of its own until it takes over. The host seen late despawns one of the
    // level's crates as this player joins.
    bool hostSeenLate = false;
    bool loserHoldsNoValues = false;
    // The host falls silent with its link open, where it would leave.
    bool hostFallsSilent = false;
    // While the attacker floods, the page is slow to report the players'
    // links: every report comes up to a few seconds after the link opened at
    // the player's side, its user listed alone meanwhile while what came over
    // the link waits. Players go to a level of their own and back before
    // their link is taken here.
    bool lateReports = false;
    // Honest peers change level now and then, each with a load of its own.
    bool honestLevelChanges = true;
    // Percent of the steps the attacker takes (of the 62 not ticks).
    uint32_t hostileShare = 17;
    bool lateLoad = false;
    bool loadedAtStart = false;
    // Entries of the peer tables one step may look at, for each event of the
    // step (a page call, a frame), each message handled in it and each entry
    // that went from the tables, times
    // 1 + log2 of the tables' size: a walk over a table per message is far above.
    uint64_t workPerEvent = 8;
    // The quiet spell ends as soon as everything honest has settled (a
    // fuzzer's many short runs); otherwise it lasts settleMs.
    bool settleEarly = false;
    // Every party names what it drives again on its 4-s cycle, as the real
    // host's and peer's states do.
    bool namesAgain = true;
};

class PeerSimulation {
public:
    static constexpr int32_t LEVEL_ID = 7;
    static constexpr int32_t HERO = 5, CRATE = 6;
    static constexpr int32_t PLACED_PAWN = 70;
    // Where the placed player object stands, and where a spawn puts an object.
    static constexpr int32_t PLACED_X = 64, SPAWN_X = 10, PLACED_Y = 32, SPAWN_Y = 20;
    // The level's placed shared objects (crates) from this id on: the host
    // moves them, and the same ids name them on every peer.
    static constexpr int32_t PLACED_CRATE = 100;
    // A host's particles, from this id down.
    static constexpr int32_t FIRST_PARTICLE = -500000;
    // About 15 particles a second.
    static constexpr int64_t PARTICLE_MS = 66;
    // Long envelopes one hostile step sends at most.
    static constexpr size_t MOST_LONG_TEXTS = 1000;
    // Crates a host at the cap spawns in the squeeze, each with its value.
    static constexpr size_t SQUEEZE_SPAWNS = 12;
    // Keys an honest player presses.
    static constexpr int32_t KEYS[] = {37, 38, 39, 40};

    PeerSimulation(Config config, Choices& choices) : cfg(config), rnd(choices) { setUp(); }
    ~PeerSimulation() { tearDown(); }
    PeerSimulation(const PeerSimulation&) = delete;
    PeerSimulation& operator=(const PeerSimulation&) = delete;

    // The schedule, the quiet spell and the final checks.
    void run() {
        for (step = 1; step <= cfg.steps && !rnd.done(); ++step) {
            counted([&] { act(); });
            checkStep();
            if (onStep) onStep(*this);
        }
        settle();
        checkEnd();
    }

    const std::vector<Violation>& violations() const { return found; }
    // Called after each step (a hand run's profile).
    std::function<void(const PeerSimulation&)> onStep;
    const std::string& lastActor() const { return actor; }
    int64_t stepsRun() const { return step; }

private:
    // --- what an honest peer sent, as it reached the page ---
    // Enough of each message to know it again when it is handled: a spawn's
    // start value, a shared value's value and a state's or pointer's frame
    // are unique per sender; the rest are matched to the oldest of their kind.
    struct Sent {
        int32_t type = 0;
        int32_t a = 0, b = 0;  // the payload that names it (see keyOf)
        int32_t object = 0;    // the object it is about, if any
        int64_t seq = 0;       // its place in what the sender sent
        std::vector<int32_t> ids;  // the objects a state names
        int64_t deliveredAt = -1;  // when it reached the page
        bool couldWin = false;     // its sender might still win an election when it came
        // A value or despawn of an object this player had taken from the
        // sender with the duty when it came: it waits for the sender's ping.
        bool ofTaken = false;
        bool control = false;  // may pass what waits over a taken link
        // Sent before the sender knew this player left its level: what it
        // names is gone here, so it takes no effect and may be dropped.
        bool stale = false;
        bool droppable = false;  // a leave or a level reset may drop it
        bool cancellable = false;  // a spawn despawned while it waited, or that despawn
        bool again = false;  // a despawn of a level's crate said again with the full state
        // Whose objects it names, as its sender knows them (OWN_LANE, SHARED_LANE,
        // both for a state naming both; none for a control message): a word
        // waits only behind the words of its own lane. A state of both is
        // handed over in two parts, one of each lane.
        uint8_t lanes = 0, lanesHandled = 0;
        bool handled = false;
        // Over the page's unreliable channel (states and pointer moves, but
        // the states that must name every object).
        bool unreliable = false;
        // When it came, it named an object whose spawn the budget cut, none here.
        bool guessed = false;
        // The lanes of a guessed state that name such an object: a lane of
        // it naming none is a real word, and waits as one.
        uint8_t guessedLanes = 0;
        std::vector<int32_t> guessedIds;  // of a state, the names it guessed
        // A despawn of a run-time object neither here nor waiting to be made
        // when it came (its spawn cut, refused or dropped): it names nothing.
        bool namesNothing = false;
        uint64_t order = 0;  // its place among what reached the page
    };
    static constexpr uint8_t OWN_LANE = 1, SHARED_LANE = 2;
    // What a handled message must have done, checked when its sender's next
    // message is handled or the step ends.
    struct Effect {
        int32_t type = 0;
        int32_t a = 0, b = 0;
        int32_t object = 0;
        // The copy of the sender's placed player object was still to come:
        // the sender was not in this player's level yet.
        bool copyToCome = false;
    };

    // --- one honest peer, as the protocol has it ---
    struct Honest {
        std::string id;
        int64_t joinAt = 0;                // clock ms its user joins the channel
        std::optional<int64_t> leaveAt;    // when it leaves, if it does
        bool joined = false, left = false;
        std::optional<int64_t> listAt;  // the channel lists it then
        int failures = 0;                  // link attempts that fail before one opens
        std::optional<int64_t> attemptAt;  // a link attempt resolves then
        bool pageOpen = false, reported = false;
        std::optional<int64_t> reportAt;
        bool countsMe = false;             // it has this player in its level
        bool host = false;
        std::optional<int64_t> hostFrom;   // a successor pings from then on
        int64_t nextState = 0, nextPing = 0, nextAnnounce = 0;
        int32_t frame = 0, nextId = -1000;
        std::vector<int32_t> pawns, crates;  // live objects of its own
        // Networked attachments of a crate class on its placed player object,
        // sent as the attachment node sends them: player objects by the sender's word.
        std::vector<int32_t> attachments;
        // Its next state names every object (its full state, a new host's
        // first): it goes over the reliable channel.
        bool reliableNext = false;
        // A host's networked particle emitter: each particle a spawn and,
        // a moment later, its despawn (id, when it goes).
        bool emitter = false;
        int64_t nextParticle = 0;
        int32_t nextParticleId = FIRST_PARTICLE;
        std::deque<std::pair<int32_t, int64_t>> particles;
        std::set<int32_t> despawned;
        // Objects whose spawn the budget cut here: they come again with its full state.
        // The values of such objects, passed while none was here, and values it
        // sent before it read that this player left, passed while they waited:
        // each may still be handled once.
        std::set<int32_t> owedAgain, mootValues;
        // What those stale words name, and words passed as moot, while this
        // player may still hold them: the objects of its states and the (node,
        // object) of its values, until a word of the same is handled or its
        // inbox is empty. The placed crates a reload made again are the same
        // crates, so what names them keeps waiting, for its host's ping.
        std::set<int32_t> staleNamed;
        std::set<std::pair<int32_t, int32_t>> staleValued;
        // Spawns it sent before it read that this player left, passed while
        // they waited (by their tags): what one names is still its object,
        // so this player, back in the same level, may yet make it from it.
        std::set<int32_t> staleSpawnsPassed;
        // So its despawns of the level's crates (by their ids): the crate is
        // placed again as this player loads the level again, and the host's
        // word on it, which waited for its ping, still takes it out.
        std::set<int32_t> staleDespawnsPassed;
        // Of what it had waiting, what the budget cut in this step (fairly),
        // and the step whose cuts of it were judged against the others' shares.
        size_t cutItems = 0, cutSpawns = 0;
        int64_t cutJudgedAt = -1;
        // What reached the page of it, and of that what a cut made droppable (cutFrom).
        uint64_t delivered = 0, cutMarked = 0;
        std::set<int32_t> crateIds;  // every crate it ever had: a shared object
        // Of the crates it took over from a rival that lost under fresh names,
        // its own crate having the name: that name, and the loser's id.
        std::map<int32_t, std::string> retired;
        // The crates it took over from a rival that lost under their own names, and from whom.
        std::map<int32_t, std::string> tookOver;
        // What it handed, losing a meeting, to a winner that took it over,
        // by winner: the winner's leave takes those here, and this player
        // tells their despawns to the peers that followed it.
        std::map<std::string, std::set<int32_t>> handedTo;
        std::set<int32_t> owedDespawns;  // those it tells as its page runs again
        // Of each object whose spawn it sent this player, the visit of the
        // level its newest spawn may make it in (-1: sent before it read that
        // this player left, so it names what is gone here).
        std::map<int32_t, int> spawnVisit;
        std::map<int32_t, int> valueVisit;  // the same of its newest value of each
        // Of those, the spawns still on their way or waiting here as this
        // player loaded the level again: the layer may still make them, in
        // the new visit (one held while this player's handler was not yet
        // installed outlives the load).
        std::set<int32_t> spawnsAcrossReload;
        std::map<int32_t, int64_t> despawnedAt;  // the place of each despawn that reached the page
        // The frames of its states handled here: this player sorts a state's
        // entries by what it knows, so a part may come after its sender's
        // own lanes were all handled.
        std::set<int32_t> statesHandled;
        // Over the link, in order, each due after the link's latency.
        struct Wire {
            int64_t due = 0;
            std::string text;
            Sent sent;
        };
        std::deque<Wire> toMe, fromMe;  // of fromMe, sent.a is this player's visit of the level it was sent in
        // This player's run-time objects it has copies of, as the spawns and
        // despawns this player sent it made and took them: none once this
        // player or it left the level.
        std::set<int32_t> ofMine;
        int64_t lag = 50;  // most latency of its link, in ms
        // A hostile leave named it while only its listing was here.
        bool unlistedByLeave = false;
        // This player left its level, and it has not read so yet.
        bool stale = false;
        int64_t nextSeq = 0, nextValue = 1, nextMouse = 0;
        int32_t mouseFrame = 0;
        // The last value it sent of each of its objects, and the last state of each key,
        // since it last counted this player in its level.
        std::map<int32_t, int32_t> values;
        std::map<int32_t, bool> keys;
        // Values that could not land: sent for its placed player object while
        // this player's level still loaded (its copy is made at the load).
        std::map<int32_t, int32_t> valuesWaived;
        // Objects whose spawn a despawn took back while it waited here: what
        // was sent for them in between names nothing, and is dropped.
        std::set<int32_t> takenBack;
        // What reached the page and is not handled yet, oldest first, and the
        // place of its newest update of each kind.
        std::deque<Sent> ledger;
        // What a newer word makes moot while it waits: the newest state
        // naming each object, the newest value of each node and object, the
        // newest ping, pointer move and announcement, by their place.
        std::map<int32_t, int64_t> newestStateOf;
        std::map<std::pair<int32_t, int32_t>, int64_t> newestValueOf;
        std::map<int32_t, int64_t> newestOfKind;
        std::optional<Effect> effect;
        // Where it has each of its objects (x), which of them move and for
        // how many frames yet, and which its next state names whether they
        // move or not (its full state marks them all, and its naming round a
        // slice of them at a time). At rest, an object is named only by the round.
        std::map<int32_t, int32_t> pos, posY;  // x and y
        // Where its spawn put an object made elsewhere than a spawn node puts it.
        std::map<int32_t, std::pair<int32_t, int32_t>> madeAt;
        std::map<int32_t, int> moving;
        std::set<int32_t> dirty;
        // Objects whose walk just ended: its next state names them once more
        // where they came to rest, as a body still awake is named until it
        // sleeps, so that one lost state does not leave them off here.
        std::set<int32_t> resting;
        // Where the last state of it that the channel let by put each object:
        // a page that hangs says no more, so what the channel lost just
        // before goes unsaid for good, and its objects stand there.
        std::map<int32_t, std::pair<int32_t, int32_t>> onWire;
        int64_t nextSync = 0;  // every value again, on its own 4-s cycle
        // On the same cycle, every object it drives named again, a slice in
        // each state it sends over the round (server::NamingRound): the
        // round's names in turn, a slice of them each state, and the time of
        // its states counted so far. A name gone by its turn still takes its place.
        std::deque<int32_t> namingDue;
        size_t namingSlice = 0;
        int64_t namingAt = 0;
        // It believes it hosts until it meets the host (or this player
        // hosting): then it has lost, and what it sent of its shared objects
        // names nothing here.
        bool rival = false;
        std::optional<int64_t> meetAt;
        // Its shared objects made here while it was the believed host: a
        // rival's stay when it loses.
        std::set<int32_t> madeAsHost;
        // The shared objects it spawned while it believed it hosts though it
        // does not: each may be dropped here, and what names it then names nothing.
        std::set<int32_t> claimed;
        // Crates it took from the host before under fresh names, told as it takes the duty.
        std::vector<int32_t> toTellAsHost;
        // The shared objects of the host before that go with the duty as it
        // takes it, each with the peer whose name this player files it under.
        std::vector<std::pair<int32_t, std::string>> dutyDue;
        // Of its shared objects, those that stayed with it as it fell silent:
        // their names were its successor's own objects' names.
        std::set<int32_t> keptOfDuty;
        // The names it took with the duty: this player files them under it
        // only as it takes its ping.
        std::set<int32_t> inherited;
        // Out in another level of its own (left this one), back then.
        std::optional<int64_t> awayUntil;
        // The schedule chose whether it goes to a level of its own while its
        // link is not taken here yet, and whether it goes.
        bool untakenChosen = false, goesUntaken = false;
        // Its objects of the visits it left: they went with it.
        std::set<int32_t> leftBehind;
        // Of each of its objects, the last state handled here that named it:
        // its frame, and why the controller let it go unapplied, if it did.
        struct Word {
            int32_t frame = 0;
            std::string skipped;
        };
        std::map<int32_t, Word> lastWord;
        std::optional<int64_t> takenSince;      // its link taken here since then
        // Silent for a while (a stalled page), from a lost meeting on.
        std::optional<int64_t> quietUntil;
        bool stalled = false;
        bool fastLink = false;  // its link opens at once, the first time
        bool first = false;     // in the game before this player: listed and linked at once
        std::optional<int64_t> lateLink;  // its first link to this player takes that long
        // Objects this player's states named to it since this player took
        // over hosting, and whether it was in this player's level then.
        std::set<int32_t> namedByMe;
        bool inLevelAtTakeover = false;
        // This player's states to it over the unreliable channel so far:
        // every other one is lost on the way, whole.
        uint64_t unreliableFromMe = 0;
        bool lostState = false;  // the channel lost its last unreliable state to this player
        // It claims the level, as it finds no host there, only once it has
        // sent this player its full state and its objects have come to rest.
        bool claimsLater = false;
        std::optional<int64_t> claimAt;
        bool away = false;       // its player stepped away: it walks, clicks, types and points no more
        bool valueless = false;  // none of its objects holds a value
        // Where and when it last named each object in a state, and when it
        // sent its full state: a few seconds on, what it hosts stands here where it has it.
        std::map<int32_t, int64_t> namedAt;
        std::optional<int64_t> fullStateAt;
        std::optional<int64_t> changeAt;  // it changes level then
        bool cratesAfterJoin = false;     // a host that spawns crates only once it counts this player
        // Places of its share of objects a host at the cap leaves free until
        // the squeeze: its game spawns them then, so that what it sends adds
        // to what it holds here while the budget is full.
        size_t heldBack = 0;
        // At its leaveAt it falls silent with its link open instead, and stays so.
        bool fallsSilent = false, silent = false;
        std::optional<int64_t> silentAt;  // when its page hung
        int64_t lastPingAt = 0;
    };

    // --- set-up ---
    void setUp() {
        // Quiet unless asked: a run logs hundreds of thousands of lines.
        const char* logged = std::getenv("PEBBLE_SIM_LOG");
        if (!logged || std::string(logged) != "1") util::log::setSink([](const std::string&) {});
        server::MessageClasses::registerAll();
        writerPtr = std::make_unique<serial::Serializer>();
        readerPtr = std::make_unique<serial::Serializer>();
        util::UUID::clock = [] { return 0x11111111; };
        util::UUID::random = [] { return 0.5; };
        display::Clock::useManual(0);
        game::World::frame = 100;
        page = std::make_shared<bridge::ScriptedBridge>();
        bridge::Bridge::install(page);
        BuilderState::gameId = 1881875;
        BuilderState::bundled = true;
        util::Config::loadText("<config><servicesURL>http://127.0.0.1:9/api</servicesURL></config>");
        auto world = game::World::get_instance();
        world->_maxPlayers = cfg.maxPlayers > 0 ? cfg.maxPlayers
                                                : static_cast<int32_t>(1 + cfg.honest + cfg.hostileFull + 1);
        level = test::networkedLevel(LEVEL_ID, CRATE, HERO, true);
        auto registry = util::NetworkRegistry::get_instance();
        for (int32_t cls : {CRATE, HERO}) nodeIndex[cls] = registry->idForNode(test::sharedValueNode(cls));
        // This player's own placed player object: the peers' states name it
        // by its placed id, which leads to each peer's copy of it.
        ownPawn = core::Entity::create(world->library->byId(HERO), 64, 32,
                                       world->library->byId(HERO)->get_image()->clone(), LEVEL_ID);
        ownPawn->set_id(PLACED_PAWN);
        ownPawn->isMine = true;
        ownPawn->updateNetworking();
        level->insert(ownPawn);
        // This player's game makes player objects of its own at run time and
        // takes them out again, through the nodes a game does it with.
        savedVersion = world->vantrelVersion;
        world->vantrelVersion = 2;
        logic::components::Kinds::registerAll();
        auto heroClass = world->library->byId(HERO);
        makeOwn = addNode<logic::components::Spawn2>(
            heroClass, logic::components::Spawn2::PATH,
            {{"entityClassId", HERO}, {"spawnX", SPAWN_X}, {"spawnY", SPAWN_Y}});
        destroyOwn = addNode<logic::components::Destroyer>(heroClass, logic::components::Destroyer::PATH, {});
        carryOwn = addNode<logic::components::Attachment>(heroClass, logic::components::Attachment::PATH,
                                                          {{"entityClassId", CRATE}});
        for (size_t i = 0; i < cfg.placedCrates; ++i) {
            auto crate = core::Entity::create(world->library->byId(CRATE), PLACED_X, 32,
                                              world->library->byId(CRATE)->get_image()->clone(), LEVEL_ID);
            crate->set_id(PLACED_CRATE + static_cast<int32_t>(i));
            crate->updateNetworking();
            level->insert(crate);
            placed.push_back(crate);
        }
        mpc = std::make_shared<server::MultiplayerController>();
        world->multiplayer = mpc;
        mpc->onHandled = [this](const server::PeerMsg& msg, const std::string& peer) { handled(msg, peer); };
        addSpec();
        // Half the runs connect while the level still loads.
        loadAt = cfg.loadedAtStart || (rnd.oneIn(2) && !cfg.lateLoad)
                     ? 0
                     : rnd.between(cfg.lateLoad ? cfg.loadMs / 2 : 100, std::max<int64_t>(200, cfg.loadMs));
        if (loadAt == 0) mpc->onLevelLoaded();
        packageReply();
        mpc->connect();
        links = mpc->peerController;
        me = links ? links->localUser() : "";
        makeParties();
        signal({{"type", "peers"}, {"peers", nlohmann::json::array({{{"uuid", me}}})}});
        readPage();
    }

    void tearDown() {
        if (links) links->setReceiver(nullptr);
        if (mpc) mpc->onHandled = nullptr;
        auto world = game::World::get_instance();
        if (world->library)
            for (int32_t id : {CRATE, HERO})
                if (auto cls = world->library->byId(id); cls && cls->behaviorComponent) {
                    for (const auto& [node, _] : cls->behaviorComponent->nodes) logic::Node::resetOnToggleMode.erase(node);
                    cls->behaviorComponent->cleanup();
                }
        if (ownPawn) {
            util::NetworkRegistry::get_instance()->unregisterEntity(ownPawn);
            ownPawn.reset();
        }
        for (auto& crate : placed) {
            // Its state ghost sits on the process-wide panel.
            if (crate->netSprite) util::NetworkDebugDraw::get_instance()->removeChild(crate->netSprite);
            crate->netSprite.reset();
            util::NetworkRegistry::get_instance()->unregisterEntity(crate);
        }
        placed.clear();
        ownMade.clear();
        makeOwn.reset();
        destroyOwn.reset();
        carryOwn.reset();
        if (world->multiplayer == mpc) world->multiplayer.reset();
        links.reset();
        mpc.reset();
        // A level entered through the world is the world's child until it goes.
        if (level && world->contains(level)) world->removeChild(level);
        world->currentLevel.reset();
        world->levels.clear();
        world->library.reset();
        world->vantrelVersion = savedVersion;
        level.reset();
        bridge::Bridge::install(nullptr);
        display::Assets::reset();
        util::Config::reset();
        // The state ghosts of objects still here sit on the process-wide panel.
        for (const auto& [id, e] : util::NetworkRegistry::get_instance()->entities)
            if (e && e->netSprite) {
                util::NetworkDebugDraw::get_instance()->removeChild(e->netSprite);
                e->netSprite.reset();
            }
        util::NetworkRegistry::resetInstance();
        // Nothing of this run stays for the next: a fuzzer counts what a run leaves.
        server::PeerTables::get().clear(server::PeerTables::Scope::Session);
        auto panel = util::NetworkDebugDraw::get_instance();
        while (!panel->graphs.empty()) panel->peerLeft(panel->graphs.front().first);
        panel->graphCount = 0;
        util::TagRegistry::resetInstance();
        widgets::Component::resetQueue();
        ui::KeyHandler::remoteKeyStates.clear();
        logic::triggers::MouseClick::netClickEvents = 0;
        util::log::flushAllHeld();
        util::UUID::resetForTests();
        display::Clock::useSystem();
        util::log::setSink(nullptr);
    }

    static std::filesystem::path packageRoot() {
        return std::filesystem::temp_directory_path() / ("pebble_sim_pkg_" + std::to_string(::getpid()));
    }

    // The back end's connection info and the level's objects (this player's
    // placed player object and the placed crates, which the level's own load
    // makes again), answered from a package. Runs of one plan have the same
    // replies: a process writes them once for each count of crates and
    // removes them as it ends (a fuzzer plays thousands of runs, and the
    // files cost more than a run's setup).
    struct ReplyFiles {
        std::filesystem::path root = packageRoot();
        pid_t owner = ::getpid();
        size_t crates = 0;
        ~ReplyFiles() {
            std::error_code ignored;
            if (::getpid() == owner) std::filesystem::remove_all(root, ignored);
        }
    };
    void packageReply() {
        static std::optional<ReplyFiles> files;
        if (files && files->owner == ::getpid() && files->crates == cfg.placedCrates) {
            test::registerRtcReply(files->root);
            return;
        }
        files.reset();
        files.emplace();
        files->crates = cfg.placedCrates;
        nlohmann::json reply = {{"signal_token", "sim-token"},
                                {"signal_host", "loopback"},
                                {"turn_hosts", {{"s", "ok"}, {"v", {{"iceServers", nlohmann::json::array()}}}}}};
        const int32_t cell = Grid::get_size();
        auto record = [&](int32_t id, int32_t cls, int32_t x, int32_t y) {
            return nlohmann::json{{"entity", {{"id", id}, {"entity_class_id", cls}, {"grid_pos_x", x / cell},
                                              {"grid_pos_y", y / cell}, {"name", cls == HERO ? "me" : "crate"}}}};
        };
        nlohmann::json objects = nlohmann::json::array({record(PLACED_PAWN, HERO, 64, 32)});
        for (size_t i = 0; i < cfg.placedCrates; ++i)
            objects.push_back(record(PLACED_CRATE + static_cast<int32_t>(i), CRATE, PLACED_X, 32));
        const auto url = "http://127.0.0.1:9/api/entity/" + std::to_string(LEVEL_ID) + "/for_level?auth_token=null";
        test::packageRtcReply(reply, files->root, {{server::packagedReplyId(url), objects.dump()}});
    }

    // A node of the kind on the class, from a record of what it sets: the
    // common keys a saved record carries are the kind's own.
    template <class K>
    static std::shared_ptr<K> addNode(const std::shared_ptr<core::EntityClass>& cls, const char* path,
                                      logic::Node::Json record) {
        auto palette = logic::Node::create(path, cls, nullptr);
        auto base = palette->data();
        palette->cleanup();
        logic::Node::resetOnToggleMode.erase(palette);
        for (const char* key : {"inputCount", "outputCount", "name"})
            if (!record.contains(key)) record[key] = base[key];
        auto node = std::dynamic_pointer_cast<K>(logic::Node::create(path, cls, &record));
        cls->behaviorComponent->nodes[node] = true;
        return node;
    }

    void addSpec() {
        mpc->addPawnSpec(nlohmann::ordered_json{{"entityClass", HERO}, {"x", 64}, {"y", 32},
                                                {"id", PLACED_PAWN}, {"levelId", LEVEL_ID}, {"name", "me"}});
    }

    void makeParties() {
        // Below this player's id the first opens no link itself; the lowest
        // hosts. Now and then all sort above it: this player hosts.
        const char* low[] = {"u0a", "u0b", "u0c", "u0d"};
        const char* high[] = {"uza", "uzb", "uzc", "uzd"};
        // A host at the cap is an honest peer's, in every run that asks for one.
        const bool atCap = cfg.hostObjects >= server::MultiplayerController::MAX_PEER_OBJECTS;
        bool allHigh = cfg.rival && cfg.honest >= 2 && !cfg.loserTakesOver && !atCap && rnd.oneIn(4);
        for (size_t i = 0; i < cfg.honest; ++i) {
            Honest h;
            h.id = i % 2 == 0 && !allHigh ? low[(i / 2) % 4] : high[(allHigh ? i : i / 2) % 4];
            if (i >= (allHigh ? 4u : 8u)) h.id += std::to_string(i);
            h.joinAt = rnd.oneIn(3) ? 0 : rnd.between(0, std::max<int64_t>(1000, cfg.steps * 20));
            if (rnd.oneIn(3)) h.leaveAt = h.joinAt + rnd.between(2000, std::max<int64_t>(4000, cfg.steps * 40));
            h.failures = rnd.oneIn(3) ? static_cast<int>(rnd.below(3)) : 0;
            h.lag = rnd.oneIn(4) ? rnd.between(200, 1500) : rnd.between(10, 150);
            h.pos[PLACED_PAWN] = PLACED_X;
            for (int n = static_cast<int>(rnd.below(3)); n > 0; --n) h.pawns.push_back(newObject(h));
            // Its own cycles, each at a phase of its own.
            h.nextPing = rnd.between(0, 1999);
            h.nextSync = rnd.between(0, 3999);
            honest.push_back(std::move(h));
        }
        std::sort(honest.begin(), honest.end(), [](const Honest& a, const Honest& b) { return a.id < b.id; });
        if (!honest.empty() && honest.front().id < me) {
            auto& host = honest.front();
            host.host = true;
            if (cfg.hostStays) host.leaveAt.reset();
            if (cfg.hostFirst) {
                host.joinAt = 0;
                host.first = host.fastLink = true;
                host.failures = 0;
            }
            // Half the runs it has only the level's crates, moved before this player came.
            size_t runtime = cfg.hostObjects > 100 || rnd.oneIn(2) ? cfg.hostObjects : 0;
            // Those runs it spawns crates only once this player is in its game:
            // its full state names the placed crates and no spawn of its own.
            host.cratesAfterJoin = runtime == 0;
            // Half the runs its level has a networked particle emitter (not at the cap: its particles count).
            host.emitter = !atCap && rnd.oneIn(2);
            if (atCap && cfg.hostFirst) {
                host.heldBack = SQUEEZE_SPAWNS;
                runtime -= host.heldBack;
            }
            while (host.crates.size() + host.pawns.size() < runtime) host.crates.push_back(newObject(host));
            host.crateIds.insert(host.crates.begin(), host.crates.end());
            for (size_t i = 0; i < cfg.placedCrates; ++i)
                if (!rnd.oneIn(4)) {
                    host.pos[PLACED_CRATE + static_cast<int32_t>(i)] = 100 + static_cast<int32_t>(rnd.below(500));
                    host.posY[PLACED_CRATE + static_cast<int32_t>(i)] = 40 + static_cast<int32_t>(rnd.below(300));
                }
        }
        // Two hosts meet: the next peer believes it hosts too until it meets
        // the one whose id sorts lower (the host, or this player hosting).
        if (cfg.rival && honest.size() >= 2 && (allHigh || cfg.loserTakesOver || rnd.oneIn(2))) {
            auto& r = honest[allHigh ? 0 : 1];
            r.rival = r.host = true;
            r.leaveAt.reset();
            // The loser comes first and claims the level; the host a few seconds later.
            if (cfg.loserTakesOver) {
                r.fastLink = true;
                r.failures = 0;
                r.lag = rnd.between(10, 100);
                r.joinAt = rnd.between(0, 500);
                r.claimsLater = true;
                r.nextPing = INT64_MAX / 2;  // from its claim on
                r.valueless = cfg.loserHoldsNoValues;
                auto& first = honest[0];
                first.joinAt = r.joinAt + rnd.between(2500, 4500);
                first.failures = 0;
                if (cfg.hostSeenLate)
                    first.lateLink = rnd.between(18000, 22000);
                else
                    first.fastLink = true;
            }
            // Now and then the host leaves later on, and the one that lost takes over.
            if (!allHigh && honest[0].host && !cfg.hostStays && (cfg.loserTakesOver || rnd.oneIn(2)))
                honest[0].leaveAt = std::max(honest[0].joinAt, r.joinAt) +
                                    (cfg.loserTakesOver ? rnd.between(25000, 35000) : rnd.between(20000, 40000));
            if (!r.claimsLater)
                for (int n = 1 + static_cast<int>(rnd.below(6)); n > 0; --n) r.crates.push_back(newObject(r));
            r.crateIds.insert(r.crates.begin(), r.crates.end());
        }
        // A host that would leave falls silent instead: in half the honest runs,
        // and in the takeover's runs that ask for it.
        if (!honest.empty() && honest.front().host && !honest.front().rival && honest.front().leaveAt)
            honest.front().fallsSilent = cfg.loserTakesOver ? cfg.hostFallsSilent : rnd.oneIn(2);
        for (auto& h : honest) honestById[h.id] = &h;
        for (size_t i = 0; i < cfg.hostileFull; ++i) fullIds.push_back(attackerPrefix(i) + std::string("f") + std::to_string(i));
    }

    // A run-time object of its own, where it is spawned.
    // Never a name of a crate made here from a host's spawn: a peer that takes
    // the duty drives those under their names, and its fresh ids skip them.
    // Nor a name it holds now (a crate it took over under the loser's name):
    // the real game's fresh ids skip the ids in use.
    int32_t newObject(Honest& h) {
        const auto own = objectsOf(h);
        auto held = [&](int32_t id) { return std::find(own.begin(), own.end(), id) != own.end(); };
        int32_t id = h.nextId--;
        while (madeHereAsHost(id) || held(id)) id = h.nextId--;
        h.pos[id] = SPAWN_X;
        h.posY[id] = SPAWN_Y;
        h.madeAt.erase(id);
        return id;
    }

    // Run-time objects an honest peer keeps at most: the host up to its
    // share, the others a few player objects.
    size_t mostObjects(const Honest& h) const {
        return h.host && !h.rival ? std::min(std::max<size_t>(cfg.hostObjects, 19), server::MultiplayerController::MAX_PEER_OBJECTS) -
                                        h.heldBack
                                  : 5;
    }

    serial::Serializer& writer() { return *writerPtr; }
    serial::Serializer& reader() { return *readerPtr; }

    // --- the page and the channel ---
    // Each call of the page is one event of the step: its work is bounded by their number.
    void signal(const nlohmann::json& m) {
        ++stepEvents;
        page->invoke("onWebsocketMsg", {m.dump()});
    }
    void report(const std::string& id) {
        ++stepEvents;
        page->invoke("onPeerConnect", {id});
    }
    void closed(const std::string& id) {
        ++stepEvents;
        page->invoke("onPeerDisconnect", {id});
    }
    void failed(const std::string& id) {
        ++stepEvents;
        page->invoke("onPeerConnectFailed", {id});
    }
    // The most a message of the text may cost here: no word costs sixteen
    // times its text (a state's entries are indexed).
    static size_t mostCostOf(const std::string& text) { return 16 * text.size() + 4096; }
    void deliverText(const std::string& from, const std::string& text) {
        ++stepEvents;
        // Only a message that may not fit makes the budget cut.
        const bool mayCut = server::PeerTables::get().inboxBytes() + mostCostOf(text) > server::PeerTables::MAX_INBOX_ALL;
        if (mayCut) noteHeld(from);
        page->invoke("onPeerMsg", {text, from});
        if (mayCut) judgeCuts(from);
    }

    std::string envelope(int32_t type, const std::shared_ptr<serial::Serializable>& payload) {
        auto msg = std::make_shared<server::PeerMsg>(type, LEVEL_ID);
        if (payload) msg->data = writer().serialize(payload);
        return util::base64Encode(writer().serialize(msg));
    }
    std::string event(int32_t e, int32_t v) { return envelope(server::PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(e, v)); }
    std::string spawn(int32_t cls, int32_t id, bool pawn, int32_t v = 0, int32_t attach = 0,
                      std::pair<int32_t, int32_t> at = {SPAWN_X, SPAWN_Y}) {
        return envelope(server::PeerMsg::SPAWN,
                        std::make_shared<server::PeerMsgSpawn>(cls, id, pawn, at.first, at.second, 0, 0, 0, v, attach));
    }
    std::string state(int32_t frame, const std::vector<int32_t>& ids, int32_t x = 100,
                      const std::map<int32_t, std::pair<int32_t, int32_t>>* at = nullptr) {
        auto s = std::make_shared<server::PeerMsgState>(frame, nullptr, server::PeerMsgState::Sources{});
        for (int32_t id : ids) {
            s->eid->push_back(id);
            s->x->push_back(at && at->count(id) ? at->at(id).first : x);
            s->y->push_back(at && at->count(id) ? at->at(id).second : 10);
            s->av->push_back(0);
            s->r->push_back(0);
        }
        return envelope(server::PeerMsg::ENTITY_STATE, s);
    }

    // What names a message again when it is handled: the Sent of an honest
    // peer's message has the same (type, a, b).
    struct Key {
        int32_t type = 0, a = 0, b = 0;
        int32_t object = 0;
        bool operator==(const Key& o) const { return type == o.type && a == o.a && b == o.b; }
    };
    std::optional<Key> keyOf(const server::PeerMsg& msg) {
        using M = server::PeerMsg;
        std::string error;
        auto& r = probe();
        Key k{msg.msgType};
        switch (msg.msgType) {
            case M::SPAWN:
                if (auto p = server::wire::readPayload<server::PeerMsgSpawn>(r, msg, &error)) return Key{k.type, p->v, 0, p->entityId};
                return std::nullopt;
            case M::SHARED_VAL:
                if (auto p = server::wire::readPayload<server::PeerMsgSharedVal>(r, msg, &error))
                    return Key{k.type, p->value, p->index, p->entity};
                return std::nullopt;
            case M::ENTITY_STATE:
                if (auto p = server::wire::readPayload<server::PeerMsgState>(r, msg, &error)) return Key{k.type, p->f, 0};
                return std::nullopt;
            case M::MOUSE_MOVE:
                if (auto p = server::wire::readPayload<server::PeerMsgMouseMove>(r, msg, &error)) return Key{k.type, p->f, p->x};
                return std::nullopt;
            case M::MOUSE_CLICK:
                if (auto p = server::wire::readPayload<server::PeerMsgMouseClick>(r, msg, &error))
                    return Key{k.type, p->entityId, p->event, p->entityId};
                return std::nullopt;
            case M::KEYBOARD:
                if (auto p = server::wire::readPayload<server::PeerMsgKeypress>(r, msg, &error))
                    return Key{k.type, p->keyCode, p->down ? 1 : 0};
                return std::nullopt;
            case M::EVENT:
                if (auto p = server::wire::readPayload<server::PeerMsgEvent>(r, msg, &error))
                    return Key{k.type, p->event, p->value, p->event == server::PeerMsgEvent::DESPAWN ? p->value : 0};
                return std::nullopt;
            default:
                return k;
        }
    }
    // Of the words that keep only their newest while they wait: a ping, a
    // pointer move, an announcement (joining or leaving the level); -1 for any other.
    static int latestKind(int32_t type, int32_t a) {
        using M = server::PeerMsg;
        using E = server::PeerMsgEvent;
        if (type == M::HOST_PING) return 0;
        if (type == M::MOUSE_MOVE) return 1;
        if (type == M::EVENT && (a == E::IN_LVL || a == E::LEAVE_LVL)) return 2;
        return -1;
    }
    // A newer word of its sender, come since, makes it moot: it may go unhandled.
    // Of a state, only the entries of the lanes still to come (of those in
    // `only`) are looked at.
    bool superseded(const Honest& h, const Sent& x, uint8_t only = OWN_LANE | SHARED_LANE) const {
        auto newer = [&](const auto& map, const auto& key) {
            auto it = map.find(key);
            return it != map.end() && it->second > x.seq;
        };
        const uint8_t left = x.lanes & ~x.lanesHandled & only;
        // An entry is moot once a newer state names its object, or its
        // despawn came: that took what waited of the object with it.
        // A name it guessed went with its lane as that was passed, whatever
        // lane the name has now.
        const bool guessPassed = (x.guessedLanes & x.lanesHandled) != 0;
        if (x.type == server::PeerMsg::ENTITY_STATE)
            return std::all_of(x.ids.begin(), x.ids.end(), [&](int32_t id) {
                return !(laneOf(h, id) & left) || newer(h.newestStateOf, id) || newer(h.despawnedAt, id) ||
                       (guessPassed && std::count(x.guessedIds.begin(), x.guessedIds.end(), id));
            });
        if (x.type == server::PeerMsg::SHARED_VAL) return newer(h.newestValueOf, std::pair{x.b, x.object});
        int kind = latestKind(x.type, x.a);
        return kind >= 0 && newer(h.newestOfKind, kind);
    }
    static bool isControl(const Key& k) {
        using M = server::PeerMsg;
        using E = server::PeerMsgEvent;
        return k.type == M::HOST_PING || k.type == M::HOST_ELECT || k.type == M::ELECT_OK ||
               (k.type == M::EVENT && (k.a == E::IN_LVL || k.a == E::LEAVE_LVL));
    }
    static std::string describe(const Sent& s) {
        using M = server::PeerMsg;
        switch (s.type) {
            case M::HOST_PING: return "a ping";
            case M::ELECT_OK: return "a vote's answer";
            case M::SPAWN: return "the spawn of " + std::to_string(s.object);
            case M::SHARED_VAL: return "value " + std::to_string(s.a) + " of " + std::to_string(s.object);
            case M::ENTITY_STATE: return "state " + std::to_string(s.a);
            case M::MOUSE_MOVE: return "pointer move " + std::to_string(s.a);
            case M::MOUSE_CLICK: return "a click on " + std::to_string(s.object);
            case M::KEYBOARD: return "key " + std::to_string(s.a) + (s.b ? " down" : " up");
            case M::EVENT:
                if (s.a == server::PeerMsgEvent::IN_LVL) return "its level join";
                if (s.a == server::PeerMsgEvent::LEAVE_LVL) return "its level leave";
                if (s.a == server::PeerMsgEvent::DESPAWN) return "the despawn of " + std::to_string(s.b);
                return "event " + std::to_string(s.a);
            default: return "message type " + std::to_string(s.type);
        }
    }

    // The honest peer's messages, each with what names it.
    Sent sentOf(int32_t type, int32_t a = 0, int32_t b = 0, int32_t object = 0) {
        Sent s;
        s.type = type;
        s.a = a;
        s.b = b;
        s.object = object;
        s.control = isControl(Key{type, a, b});
        return s;
    }
    void sendEvent(Honest& h, int32_t e, int32_t v) {
        honestSends(h, event(e, v), sentOf(server::PeerMsg::EVENT, e, v, e == server::PeerMsgEvent::DESPAWN ? v : 0));
    }
    // Where its spawn puts the object: where a spawn node makes it, or, of a
    // crate taken over, where it stood when it changed hands.
    static std::pair<int32_t, int32_t> madeAtOf(const Honest& h, int32_t id) {
        auto at = h.madeAt.find(id);
        return at != h.madeAt.end() ? at->second : std::pair<int32_t, int32_t>{SPAWN_X, SPAWN_Y};
    }
    void sendSpawn(Honest& h, int32_t id, bool crate) {
        auto tag = static_cast<int32_t>(h.nextSeq + 1);
        auto sent = sentOf(server::PeerMsg::SPAWN, tag, 0, id);
        if (crate) h.crateIds.insert(id);
        sent.lanes = crate ? SHARED_LANE : OWN_LANE;
        if (crate && h.rival) {
            sent.droppable = true;
            h.claimed.insert(id);
        }
        honestSends(h, spawn(crate ? CRATE : HERO, id, !crate, tag, 0, madeAtOf(h, id)), sent);
    }
    // An attachment of a crate class on its placed player object: a player
    // object's spawn, as the attachment node sends one.
    void sendAttachment(Honest& h, int32_t id) {
        auto tag = static_cast<int32_t>(h.nextSeq + 1);
        honestSends(h, spawn(CRATE, id, true, tag, PLACED_PAWN), sentOf(server::PeerMsg::SPAWN, tag, 0, id));
    }
    void sendValue(Honest& h, int32_t id) {
        if (h.valueless) return;
        auto v = static_cast<int32_t>(h.nextValue++);
        int32_t cls = classOf(h, id);
        honestSends(h, envelope(server::PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(id, nodeIndex[cls], v)),
                    sentOf(server::PeerMsg::SHARED_VAL, v, nodeIndex[cls], id));
        h.values[id] = v;
        ++sentCount.values;
    }
    // A state naming the objects, each where it has it.
    void sendState(Honest& h, const std::vector<int32_t>& ids) {
        ++h.frame;
        auto sent = sentOf(server::PeerMsg::ENTITY_STATE, h.frame);
        sent.ids = ids;
        sent.unreliable = !std::exchange(h.reliableNext, false);
        std::map<int32_t, std::pair<int32_t, int32_t>> at;
        for (int32_t id : ids) {
            at[id] = {posOf(h, id), posYOf(h, id)};
            h.namedAt[id] = now();
        }
        const size_t lostBefore = sentCount.lost;
        honestSends(h, state(h.frame, ids, 0, &at), sent);
        if (sentCount.lost == lostBefore)
            for (const auto& [id, p] : at) h.onWire[id] = p;
    }
    void sendClick(Honest& h, int32_t pawn, int32_t ev) {
        honestSends(h, envelope(server::PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(ev, false, pawn)),
                    sentOf(server::PeerMsg::MOUSE_CLICK, pawn, ev, pawn));
        ++sentCount.clicks;
    }
    void sendKey(Honest& h, int32_t code, bool down) {
        honestSends(h, envelope(server::PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(code, 0, down)),
                    sentOf(server::PeerMsg::KEYBOARD, code, down ? 1 : 0));
        h.keys[code] = down;
        ++sentCount.keys;
    }
    void sendMouse(Honest& h) {
        ++h.mouseFrame;
        int32_t x = 100 + h.mouseFrame % 500;
        auto sent = sentOf(server::PeerMsg::MOUSE_MOVE, h.mouseFrame, x);
        sent.unreliable = true;
        honestSends(h, envelope(server::PeerMsg::MOUSE_MOVE, std::make_shared<server::PeerMsgMouseMove>(h.mouseFrame, x, 40, 0, 0)),
                    sent);
    }
    void sendPlain(Honest& h, int32_t type) { honestSends(h, envelope(type, nullptr), sentOf(type)); }
    // Every object of its own: the placed player object's copy, its player
    // objects and, while it hosts, its crates.
    std::vector<int32_t> objectsOf(const Honest& h) const {
        std::vector<int32_t> ids{PLACED_PAWN};
        ids.insert(ids.end(), h.pawns.begin(), h.pawns.end());
        ids.insert(ids.end(), h.attachments.begin(), h.attachments.end());
        ids.insert(ids.end(), h.crates.begin(), h.crates.end());
        if (h.host && !h.rival)
            for (size_t i = 0; i < cfg.placedCrates; ++i)
                if (!placedGone.count(PLACED_CRATE + static_cast<int32_t>(i))) ids.push_back(PLACED_CRATE + static_cast<int32_t>(i));
        return ids;
    }
    // Where the peer has its object: where its last move left it, or where it was made.
    int32_t posOf(const Honest& h, int32_t id) const {
        auto at = h.pos.find(id);
        return at != h.pos.end() ? at->second : id == PLACED_PAWN || isPlacedCrate(id) ? PLACED_X : SPAWN_X;
    }
    int32_t posYOf(const Honest& h, int32_t id) const {
        auto at = h.posY.find(id);
        return at != h.posY.end() ? at->second : id == PLACED_PAWN || isPlacedCrate(id) ? PLACED_Y : SPAWN_Y;
    }
    bool isPlacedCrate(int32_t id) const {
        return id >= PLACED_CRATE && id < PLACED_CRATE + static_cast<int32_t>(cfg.placedCrates);
    }
    // A shared object: one of its crates, or one placed in the level.
    bool isShared(const Honest& h, int32_t id) const { return isPlacedCrate(id) || isParticle(id) || isCrate(h, id); }
    static bool isParticle(int32_t id) { return id <= FIRST_PARTICLE; }
    static bool isAttachment(const Honest& h, int32_t id) {
        return std::find(h.attachments.begin(), h.attachments.end(), id) != h.attachments.end();
    }
    // Its class: an attachment is of the crate class, though its sender's own.
    int32_t classOf(const Honest& h, int32_t id) const { return isShared(h, id) || isAttachment(h, id) ? CRATE : HERO; }

    Honest* honestOf(const std::string& id) {
        for (auto& h : honest)
            if (h.id == id) return &h;
        return nullptr;
    }

    // What this player asked of the page since the last look: link requests,
    // and messages, which reach the honest peers whose link is open at the
    // page (a broadcast reaches waiting links too). The unreliable channel
    // loses every other state of this player's to each peer, whole (counted,
    // not drawn, so that the seed's choices stay as they were): a state that
    // must name every object goes reliably, or a peer misses it.
    void readPage() {
        auto carry = [&](Honest& h, const std::string& text, const nlohmann::json& reliable) {
            if (reliable.is_boolean() && !reliable.get<bool>() && isState(text) && ++h.unreliableFromMe % 2 == 0) return;
            noteNamed(h, text);
            push(h.fromMe, h, text, fromThisPlayer());
        };
        for (const auto& call : page->calls()) {
            if (call.name == "rtcXirsys.connectPeer" && !call.args.empty() && call.args[0].is_string()) {
                if (auto* h = honestOf(call.args[0].get<std::string>()); h && h->joined && !h->left && !h->pageOpen &&
                                                                          !h->attemptAt)
                    h->attemptAt = now() + linkDelay(*h);
            } else if (call.name == "rtcXirsys.sendP2P" && call.args.size() >= 2) {
                if (auto* h = honestOf(call.args[1].get<std::string>()); h && h->pageOpen)
                    carry(*h, call.args[0].get<std::string>(), call.args.size() > 2 ? call.args[2] : nlohmann::json());
            } else if (call.name == "rtcXirsys.broadcastP2P" && !call.args.empty()) {
                for (auto& h : honest)
                    if (h.pageOpen) carry(h, call.args[0].get<std::string>(), call.args.size() > 1 ? call.args[1] : nlohmann::json());
            }
        }
        page->clear();
    }

    bool isState(const std::string& text) {
        auto bytes = server::wire::decodeText(util::urlDecode(text));
        if (!bytes) return false;
        std::string error;
        auto msg = server::wire::readEnvelope(reader(), std::move(*bytes), &error);
        return msg && msg->msgType == server::PeerMsg::ENTITY_STATE;
    }
    // What a state this player sends while it hosts names, by peer. A spawn
    // of a shared object names it too, where it stands, and goes where the
    // page does not lose it: so goes a crate taken over from a rival after
    // the whole state went, from where the rival told it stood.
    void noteNamed(Honest& h, const std::string& text) {
        if (!mpc || !mpc->isHost() || takeoverJudged) return;
        auto bytes = server::wire::decodeText(util::urlDecode(text));
        if (!bytes) return;
        std::string error;
        auto msg = server::wire::readEnvelope(reader(), std::move(*bytes), &error);
        if (!msg) return;
        if (msg->msgType == server::PeerMsg::SPAWN) {
            if (auto p = server::wire::readPayload<server::PeerMsgSpawn>(probe(), *msg, &error); p && !p->pawn)
                h.namedByMe.insert(p->entityId);
            return;
        }
        if (msg->msgType != server::PeerMsg::ENTITY_STATE) return;
        if (auto p = server::wire::readPayload<server::PeerMsgState>(probe(), *msg, &error); p && p->eid)
            h.namedByMe.insert(p->eid->begin(), p->eid->end());
    }

    // This player took over hosting while peers were in its level: a peer
    // may never have heard the old host, and objects at rest are named in no
    // regular state, so within a second each of those peers has had every
    // shared object named (those still there), by a state or by its spawn.
    void checkTakeover() {
        if (!mpc->isHost()) {
            if (takeoverAt) {
                handedToWinner();
                dutyToMe.clear();
            }
            if (takeoverAt || takeoverJudged)
                for (auto& h : honest) h.namedByMe.clear();
            takeoverAt.reset();
            takeoverJudged = false;
            return;
        }
        auto registry = util::NetworkRegistry::get_instance();
        if (!takeoverAt) {
            takeoverAt = now();
            sharedAtTakeover.clear();
            for (const auto& e : registry->sharedEntities)
                if (e) sharedAtTakeover.insert(e->get_id());
            // The old host's crates made here go with the duty: this player
            // drives them by the names the old host gave (its ids here now).
            for (const auto& h : honest)
                for (int32_t id : h.madeAsHost)
                    if (auto e = registry->entities.find(id);
                        !h.despawned.count(id) && e != registry->entities.end() && e->second && !e->second->peerId)
                        sharedAtTakeover.insert(id);
            for (auto& h : honest) {
                h.inLevelAtTakeover = !h.left && h.pageOpen && mpc->isLevelPeer(h.id) && links->linkedPeer(h.id);
            }
            return;
        }
        if (takeoverJudged || now() < *takeoverAt + 1000) return;
        takeoverJudged = true;
        for (auto& h : honest) {
            if (!h.inLevelAtTakeover || h.left || !h.pageOpen || !mpc->isLevelPeer(h.id)) continue;
            std::vector<int32_t> unnamed;
            for (int32_t id : sharedAtTakeover)
                if (registry->entities.count(id) && !h.namedByMe.count(id)) unnamed.push_back(id);
            if (!unnamed.empty())
                fail(Rule::TakeoverNamesAll, "honest " + h.id,
                     std::to_string(unnamed.size()) + " shared objects named to it in no state a second after this player took over (" +
                         list(unnamed) + ")");
        }
    }

    // This player stepped down for an honest host that sorts below it: the
    // shared objects it drove that it handed the winner under their names
    // (those it took from a rival that lost, or from a host that went) are
    // the winner's now. It drives them from where they stand here, under a
    // name it may have despawned an object of before (free again at it), and
    // tells every peer their spawns as it takes each over, this player too.
    void handedToWinner() {
        auto host = links ? links->hostController : nullptr;
        if (!host || !host->believedHost) return;
        auto* w = honestOf(*host->believedHost);
        if (!w || !w->host || w->rival || w->left || w->silent) return;
        auto m = mpc->netIdMap.find(w->id);
        if (m == mpc->netIdMap.end()) return;
        const auto own = objectsOf(*w);
        for (const auto& [remote, local] : m->second) {
            auto o = entityOf(local);
            if (!o || o->netFiledFrom != links->localUser() || std::find(own.begin(), own.end(), remote) != own.end())
                continue;
            w->crates.push_back(remote);
            // A shared object of its own from now on: its words about it are in the shared lane.
            w->crateIds.insert(remote);
            w->despawned.erase(remote);
            // Taken over, it is told to every peer, this player too.
            sendSpawn(*w, remote, true);
            const bool applied = o->netSprite != nullptr;
            w->pos[remote] = static_cast<int32_t>(applied ? o->netSprite->get_x() : o->displayPos.x) + 16;
            w->posY[remote] = static_cast<int32_t>(applied ? o->netSprite->get_y() : o->displayPos.y) + 16;
            w->dirty.insert(remote);
        }
    }

    int64_t now() const { return display::Clock::getTimer(); }
    // Slow links take up to twenty seconds; most take a fraction of one.
    // A few take longer than a listing waits for its link.
    int64_t linkDelay(Honest& h) {
        if (h.lateLink) {
            auto late = *h.lateLink;
            h.lateLink.reset();
            return late;
        }
        if (h.fastLink) return rnd.between(20, 300);
        if (cfg.slowLinks && rnd.oneIn(12)) return rnd.between(30000, 45000);
        return rnd.oneIn(4) ? rnd.between(1000, cfg.slowLinks ? 20000 : 5000) : rnd.between(20, 600);
    }

    // --- what an honest peer does ---
    // A link's latency is its own, give or take a little; what it carries
    // comes in order, never sooner than what went before it.
    static constexpr int64_t JITTER_MS = 30;
    // What this player sends is stamped with its visit of the level.
    Sent fromThisPlayer() const {
        Sent sent;
        sent.a = visit;
        return sent;
    }
    void push(std::deque<Honest::Wire>& q, const Honest& h, std::string text, const Sent& sent) {
        int64_t due = now() + h.lag + rnd.between(0, JITTER_MS);
        if (!q.empty()) due = std::max(due, q.back().due);
        q.push_back({due, std::move(text), sent});
    }

    // The lane of a word about the object, as its sender knows it.
    uint8_t laneOf(const Honest& h, int32_t id) const {
        if (isPlacedCrate(id)) return SHARED_LANE;
        if (!h.crateIds.count(id)) return OWN_LANE;
        // A name it took with the duty names its shared object here once this
        // player filed it under it, or while this player counts the host
        // before silent or gone (the word then waits for its ping); before
        // that it names nothing of the sender's.
        return inheritedUnknown(h, id) ? OWN_LANE : SHARED_LANE;
    }
    // The host this player took the host's word from last has an object of the name here.
    bool filedUnderLastHost(int32_t id) const {
        auto host = links ? links->hostController : nullptr;
        if (!host || !host->lastHost) return false;
        auto& maps = server::PeerTables::get().netIdMap;
        auto m = maps.find(*host->lastHost);
        return m != maps.end() && m->second.count(id) > 0;
    }
    // A name it took with the duty that names nothing of it here yet: not
    // filed under it, no spawn of it waiting, and the host before not
    // counted silent or gone.
    bool inheritedUnknown(const Honest& h, int32_t id) const {
        return h.inherited.count(id) && !localOf(h, id) && !spawnWaits(h.id, id) &&
               !(mpc && server::HostHandover::namesInherited(*mpc, h.id, id));
    }
    uint8_t lanesOf(const Honest& h, const Sent& sent) const {
        using M = server::PeerMsg;
        if (sent.control) return 0;
        if (sent.lanes) return sent.lanes;
        if (sent.type == M::ENTITY_STATE) {
            uint8_t lanes = 0;
            for (int32_t id : sent.ids) lanes |= laneOf(h, id);
            return lanes;
        }
        // A despawn of a name it took with the duty waits with the shared
        // words while the host before has that name here.
        if (sent.type == M::EVENT && sent.a == server::PeerMsgEvent::DESPAWN && inheritedUnknown(h, sent.object) &&
            filedUnderLastHost(sent.object))
            return SHARED_LANE;
        if (sent.type == M::SHARED_VAL || (sent.type == M::EVENT && sent.a == server::PeerMsgEvent::DESPAWN))
            return laneOf(h, sent.object);
        return OWN_LANE;
    }

    void honestSends(Honest& h, const std::string& text, Sent sent) {
        if (!h.pageOpen) return;
        sent.lanes = lanesOf(h, sent);
        sent.seq = ++h.nextSeq;
        sent.stale = h.stale;
        sent.droppable = sent.droppable || h.stale;
        if (sent.type == server::PeerMsg::SPAWN) {
            h.spawnVisit[sent.object] = sent.stale ? -1 : visit;
            h.spawnsAcrossReload.erase(sent.object);
        }
        if (sent.type == server::PeerMsg::SHARED_VAL) h.valueVisit[sent.object] = sent.stale ? -1 : visit;
        push(h.toMe, h, text, sent);
        if (sent.unreliable) unreliableChannel(h);
    }

    // The unreliable channel, on what was just pushed: it may pass one or
    // two unreliable ones sent just before it (frames 10, 12, 11), or lose
    // one. A state may be lost whole, whatever it names, though never two
    // running of one link: the state after it names what moved again, and
    // what came to rest once more, so what the sender does heals it (and an
    // older state passed by a newer meets the frame filter). It passes only
    // an older state whose objects it names all. A pointer move is lost, or
    // passes, only an older pointer move.
    void unreliableChannel(Honest& h) {
        auto& q = h.toMe;
        const Sent newer = q.back().sent;
        const bool state = newer.type == server::PeerMsg::ENTITY_STATE;
        auto covers = [&](const Sent& older) {
            if (!older.unreliable) return false;
            if (older.type != server::PeerMsg::ENTITY_STATE) return true;
            return state && std::all_of(older.ids.begin(), older.ids.end(), [&](int32_t id) {
                       return std::find(newer.ids.begin(), newer.ids.end(), id) != newer.ids.end();
                   });
        };
        uint32_t roll = rnd.below(16);
        if (state) {
            if (roll < 2 && !h.lostState) {
                q.pop_back();
                h.lostState = true;
                ++sentCount.lost;
                return;
            }
            h.lostState = false;
        }
        if (roll < 2 && !state) {
            for (size_t back = 2; back <= 3 && back <= q.size(); ++back) {
                auto& older = q[q.size() - back].sent;
                if (older.type == newer.type && covers(older)) {
                    q.erase(q.end() - static_cast<std::ptrdiff_t>(back));
                    ++sentCount.lost;
                    break;
                }
            }
        } else if (roll >= 2 && roll < 5) {
            // Each keeps its time on the wire: only the order changes.
            for (size_t i = q.size() - 1, n = 0; i > 0 && n < 2 && covers(q[i - 1].sent); --i, ++n) {
                std::swap(q[i].text, q[i - 1].text);
                std::swap(q[i].sent, q[i - 1].sent);
                ++sentCount.reordered;
            }
        }
    }

    void join(Honest& h) {
        h.joined = true;
        // The channel may say so after the link is reported.
        h.listAt = now() + (h.first || rnd.oneIn(2) ? 0 : rnd.between(10, 3000));
        // The higher id of a pair opens the link.
        if (h.id > me && !h.attemptAt) h.attemptAt = now() + linkDelay(h);
        // A rival meets the host a while after it joins.
        if (h.rival && !honest.empty() && honest.front().host && !honest.front().rival)
            h.meetAt = std::max(now(), honest.front().joinAt) + rnd.between(500, cfg.loserTakesOver ? 4000 : 8000);
    }

    void openLink(Honest& h) {
        h.attemptAt.reset();
        if (h.failures > 0) {
            --h.failures;
            failed(h.id);
            // The higher id tries again itself; the lower waits to be asked.
            if (h.id > me) h.attemptAt = now() + rnd.between(300, 2000);
            return;
        }
        h.pageOpen = true;
        // Its side takes the link at once and says it is in the level.
        sendEvent(h, server::PeerMsgEvent::IN_LVL, LEVEL_ID);
        h.nextAnnounce = now() + 4000;
        // While the attacker floods, a slow page reports the players' links
        // late. The host's link is reported at once: its full state at the cap
        // waits over a link that waits, as a link's words rank; over one not
        // reported it would be anybody's claim, the first to go when the
        // budget is full.
        if (cfg.lateReports && !quiet)
            h.reportAt = now() + (h.host && !h.rival ? 0 : rnd.between(300, 3000));
        else if (h.first || rnd.oneIn(2))
            h.reportAt = now();
        else
            h.reportAt = now() + rnd.between(10, 3000);
    }

    // A loser out of the level: a winner keeps no more what it took over from it.
    void loserGone(const Honest& h) {
        for (auto& w : honest)
            std::erase_if(w.retired, [&](const auto& r) { return r.second == h.id; });
    }
    void leave(Honest& h) {
        for (auto& l : honest)
            if (auto it = l.handedTo.find(h.id); it != l.handedTo.end()) {
                if (!l.left && !l.silent) l.owedDespawns.insert(it->second.begin(), it->second.end());
                l.handedTo.erase(it);
            }
        sendEvent(h, server::PeerMsgEvent::LEAVE_LVL, LEVEL_ID);
        loserGone(h);
        while (!h.toMe.empty()) deliverOne(h);
        h.listAt.reset();
        signal({{"type", "leave"}, {"from", h.id}});
        if (h.pageOpen) closed(h.id);
        h.pageOpen = false;
        h.left = true;
        h.toMe.clear();
        h.fromMe.clear();
        // Its link closed: what still waits of it goes, and nothing of it is looked for again.
        h.ledger.clear();
        h.effect.reset();
        if ((h.host && !h.rival) || h.hostFrom) handOver(h, now() + 6000);
    }

    // The host is gone or silent: the lowest honest peer still here below
    // this player takes over once it notices the silence (or this player
    // does). A host that fell silent still has its shared objects here and
    // at every peer: they go with the duty. One that left took its own with it (its
    // leave released them everywhere); what was due to it with the duty it
    // never took is still filed under the host before, and goes on.
    void handOver(Honest& h, int64_t at) {
        const bool hosted = h.host;
        h.host = false;
        auto going = std::exchange(h.dutyDue, {});
        if (h.silent && hosted) {
            for (int32_t id : h.crates) going.emplace_back(id, h.id);
            for (const auto& particle : h.particles) going.emplace_back(particle.first, h.id);
        }
        h.hostFrom.reset();
        for (auto& s : honest)
            if (!s.left && s.joined && s.id < me && &s != &h && !s.rival && !s.silent) {
                s.hostFrom = std::max(now(), at);
                // The level's crates stand where the last host left them.
                for (const auto& [id, x] : h.pos)
                    if (isPlacedCrate(id)) {
                        s.pos[id] = x;
                        s.posY[id] = posYOf(h, id);
                    }
                s.dutyDue.insert(s.dutyDue.end(), going.begin(), going.end());
                for (const auto& [id, whose] : going) {
                    dutyJudged.insert({s.id, id});
                    dutyJudged.insert({whose, id});
                }
                return;
            }
        // This player takes the duty: it names them to every peer
        // (checkTakeover) and drives them (checkOwnDuty).
        for (const auto& [id, whose] : going) {
            takenWithTheDuty.insert(id);
            dutyFromHere.insert(whose);
        }
        dutyToMe.insert(dutyToMe.end(), going.begin(), going.end());
    }

    // It takes the duty: it drives the shared objects that go with it, from
    // where their host left them, under their names, and tells their values
    // to every peer (a peer that never had their spawns asks for its full
    // state when a value names nothing a while); one whose name an object of
    // its own has stays with that host.
    void takeDuty(Honest& s) {
        const auto own = objectsOf(s);
        for (const auto& [name, whose] : std::exchange(s.dutyDue, {})) {
            const int32_t id = name;
            auto* from = honestOf(whose);
            if (!from) continue;
            if (std::find(own.begin(), own.end(), id) != own.end()) {
                if (from->silent && !from->left) from->keptOfDuty.insert(id);
                continue;
            }
            const std::pair<int32_t, int32_t> at{posOf(*from, id), posYOf(*from, id)};
            // Taken back from the winner it was handed to: not the winner's
            // to take with it any more.
            if (auto handed = s.handedTo.find(whose); handed != s.handedTo.end()) handed->second.erase(id);
            std::erase(from->crates, id);
            std::erase_if(from->particles, [&](const auto& p) { return p.first == id; });
            from->values.erase(id);
            from->valuesWaived.erase(id);
            from->pos.erase(id);
            from->posY.erase(id);
            s.crates.push_back(id);
            s.crateIds.insert(id);
            s.inherited.insert(id);
            s.despawned.erase(id);
            s.madeAt[id] = at;
            s.pos[id] = at.first;
            s.posY[id] = at.second;
            // Its shared value, as the game's node has it: to every peer.
            sendValue(s, id);
        }
    }

    // Its page hangs with the link open: it pings, moves and sends nothing
    // more. A peer hears it first (its link to it closed first, or it lost a
    // ping) and takes over up to two seconds before this player counts the
    // old host silent (6 s after the last ping it had of it).
    void fallSilent(Honest& h) {
        h.silent = true;
        h.silentAt = now();
        h.leaveAt.reset();
        h.moving.clear();
        h.dirty.clear();
        h.resting.clear();
        for (const auto& [id, p] : h.onWire)
            if (h.pos.count(id)) {
                h.pos[id] = p.first;
                h.posY[id] = p.second;
            }
        h.changeAt.reset();
        bool hosted = (h.host && !h.rival) || h.hostFrom;
        if (hosted) handOver(h, h.lastPingAt + 6000 - rnd.between(100, 1900));
    }

    // The new host takes a crate of the one before under its name, or, where
    // an object of its own has that name, under a fresh one it tells every
    // peer (at once, or as it takes the duty). It stands where the one before
    // had it, named in the new host's next state.
    void inherit(Honest& to, Honest& from, int32_t id, bool now) {
        // (Not past the cap of objects one peer may have: the third peers
        // would refuse the rest. The real winner takes over past it; see the
        // README's "does not do".)
        if (to.pawns.size() + to.attachments.size() + to.crates.size() >= server::MultiplayerController::MAX_PEER_OBJECTS) {
            takenWithTheDuty.insert(id);
            return;
        }
        const auto own = objectsOf(to);
        int32_t name = id;
        // Its spawn, as the new host tells it, puts it where it stands.
        const std::pair<int32_t, int32_t> at{posOf(from, id), posYOf(from, id)};
        if (std::find(own.begin(), own.end(), id) != own.end()) {
            to.retired[id] = from.id;
            name = newObject(to);
            to.madeAt[name] = at;
            if (now)
                sendSpawn(to, name, true);
            else
                to.toTellAsHost.push_back(name);
        } else {
            to.madeAt[name] = at;
            if (now) sendSpawn(to, name, true);
        }
        to.crates.push_back(name);
        to.crateIds.insert(name);
        if (name == id) to.tookOver[name] = from.id;
        // A name it despawned an object of before is free at the new host.
        to.despawned.erase(name);
        to.pos[name] = at.first;
        to.posY[name] = at.second;
        if (now) to.dirty.insert(name);
    }

    // Two hosts met, and this one sorts above: it hosts no more, and its
    // shared objects are the winner's.
    void loseMeeting(Honest& h) {
        h.rival = h.host = false;
        endNaming(h);
        h.meetAt.reset();
        // It sends the winner its crates' spawns: this player, winning, has
        // them taken over already; a host that wins takes each over.
        if (!honest.empty() && honest.front().host && !honest.front().rival && !honest.front().left &&
            !honest.front().silent && honest.front().id < h.id)
            for (int32_t id : h.crates) {
                inherit(honest.front(), h, id, true);
                h.handedTo[honest.front().id].insert(id);
            }
        else if (mpc->isHost() && !h.crates.empty()) {
            // Its ping first, as the real one steps down: what it spawned before
            // its first ping reached this player is taken over then.
            sendPlain(h, server::PeerMsg::HOST_PING);
            for (int32_t id : h.crates) sendSpawn(h, id, true);
        }
        else  // the host it would meet is gone: its crates go with the duty, unmodelled
            takenWithTheDuty.insert(h.crates.begin(), h.crates.end());
        // Half the time its page stalls for longer than a host's wait.
        if (rnd.oneIn(2)) h.quietUntil = now() + rnd.between(11000, 14000);
        for (int32_t id : h.crates) {
            h.pos.erase(id);
            h.posY.erase(id);
            h.moving.erase(id);
            h.dirty.erase(id);
            h.resting.erase(id);
            h.values.erase(id);
        }
        h.crates.clear();
    }

    // It goes to a level of its own and, after its own load, comes back:
    // what it had here goes with it, and it comes back with nothing run-time.
    void changeLevel(Honest& h) {
        sendEvent(h, server::PeerMsgEvent::LEAVE_LVL, LEVEL_ID);
        loserGone(h);
        h.countsMe = false;
        h.ofMine.clear();  // its unload takes its copies of this player's objects
        h.leftBehind.insert(h.pawns.begin(), h.pawns.end());
        h.leftBehind.insert(h.attachments.begin(), h.attachments.end());
        h.pawns.clear();
        h.attachments.clear();
        h.pos.clear();
        h.posY.clear();
        h.moving.clear();
        h.dirty.clear();
        h.resting.clear();
        h.onWire.clear();
        h.values.clear();
        h.keys.clear();
        h.valuesWaived.clear();
        // Its tables of the level go with its own load.
        h.handedTo.clear();
        h.owedDespawns.clear();
        h.pos[PLACED_PAWN] = PLACED_X;
        h.awayUntil = now() + rnd.between(100, 3000);
        ++sentCount.levelChanges;
    }

    void deliverOne(Honest& h) {
        if (h.toMe.empty()) return;
        auto w = std::move(h.toMe.front());
        h.toMe.pop_front();
        auto& sent = w.sent;
        if (sent.type) {
            sent.deliveredAt = now();
            // The lane of a word naming a name it took with the duty is as
            // this player sorts it as it comes.
            if (!h.inherited.empty() && !sent.control && sent.type != server::PeerMsg::SPAWN &&
                (h.inherited.count(sent.object) ||
                 std::any_of(sent.ids.begin(), sent.ids.end(), [&](int32_t id) { return h.inherited.count(id) > 0; }))) {
                sent.lanes = 0;
                sent.lanes = lanesOf(h, sent);
            }
            // A rival host's shared spawn may come before its first ping (or
            // its ping as it steps down): it waits for that while this player hosts.
            sent.couldWin = mayWin(h) || (sent.type == server::PeerMsg::SPAWN && (sent.lanes & SHARED_LANE));
            sent.ofTaken = (sent.type == server::PeerMsg::SHARED_VAL ||
                            (sent.type == server::PeerMsg::EVENT && sent.a == server::PeerMsgEvent::DESPAWN)) &&
                           takenWithDuty(h, sent.object);
            // Of an object this player took with the duty, from a sender that
            // cannot win while this player hosts: a word without a right, refused.
            if (sent.ofTaken && !sent.couldWin) sent.droppable = true;
            if (sent.type == server::PeerMsg::ENTITY_STATE) {
                // Each object a state names is a word of its own.
                stepEvents += sent.ids.size();
                for (int32_t id : sent.ids) h.newestStateOf[id] = std::max(h.newestStateOf[id], sent.seq);
            }
            if (sent.type == server::PeerMsg::SHARED_VAL) h.newestValueOf[{sent.b, sent.object}] = sent.seq;
            // Newer by the order sent: what the channel reordered comes later and is older.
            if (int kind = latestKind(sent.type, sent.a); kind >= 0) h.newestOfKind[kind] = std::max(h.newestOfKind[kind], sent.seq);
            // What it sent before it left the level goes with its objects here.
            if (sent.type == server::PeerMsg::EVENT && sent.a == server::PeerMsgEvent::LEAVE_LVL)
                for (auto& x : h.ledger)
                    if (!x.control) x.droppable = true;
            if (sent.type == server::PeerMsg::EVENT && sent.a == server::PeerMsgEvent::DESPAWN) {
                h.despawnedAt[sent.b] = sent.seq;
                // Every spawn of the id that still waits (a full state said
                // again names it again) may be taken back with its despawn.
                for (auto it = h.ledger.rbegin(); it != h.ledger.rend(); ++it)
                    if (it->type == server::PeerMsg::SPAWN && it->object == sent.b && !it->handled) {
                        it->cancellable = true;
                        sent.cancellable = true;
                        h.takenBack.insert(sent.b);
                    }
                // What waits of the object goes with it: its values, and the
                // states that name it alone, or the part of a state in its
                // lane that names it alone.
                const uint8_t lane = laneOf(h, sent.b);
                for (auto& x : h.ledger) {
                    if (x.handled) continue;
                    const bool value = x.type == server::PeerMsg::SHARED_VAL && x.object == sent.b;
                    const bool state = x.type == server::PeerMsg::ENTITY_STATE && !x.ids.empty() &&
                                       std::all_of(x.ids.begin(), x.ids.end(), [&](int32_t id) { return id == sent.b; });
                    if (value || state) x.cancellable = true;
                    if (x.type == server::PeerMsg::ENTITY_STATE && !state && (x.lanes & lane) &&
                        std::count(x.ids.begin(), x.ids.end(), sent.b) &&
                        std::all_of(x.ids.begin(), x.ids.end(),
                                    [&](int32_t id) { return id == sent.b || !(laneOf(h, id) & lane); })) {
                        x.lanesHandled |= lane;
                        x.handled = !(x.lanes & ~x.lanesHandled);
                    }
                }
            }
            sent.guessed = namesOwed(h, sent, false);
            sent.guessedLanes = sent.guessed ? owedLanes(h, sent) : 0;
            if (sent.type == server::PeerMsg::EVENT && sent.a == server::PeerMsgEvent::DESPAWN && sent.b < 0 &&
                !localOf(h, sent.b)) {
                auto& tables = server::PeerTables::get();
                auto box = tables.inboxes.find(h.id);
                sent.namesNothing = box == tables.inboxes.end() || !box->second.waitingSpawn(sent.b);
            }
            sent.order = ++h.delivered;
            h.ledger.push_back(sent);
        }
        auto& t = server::PeerTables::get();
        auto box = t.inboxes.find(h.id);
        const bool had = box != t.inboxes.end();
        const uint64_t back = had && !box->second.empty() ? box->second.messages.back().seq : 0;
        // Only where it may not fit, in all senders' budget or its own.
        const size_t most = mostCostOf(w.text);
        const bool full = t.inboxBytes() + most > server::PeerTables::MAX_INBOX_ALL ||
                          (had && box->second.charges.total() + most > server::PeerTables::MAX_INBOX);
        deliverText(h.id, w.text);
        if (sent.type && full) judgeTaken(h, sent, had, back);
    }

    // The sender's word just given to this player, where a budget was near
    // full, was taken: handled, or waiting at the back of its inbox.
    // Otherwise the budget refused it (a despawn that took its waiting spawn
    // back, a word a newer one made moot, and an announcement said again
    // while the same waits, are moot, not refused). A taken link's
    // ping and announcement always get in: each takes the place of the
    // older, and a full budget would keep the host from being known.
    void judgeTaken(Honest& h, const Sent& sent, bool had, uint64_t back) {
        auto it = std::find_if(h.ledger.rbegin(), h.ledger.rend(), [&](const Sent& x) { return x.seq == sent.seq; });
        if (it == h.ledger.rend() || it->handled || it->cancellable || superseded(h, *it)) return;
        auto& t = server::PeerTables::get();
        auto box = t.inboxes.find(h.id);
        if (box != t.inboxes.end() && !box->second.empty() && (!had || box->second.messages.back().seq > back)) return;
        const int kind = latestKind(sent.type, sent.a);
        if (kind == 2 && std::any_of(h.ledger.begin(), h.ledger.end(), [&](const Sent& x) {
                return !x.handled && x.seq < sent.seq && Key{x.type, x.a, x.b} == Key{sent.type, sent.a, sent.b};
            }))
            return;
        if ((kind == 0 || kind == 2) && links->linkedPeer(h.id))
            fail(Rule::HonestGameLosesNothing, "honest " + h.id + (h.host ? " (host)" : ""),
                 describe(sent) + " over its taken link was refused (all inboxes " + std::to_string(t.inboxBytes()) +
                     " bytes): a taken link's ping and announcement always get in");
        it->droppable = true;
        if (!sent.control) cutFrom(h);
    }

    // What the budget may take of what honest senders have waiting, message
    // by message: of a sender, only while it holds above its fair share (what
    // the believed host leaves of the bound, split evenly among the others
    // holding anything), and of the host this player takes for the host, not
    // silent, only once every other sender is within its share (the host
    // gives way last, within its share or above it). A sender it cut
    // over a link is named among the cut: the host is owed its full state.
    struct Held {
        size_t items = 0, bytes = 0, spawns = 0;
        bool linked = false, top = false;
    };
    void noteHeld(const std::string& from) {
        auto& t = server::PeerTables::get();
        heldSenders = t.inboxes.size() + (t.inboxes.count(from) ? 0 : 1);
        // The believed host, honest or not, keeps what it holds: the others
        // share what it leaves of the bound.
        keeperBytes = 0;
        keeper.clear();
        if (auto host = links ? links->hostController : nullptr;
            host && !host->get_isHost() && host->believedHost && !host->believedHostSilent() &&
            links->linkedPeer(*host->believedHost)) {
            keeper = *host->believedHost;
            if (auto box = t.inboxes.find(keeper); box != t.inboxes.end()) keeperBytes = box->second.charges.total();
        }
        heldBefore.resize(honest.size());
        const Honest* top = topHost();
        for (size_t i = 0; i < honest.size(); ++i) {
            Held x;
            if (auto box = t.inboxes.find(honest[i].id); box != t.inboxes.end()) {
                x = {box->second.size(), box->second.charges.total(), box->second.spawnCount};
                x.linked = links->linkedPeer(honest[i].id).has_value();
                x.top = top == &honest[i];
            }
            heldBefore[i] = x;
        }
    }
    void judgeCuts(const std::string& from) {
        auto& t = server::PeerTables::get();
        for (size_t i = 0; i < honest.size(); ++i) {
            auto& h = honest[i];
            const Held& was = heldBefore[i];
            if (h.id == from || was.items == 0) continue;
            auto box = t.inboxes.find(h.id);
            const size_t items = box == t.inboxes.end() ? 0 : box->second.size();
            if (items >= was.items) continue;
            const bool linked = links->linkedPeer(h.id).has_value();
            const bool reported = linked || t.waitingLinks.count(h.id);
            // Without a link, a sender's cut is marked in what stays of its
            // inbox, and it keeps its part of what claims keep.
            const bool marked = reported ? t.cutWords.count(h.id) > 0 : box != t.inboxes.end() && box->second.cut;
            const size_t fair = h.id == keeper ? server::PeerTables::MAX_INBOX_ALL / heldSenders
                                : reported     ? othersShare()
                                               : std::min(othersShare(), claimPart());
            // Its link taken meanwhile: what it held is handed over. Otherwise
            // the step's check tells of a loss that is no cut.
            if ((!was.linked && linked) || !marked || was.bytes <= fair) continue;
            // Once a step: the first cut of the host shows whether another held above its share.
            if (was.top && h.cutJudgedAt != step) {
                h.cutJudgedAt = step;
                const size_t fair = othersShare();
                const size_t part = claimPart(1);
                for (const auto& [p, other] : t.inboxes) {
                    const bool unlinked = !links->linkedPeer(p) && !t.waitingLinks.count(p);
                    const size_t held = other.charges.total();
                    if (p == h.id || (held <= fair && (!unlinked || held <= part))) continue;
                    fail(Rule::HonestGameLosesNothing, "honest " + h.id + " (host)",
                         "its waiting words were cut while " + p + " held " + std::to_string(other.charges.total()) +
                             " bytes" + (unlinked ? " without a link, above its part of " + std::to_string(part) : ", above its fair share of " + std::to_string(fair)) +
                             ": the host this player takes for the host gives way last");
                    break;
                }
            }
            h.cutItems += was.items - items;
            const size_t spawns = box == t.inboxes.end() ? 0 : box->second.spawnCount;
            h.cutSpawns += was.spawns > spawns ? was.spawns - spawns : 0;
            cutFrom(h);
        }
    }
    // The fair share of a sender that is not the believed host: the bound
    // less what that host holds, split evenly among the others.
    size_t othersShare() const {
        const size_t others = heldSenders - (keeperBytes && heldSenders > 1 ? 1 : 0);
        return (server::PeerTables::MAX_INBOX_ALL - std::min(keeperBytes, server::PeerTables::MAX_INBOX_ALL)) /
               std::max<size_t>(1, others);
    }
    // The budget cut words of the sender: they may go unhandled, since the
    // objects they name come again with its full state (the end checks ask
    // for every object with its last state and values); what names an
    // object whose spawn was cut may be handled before the object is here.
    // A link lost to time takes its control messages with it (its next word
    // stands for its announcement); a cut of the budget never does.
    void cutFrom(Honest& h, bool withControl = false) {
        for (auto x = h.ledger.rbegin(); x != h.ledger.rend() && x->order > h.cutMarked; ++x)
            if (!x->handled && (withControl || !x->control) && x->deliveredAt >= 0) {
                x->droppable = true;
                if (x->type == server::PeerMsg::SPAWN) h.owedAgain.insert(x->object);
            }
        h.cutMarked = h.delivered;
    }
    // A value or state that names only (or any) objects whose spawn the
    // budget cut, those not here.
    bool namesOwed(const Honest& h, const Sent& x, bool only) const {
        if (h.owedAgain.empty() && h.inherited.empty()) return false;
        // So is a name it took with the duty that this player has not filed
        // under it, while it takes the host before for the host: it names
        // nothing here yet (its value waits a while for its object).
        auto owed = [&](int32_t id) { return owedName(h, id); };
        if (x.type == server::PeerMsg::SHARED_VAL || x.type == server::PeerMsg::MOUSE_CLICK) return owed(x.object);
        if (x.type != server::PeerMsg::ENTITY_STATE || x.ids.empty()) return false;
        return only ? std::all_of(x.ids.begin(), x.ids.end(), owed) : std::any_of(x.ids.begin(), x.ids.end(), owed);
    }
    bool owedName(const Honest& h, int32_t id) const {
        return (h.owedAgain.count(id) && !localOf(h, id)) || inheritedUnknown(h, id);
    }
    bool namesOnlyOwed(const Honest& h, const Sent& x) const { return namesOwed(h, x, true); }
    // A word passed here as moot is not gone: it waits on in the lane this
    // player sorted it into as it came (of shared objects, behind a word held
    // for its sender's ping), when what passed it was of the other lane. The
    // inbox bound counts what it names until a word of the same is handled or
    // the inbox is empty, as it counts a stale word's.
    static void mayStillHold(Honest& h, const Sent& x) {
        if (x.type == server::PeerMsg::SHARED_VAL) h.staleValued.insert({x.b, x.object});
        if (x.type == server::PeerMsg::ENTITY_STATE) h.staleNamed.insert(x.ids.begin(), x.ids.end());
    }
    // The lanes of the word that name an owed object: of a state, each
    // lane with one; of anything else, its lane.
    uint8_t owedLanes(const Honest& h, Sent& x) const {
        if (x.type != server::PeerMsg::ENTITY_STATE) return x.lanes;
        uint8_t lanes = 0;
        for (int32_t id : x.ids)
            if (owedName(h, id)) {
                lanes |= laneOf(h, id);
                x.guessedIds.push_back(id);
            }
        return lanes;
    }
    // The honest peer this player takes for the host, over a taken link and
    // not counted silent: the top rank of the budget.
    Honest* topHost() {
        auto host = links ? links->hostController : nullptr;
        if (!host || host->get_isHost() || !host->believedHost || host->believedHostSilent()) return nullptr;
        auto it = honestById.find(*host->believedHost);
        if (it == honestById.end() || it->second->left || !links->linkedPeer(it->first)) return nullptr;
        return it->second;
    }

    // The honest peer reads one message this player sent it.
    void readOne(Honest& h) {
        if (h.fromMe.empty() || h.quietUntil) return;
        // A hung page reads nothing: what comes to it is lost.
        if (h.silent) {
            h.fromMe.pop_front();
            return;
        }
        auto text = util::urlDecode(h.fromMe.front().text);
        const int sentInVisit = h.fromMe.front().sent.a;
        h.fromMe.pop_front();
        auto bytes = server::wire::decodeText(text);
        if (!bytes) return;
        std::string error;
        auto msg = server::wire::readEnvelope(reader(), std::move(*bytes), &error);
        if (!msg) return;
        if (msg->msgType == server::PeerMsg::HOST_ELECT) {
            sendPlain(h, server::PeerMsg::ELECT_OK);
            if (h.hostFrom) h.hostFrom = now();
            return;
        }
        // This player hosts, and sorts below it: a rival meets it.
        if (msg->msgType == server::PeerMsg::HOST_PING) {
            if (h.rival && me < h.id) loseMeeting(h);
            return;
        }
        // A spawn of one of this player's run-time player objects: made
        // there, once. Like a real peer's, one that does not count this
        // player in its level yet takes the spawn for its announcement.
        if (msg->msgType == server::PeerMsg::SPAWN && !h.awayUntil) {
            auto made = server::wire::readPayload<server::PeerMsgSpawn>(reader(), *msg, &error);
            if (!made || made->entityId >= 0 || !made->pawn) return;
            if (!h.countsMe) countMe(h);
            seenOfMine(h, made->entityId, sentInVisit);
            return;
        }
        if (msg->msgType != server::PeerMsg::EVENT || h.awayUntil) return;
        auto ev = server::wire::readPayload<server::PeerMsgEvent>(reader(), *msg, &error);
        if (!ev) return;
        if (ev->event == server::PeerMsgEvent::DESPAWN) h.ofMine.erase(ev->value);
        if (ev->event == server::PeerMsgEvent::IN_LVL && !h.countsMe) {
            countMe(h);
        } else if (ev->event == server::PeerMsgEvent::LEAVE_LVL) {
            h.countsMe = false;
            h.stale = false;
            h.ofMine.clear();
        } else if (ev->event == server::PeerMsgEvent::ASK_AGAIN && h.countsMe) {
            // Asked again, it releases nothing: its full state once more, then
            // the word that ends it. This player asks a peer once a second at
            // most, within the interval of full states a peer keeps.
            sendFullState(h, true);
            sendEvent(h, server::PeerMsgEvent::ANSWER_END, LEVEL_ID);
        }
    }
    // It counts this player in its level once and sends its full state: its
    // spawns, the shared value of every object, and every object in its next
    // state.
    void countMe(Honest& h) {
        {
            h.countsMe = true;
            h.stale = false;
            // A host seen late has its game despawn one of the level's crates
            // as this player joins: before its full state, and maybe before
            // this player has had its ping.
            if (cfg.hostSeenLate && h.host && !h.rival) despawnPlaced(h);
            if (h.host && !h.rival) h.fullStateAt = now();
            h.keys.clear();
            sendFullState(h, false);
            // One that finds no host claims the level once its full state is
            // out. Its player has stepped away: its objects come to rest first.
            if (h.claimsLater && !h.stalled) {
                h.claimAt = now();
                h.away = true;
            }
            // Now and then it goes to a level of its own while this player's level loads.
            if (cfg.honestLevelChanges && loadAt > 0 && !h.host && rnd.oneIn(2)) h.changeAt = now() + rnd.between(50, 500);
        }
    }
    // This player's spawn of its run-time object came: the object was made
    // in the visit it was sent in, never in one this player had left.
    void seenOfMine(Honest& h, int32_t id, int sentInVisit) {
        auto made = madeInVisit.find(id);
        if (made != madeInVisit.end() && made->second < sentInVisit)
            fail(Rule::OwnObjectsOnce, "honest " + h.id,
                 "sent this player's object " + std::to_string(id) + " of a visit of the level it left (visit " +
                     std::to_string(made->second) + ", sent in visit " + std::to_string(sentInVisit) + ")");
        h.ofMine.insert(id);
    }
    // Its full state: the level's crates its game despawned (they are still
    // in a joiner's level), its spawns, the shared value of every object, and
    // every object in its next state. Its particles in flight, while it
    // hosts, are named too when it is asked again: what the answer does not
    // name is despawned. (A joiner's full state leaves them out here: they
    // go within a second.)
    void sendFullState(Honest& h, bool particles) {
        if (h.host)
            for (const auto& [id, by] : placedGone)
                if (by == h.id) {
                    auto sent = sentOf(server::PeerMsg::EVENT, server::PeerMsgEvent::DESPAWN, id, id);
                    sent.again = true;
                    honestSends(h, event(server::PeerMsgEvent::DESPAWN, id), sent);
                }
        // The names it gave crates it took over under others, where no
        // object of its own has them now, while their loser is in the level:
        // a peer that followed the loser may hold the loser's crate under one.
        if (h.host) {
            const auto own = objectsOf(h);
            for (const auto& [id, loser] : h.retired)
                if (std::find(own.begin(), own.end(), id) == own.end()) sendEvent(h, server::PeerMsgEvent::DESPAWN, id);
        }
        for (int32_t id : h.pawns) sendSpawn(h, id, false);
        for (int32_t id : h.attachments) sendAttachment(h, id);
        if (h.host) {
            for (int32_t id : h.crates) sendSpawn(h, id, true);
            if (particles)
                for (const auto& particle : h.particles) sendSpawn(h, particle.first, true);
        }
        h.values.clear();
        h.valuesWaived.clear();
        for (int32_t id : objectsOf(h))
            if (h.host || !isShared(h, id)) {
                sendValue(h, id);
                h.dirty.insert(id);
            }
        h.reliableNext = true;
    }
    // The peer despawns one of its objects: nothing of it is its any more.
    static void forgetOwn(Honest& h, int32_t id) {
        h.despawned.insert(id);
        h.values.erase(id);
        h.pos.erase(id);
        h.posY.erase(id);
        h.moving.erase(id);
        h.dirty.erase(id);
        h.resting.erase(id);
    }
    // A crate made here from the believed host's spawn and not despawned by it.
    bool madeHereAsHost(int32_t id) const {
        return std::any_of(honest.begin(), honest.end(),
                           [&](const Honest& p) { return p.madeAsHost.count(id) && !p.despawned.count(id); });
    }
    // The crates of a host whose duty this player took, or of a loser the
    // model does not hand on: not checked. (Those of a host that left are:
    // its leave took them everywhere, and a loser that handed it its own
    // tells their despawns.)
    std::set<int32_t> takenWithTheDuty;
    // The names that went with a silent host's duty to a peer, by that peer:
    // each is where the model has it, at the successor or the host before.
    std::set<std::pair<std::string, int32_t>> dutyJudged;
    // Those that went with a silent host's duty to this player, each with
    // the host it had them under; forgotten as it steps down.
    std::vector<std::pair<int32_t, std::string>> dutyToMe;
    // The hosts whose objects went with the duty to this player.
    std::set<std::string> dutyFromHere;
    // Another object of this player's has the name: a shared object of the
    // host before keeps it as this player takes the duty.
    bool nameHeldHere(int32_t id) const {
        auto registry = util::NetworkRegistry::get_instance();
        return registry->entities.count(id) > 0 ||
               std::any_of(registry->pawnEntities.begin(), registry->pawnEntities.end(),
                           [&](const auto& p) { return p && !p->peerId && p->get_id() == id; });
    }
    bool claimedByRival(int32_t id) const {
        return std::any_of(honest.begin(), honest.end(), [&](const Honest& p) { return p.claimed.count(id) > 0; });
    }
    static bool isCrate(const Honest& h, int32_t id) {
        return std::find(h.crates.begin(), h.crates.end(), id) != h.crates.end();
    }

    // Its own doings on a frame: its objects move, its state names what
    // moved, pings, announcements, every value again, pointer moves, the link.
    void honestTick(Honest& h) {
        int64_t t = now();
        if (!h.joined && t >= h.joinAt) join(h);
        if (!h.joined || h.left) return;
        if (h.listAt && t >= *h.listAt) {
            h.listAt.reset();
            signal({{"type", "join"}, {"from", h.id}});
        }
        if (h.leaveAt && t >= *h.leaveAt && !quiet) {
            if (h.fallsSilent)
                fallSilent(h);
            else {
                leave(h);
                return;
            }
        }
        if (h.attemptAt && t >= *h.attemptAt) openLink(h);
        if (!h.pageOpen) {
            // Its cycles run on without the link: the first ping over it comes at their phase.
            while (h.nextPing <= t) h.nextPing += 2000;
            return;
        }
        if (h.reportAt && t >= *h.reportAt) {
            h.reportAt.reset();
            h.reported = true;
            report(h.id);
        }
        // A player changes level as its game decides, whether its link is
        // taken here or not: at the limits, now and then while it is not, its
        // game makes an object of its own and the player goes to a level of
        // its own a moment later, so that what it sent of its visit waits
        // here with its leave.
        if (cfg.lateReports && cfg.honestLevelChanges && !h.untakenChosen && !h.host && !h.hostFrom && !h.awayUntil &&
            !h.changeAt && !h.silent && links && !links->linkedPeer(h.id)) {
            h.untakenChosen = true;
            if (rnd.oneIn(2)) {
                h.goesUntaken = true;
                if (h.pawns.size() + h.attachments.size() < 5) {
                    int32_t id = newObject(h);
                    h.pawns.push_back(id);
                    sendSpawn(h, id, false);
                    if (h.countsMe) sendValue(h, id);
                }
                h.changeAt = t + rnd.between(200, 2000);
            }
        }
        if (h.silent) return;
        if (!h.owedDespawns.empty() && !(h.quietUntil && t < *h.quietUntil))
            for (int32_t id : std::exchange(h.owedDespawns, {})) {
                h.despawned.insert(id);
                sendEvent(h, server::PeerMsgEvent::DESPAWN, id);
            }
        if (h.hostFrom && t >= *h.hostFrom) {
            h.hostFrom.reset();
            h.host = true;
            endNaming(h);
            takeDuty(h);
            h.nextPing = t + rnd.between(0, 1999);
            // Its first state names every shared object, at rest or not.
            h.reliableNext = true;
            for (int32_t id : objectsOf(h))
                if (isShared(h, id)) h.dirty.insert(id);
            for (int32_t id : h.toTellAsHost) sendSpawn(h, id, true);
            h.toTellAsHost.clear();
            // A host that takes over makes a shared object of its own before its first ping.
            if (cfg.loserTakesOver && h.countsMe) {
                int32_t id = newObject(h);
                h.crates.push_back(id);
                sendSpawn(h, id, true);
                sendValue(h, id);
            }
        }
        if (h.rival && h.meetAt && t >= *h.meetAt) loseMeeting(h);
        if (h.quietUntil) {
            if (t < *h.quietUntil) return;
            h.quietUntil.reset();
        }
        if (h.changeAt && t >= *h.changeAt && !quiet) {
            h.changeAt.reset();
            const bool untaken = std::exchange(h.goesUntaken, false);
            if ((h.countsMe || untaken) && !h.host && !h.hostFrom && !h.awayUntil) changeLevel(h);
        }
        if (h.awayUntil) {
            if (t < *h.awayUntil) return;
            // Its own load over, it is in the level again.
            h.awayUntil.reset();
            sendEvent(h, server::PeerMsgEvent::IN_LVL, LEVEL_ID);
            h.nextAnnounce = t + 4000;
        }
        // A player walks now and then; in the quiet spell everything comes to rest.
        if (h.countsMe && !quiet && !h.away && rnd.oneIn(4)) {
            uint32_t n = static_cast<uint32_t>(h.pawns.size()) + 1;
            uint32_t i = rnd.below(n);
            int32_t id = i == 0 ? PLACED_PAWN : h.pawns[i - 1];
            int frames = 2 + static_cast<int>(rnd.below(5));
            h.moving[id] = std::max(h.moving[id], frames);
            // Its attachments move with it, and its states name them.
            if (id == PLACED_PAWN)
                for (int32_t a : h.attachments) h.moving[a] = std::max(h.moving[a], frames);
        }
        for (int32_t id : h.resting) h.dirty.insert(id);
        h.resting.clear();
        nameSlices(h, t);
        for (auto it = h.moving.begin(); it != h.moving.end();) {
            h.pos[it->first] = 100 + static_cast<int32_t>((static_cast<uint32_t>(h.frame) * 7u +
                                                           static_cast<uint32_t>(it->first) * 13u) % 500u);
            // Another walk in y, so that a y taken from x stands apart.
            h.posY[it->first] = 40 + static_cast<int32_t>((static_cast<uint32_t>(h.frame) * 11u +
                                                           static_cast<uint32_t>(it->first) * 5u) % 300u);
            h.dirty.insert(it->first);
            if (--it->second > 0) {
                ++it;
            } else {
                h.resting.insert(it->first);
                it = h.moving.erase(it);
            }
        }
        if (!h.dirty.empty()) {
            std::vector<int32_t> ids(h.dirty.begin(), h.dirty.end());
            h.dirty.clear();
            sendState(h, ids);
        }
        if (h.emitter) emit(h, t);
        if (h.claimAt && h.rival && h.moving.empty()) {
            h.claimAt.reset();
            h.stalled = true;
            // It takes the duty: its level's spawner makes a crate, and it
            // pings 2 s on. Its page stalls for longer than a host's wait:
            // what it claimed gives way when the host it meets shows itself
            // here, or when the wait is over.
            int32_t id = newObject(h);
            h.crates.push_back(id);
            sendSpawn(h, id, true);
            sendValue(h, id);
            h.nextPing = t + 2000;
            h.quietUntil = t + rnd.between(13000, 16000);
            return;
        }
        if (h.host && t >= h.nextPing) {
            sendPlain(h, server::PeerMsg::HOST_PING);
            h.lastPingAt = t;
            while (h.nextPing <= t) h.nextPing += 2000;
        }
        if (t >= h.nextAnnounce) {
            sendEvent(h, server::PeerMsgEvent::IN_LVL, LEVEL_ID);
            h.nextAnnounce = t + 4000;
        }
        if (t >= h.nextSync) {
            // Every value of its own again (the host's: of every object).
            if (h.countsMe)
                for (int32_t id : objectsOf(h))
                    if (h.values.count(id)) sendValue(h, id);
            startNaming(h);
            while (h.nextSync <= t) h.nextSync += 4000;
        }
        if (h.countsMe && !h.away && t >= h.nextMouse) {
            sendMouse(h);
            h.nextMouse = t + rnd.between(50, 600);
        }
    }

    // What it drives and names again on its cycle: its player objects and,
    // while it hosts, every shared object it has, its particles in flight too.
    std::vector<int32_t> drivenBy(const Honest& h) const {
        auto ids = objectsOf(h);
        if (h.host && !h.rival)
            for (const auto& particle : h.particles) ids.push_back(particle.first);
        return ids;
    }
    // A round starts on the cycle unless the last one still runs, as the
    // real one does: then that one goes on.
    void startNaming(Honest& h) {
        if (!cfg.namesAgain || !h.namingDue.empty()) return;
        for (int32_t id : drivenBy(h)) h.namingDue.push_back(id);
        h.namingSlice = (h.namingDue.size() + server::NamingRound::STATES_PER_ROUND - 1) / server::NamingRound::STATES_PER_ROUND;
    }
    // A new host or peer state starts with no round of its own.
    static void endNaming(Honest& h) {
        h.namingDue.clear();
        h.namingSlice = 0;
    }
    // Of the round, the slices of the states its frames sent in this tick's
    // time (one every 50 ms; a page that hung sent none), each name still
    // its own going into its next state.
    void nameSlices(Honest& h, int64_t t) {
        const int64_t from = std::max(h.namingAt, tickFrom);
        const int64_t states = std::max<int64_t>(0, t - from) / STATE_MS;
        h.namingAt = from + states * STATE_MS;
        int64_t n = states * static_cast<int64_t>(h.namingSlice);
        if (n == 0 || h.namingDue.empty()) return;
        const auto driven = drivenBy(h);
        const std::unordered_set<int32_t> drives(driven.begin(), driven.end());
        for (; n > 0 && !h.namingDue.empty(); --n) {
            const int32_t id = h.namingDue.front();
            h.namingDue.pop_front();
            if (drives.count(id) && namesSomething(h, id)) h.dirty.insert(id);
        }
    }
    // The real round names, too, what names nothing here as it comes (a
    // crate whose spawn this player never had, or lost with its level), and
    // this player passes such an entry over; the model leaves those out, so
    // that the lanes it judges a state by are those of what the state names.
    bool namesSomething(const Honest& h, int32_t id) const {
        if (id == PLACED_PAWN) return true;
        if (isPlacedCrate(id)) return entityOf(id) != nullptr;
        if (localOf(h, id) || spawnWaits(h.id, id)) return true;
        return std::any_of(h.toMe.begin(), h.toMe.end(),
                           [&](const Honest::Wire& w) { return w.sent.type == server::PeerMsg::SPAWN && w.sent.object == id; });
    }

    // One doing of its own, sent to every open link: a spawn (with the new
    // object's value behind it) or a despawn, a changed value, a click on
    // one of its player objects, a key, a push that sets a few of its
    // objects moving for a few frames, now and then a level of its own.
    void honestActs(Honest& h) {
        if (!h.joined || h.left || h.awayUntil || h.quietUntil || h.away || h.silent) return;
        uint32_t what = rnd.below(10);
        if (what < 3 || !h.countsMe) {
            // Now and then the host's game despawns one of the level's crates.
            if (h.host && !h.rival && h.countsMe && rnd.oneIn(6) && despawnPlaced(h)) return;
            bool crate = h.host && rnd.oneIn(2) && (h.countsMe || !h.cratesAfterJoin);
            // An attachment on its placed player object, whose copy is here once it counts this player.
            bool attached = !crate && h.countsMe && rnd.oneIn(3);
            auto& list = crate ? h.crates : attached ? h.attachments : h.pawns;
            size_t own = h.pawns.size() + h.attachments.size();
            bool room = h.crates.size() + own < mostObjects(h) && (crate || own < 5);
            if (room && (list.empty() || rnd.oneIn(2))) {
                int32_t id = newObject(h);
                list.push_back(id);
                if (attached)
                    sendAttachment(h, id);
                else
                    sendSpawn(h, id, crate);
                if (h.countsMe) sendValue(h, id);
            } else if (!list.empty() && !(h.host && cfg.hostKeeps)) {
                size_t i = rnd.below(static_cast<uint32_t>(list.size()));
                int32_t id = list[i];
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                forgetOwn(h, id);
                // Its player object gone, this player forgets its keys.
                if (!crate) h.keys.clear();
                // A despawn as the level sends one for what its owner takes
                // out, a dropped attachment too (the attachment node's "off"
                // takes the crate out of the level): one reliable word to
                // every peer, at once, after all it sent before.
                sendEvent(h, server::PeerMsgEvent::DESPAWN, id);
            }
        } else if (what < 5) {
            auto ids = objectsOf(h);
            int32_t id = ids[rnd.below(static_cast<uint32_t>(ids.size()))];
            if (h.host || !isShared(h, id)) sendValue(h, id);
        } else if (what < 7) {
            // A click on the placed player object's copy or one it spawned.
            uint32_t n = static_cast<uint32_t>(h.pawns.size()) + 1;
            uint32_t i = rnd.below(n);
            sendClick(h, i == 0 ? PLACED_PAWN : h.pawns[i - 1], static_cast<int32_t>(rnd.below(2)));
        } else if (what == 7) {
            int32_t code = KEYS[rnd.below(4)];
            sendKey(h, code, !h.keys[code]);
        } else if (what == 9 && cfg.honestLevelChanges && !h.host && !h.hostFrom && h.countsMe && rnd.oneIn(2)) {
            changeLevel(h);
        } else {
            // A body moves for a few frames and comes to rest.
            auto ids = objectsOf(h);
            for (int n = 1 + static_cast<int>(rnd.below(8)); n > 0; --n) {
                int32_t id = ids[rnd.below(static_cast<uint32_t>(ids.size()))];
                if (h.host || !isShared(h, id)) h.moving[id] = std::max(h.moving[id], 2 + static_cast<int>(rnd.below(5)));
            }
        }
    }

    // The host's game despawns one of the level's crates (by its placed id),
    // as long as half of them stand.
    bool despawnPlaced(Honest& h) {
        std::vector<int32_t> standing;
        for (size_t i = 0; i < cfg.placedCrates; ++i)
            if (!placedGone.count(PLACED_CRATE + static_cast<int32_t>(i))) standing.push_back(PLACED_CRATE + static_cast<int32_t>(i));
        if (standing.size() * 2 <= cfg.placedCrates) return false;
        int32_t id = standing[rnd.below(static_cast<uint32_t>(standing.size()))];
        placedGone[id] = h.id;
        forgetOwn(h, id);
        sendEvent(h, server::PeerMsgEvent::DESPAWN, id);
        return true;
    }

    // A networked particle emitter: about 15 particles a second, each a
    // spawn and, a moment later, its despawn. In the quiet spell the last go.
    void emit(Honest& h, int64_t t) {
        while (!h.particles.empty() && (quiet || !h.host || h.particles.front().second <= t)) {
            int32_t id = h.particles.front().first;
            h.particles.pop_front();
            h.despawned.insert(id);
            sendEvent(h, server::PeerMsgEvent::DESPAWN, id);
        }
        // A pause of its page makes no burst after it.
        h.nextParticle = std::max(h.nextParticle, t - 1000);
        for (; h.nextParticle <= t; h.nextParticle += PARTICLE_MS) {
            if (quiet || !h.host || h.rival) continue;
            int32_t id = h.nextParticleId--;
            h.particles.push_back({id, t + rnd.between(200, 1200)});
            sendSpawn(h, id, true);
            ++sentCount.particles;
        }
    }

    // --- the attacker ---
    // Ids are the sender's to choose: a third sort below every honest one,
    // a third between the two lowest, a third above them all.
    static const char* attackerPrefix(size_t i) {
        static const char* const sides[] = {"u!", "u0a~", "u~"};
        return sides[i % 3];
    }
    std::string invented(char kind, size_t i) const {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s%c%05zu", attackerPrefix(i), kind, i);
        return buf;
    }
    size_t floodSize() {
        if (cfg.fullFloods && rnd.oneIn(4)) return std::max<size_t>(1, cfg.scale);
        return 1 + rnd.below(static_cast<uint32_t>(std::max<size_t>(1, cfg.scale)));
    }

    void hostileActs() {
        auto kind = rnd.below(13);
        lastKind = static_cast<int>(kind);
        switch (kind) {
            case 0: {  // joins sent again: the same invented ids
                for (size_t i = 0, n = floodSize(); i < n; ++i) signal({{"type", "join"}, {"from", invented('j', i)}});
                break;
            }
            case 1: {  // one list of many
                auto list = nlohmann::json::array();
                for (size_t i = 0, n = floodSize(); i < n; ++i) list.push_back({{"uuid", invented('j', rnd.below(static_cast<uint32_t>(cfg.scale)))}});
                signal({{"type", "peers"}, {"peers", list}});
                break;
            }
            case 2: {  // a leave naming anyone, honest peers too
                std::string id;
                if (!honest.empty() && rnd.oneIn(2))
                    id = honest[rnd.below(static_cast<uint32_t>(honest.size()))].id;
                else
                    id = invented('j', rnd.below(static_cast<uint32_t>(cfg.scale)));
                signal({{"type", "leave"}, {"from", id}});
                break;
            }
            case 3: {  // links the attacker answers for, never listed
                for (size_t i = 0, n = floodSize(); i < n; ++i) {
                    auto id = invented('l', rnd.below(static_cast<uint32_t>(cfg.scale)));
                    if (hostileLinks.insert(id).second) report(id);
                }
                break;
            }
            case 4: {  // one of them closes, or closes and opens again
                if (hostileLinks.empty()) break;
                auto it = hostileLinks.begin();
                std::advance(it, rnd.below(static_cast<uint32_t>(hostileLinks.size())));
                auto id = *it;
                closed(id);
                if (rnd.oneIn(2))
                    report(id);
                else
                    hostileLinks.erase(it);
                break;
            }
            case 5: {  // full parties: listed and linked
                if (fullIds.empty()) break;
                size_t n = cfg.fullFloods ? 1 + rnd.below(static_cast<uint32_t>(fullIds.size())) : 1;
                for (size_t i = 0; i < n; ++i) {
                    auto id = fullIds[rnd.below(static_cast<uint32_t>(fullIds.size()))];
                    bool first = rnd.oneIn(2);  // the link report before the listing, or after
                    if (first && hostileLinks.insert(id).second) report(id);
                    signal({{"type", "join"}, {"from", id}});
                    if (!first && hostileLinks.insert(id).second) report(id);
                    deliverText(id, event(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
                }
                break;
            }
            case 6:
            case 7: {  // spawns for any id, player objects and shared
                // At full floods several senders at once, each crates past what
                // it may have waiting; player objects are made at once, so they
                // come a few at a time: the crates that wait fill the budgets, not the level.
                for (size_t k = 0, senders = cfg.fullFloods ? 1 + rnd.below(3) : 1; k < senders; ++k) {
                    auto id = cfg.fullFloods ? takenParty() : hostileSender();
                    if (id.empty()) break;
                    bool pawn = cfg.fullFloods ? rnd.oneIn(4) : rnd.oneIn(2);
                    size_t n = floodSize();
                    if (cfg.fullFloods)
                        n = pawn ? std::min<size_t>(n, 40)
                             // Now and then past what one sender's inbox holds.
                             : rnd.oneIn(6) ? server::PeerTables::MAX_INBOX / 300 + rnd.below(100)
                                            : server::MultiplayerController::MAX_PEER_OBJECTS + rnd.below(100);
                    for (size_t i = 0; i < n; ++i)
                        deliverText(id, spawn(pawn ? HERO : CRATE, -static_cast<int32_t>(rnd.below(3000)) - 1, pawn));
                }
                break;
            }
            case 8: {  // despawns for any id
                auto id = hostileSender();
                if (id.empty()) break;
                for (size_t i = 0, n = 1 + rnd.below(20); i < n; ++i)
                    deliverText(id, event(server::PeerMsgEvent::DESPAWN, -static_cast<int32_t>(rnd.below(3000)) - 1));
                break;
            }
            case 9: {  // joins and leaves of the level
                auto id = hostileSender();
                if (id.empty()) break;
                deliverText(id, event(rnd.oneIn(2) ? server::PeerMsgEvent::IN_LVL : server::PeerMsgEvent::LEAVE_LVL, LEVEL_ID));
                break;
            }
            case 10: {  // long envelopes over links not reported yet: the held text
                auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, LEVEL_ID);
                msg->data = serial::Bytes(2900, 1);
                auto text = util::base64Encode(writer().serialize(msg));
                // One each from many ids, or several each from fewer.
                size_t n = floodSize();
                size_t each = rnd.oneIn(2) ? 1 : 1 + rnd.below(8);
                // A step takes at most a few MB of them: more fill the budget over a few steps.
                each = std::min(each, std::max<size_t>(1, MOST_LONG_TEXTS / n));
                for (size_t i = 0; i < n; ++i) {
                    auto id = invented('j', i);
                    signal({{"type", "join"}, {"from", id}});
                    for (size_t k = 0; k < each; ++k) deliverText(id, text);
                }
                break;
            }
            case 12: {  // long envelopes from one id, past what one sender may have held
                auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, LEVEL_ID);
                msg->data = serial::Bytes(2900, 2);
                auto text = util::base64Encode(writer().serialize(msg));
                std::string id = rnd.oneIn(2) ? hostileSender() : "";
                if (id.empty()) {
                    id = invented('j', rnd.below(static_cast<uint32_t>(std::max<size_t>(1, cfg.scale))));
                    signal({{"type", "join"}, {"from", id}});
                }
                for (size_t i = 0, n = 1 + floodSize() / 2; i < n; ++i) deliverText(id, text);
                break;
            }
            default: {  // states for any id, and text that is no envelope
                auto id = hostileSender();
                if (id.empty()) break;
                deliverText(id, state(static_cast<int32_t>(rnd.below(1000)), {-static_cast<int32_t>(rnd.below(3000)) - 1, PLACED_PAWN}));
                deliverText(id, "not base64 at all");
                break;
            }
        }
    }

    // At each fifth of the schedule one of the limits at once: the list, the
    // game, the budget of what waits.
    bool fill(int64_t fifth, bool now) {
        if (!now || fifth < 1 || fifth > 3) return false;
        actor = "hostile";
        hostileStep = true;
        lastKind = 100 + static_cast<int>(fifth);
        if (fifth == 1) {
            for (size_t i = 0; i < server::PeerController::MAX_SIGNAL_PEERS; ++i)
                signal({{"type", "join"}, {"from", invented('j', i)}});
        } else if (fifth == 2) {
            for (const auto& id : fullIds) {
                if (hostileLinks.insert(id).second) report(id);
                signal({{"type", "join"}, {"from", id}});
            }
            // Every link of the attacker that is taken joins the level: it fills what places are left.
            for (const auto& id : hostileLinks)
                if (links->linkedPeer(id)) deliverText(id, event(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
        } else {
            // Long envelopes from ids without a link, more than all may hold.
            auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, LEVEL_ID);
            msg->data = serial::Bytes(2900, 3);
            auto text = util::base64Encode(writer().serialize(msg));
            const size_t senders = 1000, each = server::PeerTables::MAX_INBOX_ALL / 2900 / senders + 2;
            size_t before = server::PeerTables::get().inboxBytes();
            // Where the host's full state waits, its links fill the budget
            // instead (holdBeside, floodTaken): what ids without a link keep
            // below their floor would leave room that no share fills.
            for (size_t i = 0; i < senders && !cfg.hostFirst; ++i) {
                auto id = invented('b', i);
                signal({{"type", "join"}, {"from", id}});
                for (size_t k = 0; k < each; ++k) deliverText(id, text);
            }
            size_t after = server::PeerTables::get().inboxBytes();
            // It offered more than the budget, which is as full as its largest message allows.
            reach.pastFull = reach.pastFull || (after + 2 * text.size() >= server::PeerTables::MAX_INBOX_ALL &&
                                                after < before + senders * each * 2900);
            holdBeside();
            // An honest peer holding near a share, or a claim above its
            // part, is no case of the flood: it comes once none does.
            floodDue = !floodTaken();
            squeezeDue = cfg.hostFirst && !floodDue;
        }
        readPage();
        return true;
    }

    // What an id without a link keeps before any sender above its share
    // gives way: its part of what all of them keep, `fewer` of them not counted.
    size_t claimPart(size_t fewer = 0) const {
        const auto& t = server::PeerTables::get();
        size_t claims = 0;
        for (const auto& [id, box] : t.inboxes)
            if (box.charges.total() && !links->linkedPeer(id) && !t.waitingLinks.count(id)) ++claims;
        return server::PeerTables::MAX_INBOX_ALL / server::PeerTables::CLAIMS_PART /
               std::max<size_t>(1, claims > fewer ? claims - fewer : 1);
    }

    // The attacker's taken links that flood: its full parties', and where
    // the host's full state waits, every one of them (in the level, as the
    // game filled).
    std::vector<std::string> takenFlooders() const {
        std::vector<std::string> flooders;
        for (const auto& id : cfg.hostFirst ? std::vector<std::string>(hostileLinks.begin(), hostileLinks.end()) : fullIds)
            if (links->linkedPeer(id)) flooders.push_back(id);
        return flooders;
    }

    // While the host this player takes for the host has its full state
    // waiting, the attacker's links that wait (unlisted) each send a little
    // first, within its share: the flooders in the level then fill what is
    // left with less each than the host holds, though far above their
    // shares, and only the host's rank keeps its words.
    void holdBeside() {
        auto* host = cfg.hostFirst ? topHost() : nullptr;
        auto& t = server::PeerTables::get();
        auto box = host ? t.inboxes.find(host->id) : t.inboxes.end();
        if (box == t.inboxes.end()) return;
        const size_t held = box->second.charges.total();
        // A quarter of the host's each, the flooders together.
        const size_t theirs = takenFlooders().size() * held / 4;
        if (theirs + held >= server::PeerTables::MAX_INBOX_ALL) return;
        // Each about what its share will be once many more fill (squeeze):
        // most of what they hold then is here already.
        constexpr size_t EACH = 8, BYTES = 2900;
        const size_t senders = std::min<size_t>(860, (server::PeerTables::MAX_INBOX_ALL - theirs - held) / (EACH * BYTES));
        auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, LEVEL_ID);
        msg->data = serial::Bytes(BYTES, 4);
        auto text = util::base64Encode(writer().serialize(msg));
        for (size_t i = 0; i < senders; ++i) {
            auto id = invented('w', i);
            if (hostileLinks.insert(id).second) report(id);
            for (size_t k = 0; k < EACH; ++k) deliverText(id, text);
        }
    }

    // Each taken link of the attacker sends shared spawns, which wait for a
    // host it never shows it is, and behind them values of those crates up to
    // what one sender may have waiting: the budget fills with taken links far
    // above their fair share, while honest peers with a link hold a little
    // (one holding near a share, or holding without a link, is no case of
    // it: not now), but for the host this player takes for the host, which
    // may hold its full state. Then it despawns them, and what waited of
    // them goes.
    bool floodTaken() {
        auto& t = server::PeerTables::get();
        const auto flooders = takenFlooders();
        if (flooders.empty()) return true;
        size_t senders = 0;
        for (const auto& [id, box] : t.inboxes)
            if (box.charges.total() && (links->linkedPeer(id) || t.waitingLinks.count(id)) &&
                std::find(flooders.begin(), flooders.end(), id) == flooders.end())
                ++senders;
        const size_t share = server::PeerTables::MAX_INBOX_ALL / (senders + flooders.size());
        // What an id without a link holds above a small floor is a claim's,
        // and gives way first whoever holds it: no honest peer's then.
        const Honest* top = topHost();
        for (const auto& h : honest)
            if (auto box = t.inboxes.find(h.id); box != t.inboxes.end() && box->second.charges.total() && &h != top &&
                                                 (box->second.charges.total() * 2 > share ||
                                                  (!(links->linkedPeer(h.id) || t.waitingLinks.count(h.id)) &&
                                                   box->second.charges.total() > claimPart())))
                return false;
        auto heldBy = [&](const std::string& id) {
            auto box = t.inboxes.find(id);
            return box == t.inboxes.end() ? size_t{0} : box->second.charges.total();
        };
        // Where many flood, fewer crates each.
        const size_t crateCount = cfg.hostFirst ? 50 : 200;
        for (size_t f = 0; f < flooders.size(); ++f) {
            const int32_t first = -100000 - static_cast<int32_t>(f * crateCount);
            for (size_t i = 0; i < crateCount; ++i) deliverText(flooders[f], spawn(CRATE, first - static_cast<int32_t>(i), false));
        }
        // A value each in turn, so that they grow alike, each until it is
        // refused (no room left to it) or holds what one sender may.
        std::vector<int32_t> sent(flooders.size(), 0);
        bool refused = false;
        for (size_t left = flooders.size(); left > 0;)
            for (size_t f = 0; f < flooders.size(); ++f) {
                if (sent[f] < 0) continue;
                const auto& id = flooders[f];
                const size_t had = heldBy(id);
                const int32_t k = sent[f]++;
                if (had + 1024 <= server::PeerTables::MAX_INBOX) {
                    auto crate = -100000 - static_cast<int32_t>(f * crateCount) - k % static_cast<int32_t>(crateCount);
                    // Long: bytes past the value ride along, and wait with it.
                    auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::SHARED_VAL, LEVEL_ID);
                    msg->data = writer().serialize(
                        std::make_shared<server::PeerMsgSharedVal>(crate, k / static_cast<int32_t>(crateCount), k));
                    msg->data->resize(msg->data->size() + 2900, 0);
                    deliverText(id, util::base64Encode(writer().serialize(msg)));
                    if (heldBy(id) > had) continue;
                }
                // Refused below what one sender may hold: the budget is past full.
                refused = refused || had + 1024 <= server::PeerTables::MAX_INBOX;
                sent[f] = -1;
                --left;
            }
        reach.pastFull = reach.pastFull || (refused && t.inboxBytes() + 2 * 4096 >= server::PeerTables::MAX_INBOX_ALL);
        // The host held more than any of them, each above its share.
        if (top && heldBy(top->id)) {
            size_t most = 0;
            for (const auto& id : flooders) most = std::max(most, heldBy(id));
            reach.hostAboveFlooders = reach.hostAboveFlooders ||
                                      (heldBy(top->id) > most && most > server::PeerTables::MAX_INBOX_ALL / t.inboxes.size());
        }
        for (size_t f = 0; f < flooders.size(); ++f) {
            const int32_t first = -100000 - static_cast<int32_t>(f * crateCount);
            for (size_t i = 0; i < crateCount; ++i)
                deliverText(flooders[f], event(server::PeerMsgEvent::DESPAWN, first - static_cast<int32_t>(i)));
        }
        return true;
    }

    // Once the host this player takes for the host has a ping on its way,
    // every link of the attacker that waits fills to its share of what the
    // host leaves (long words, then one sized to what is left of it), but
    // for those whose held words would run out meanwhile (given up) and a
    // few that hold little: the host, the one sender above its share,
    // gives way to none of them (it gives way last). Its words on the wire
    // come in meanwhile, up to its ping, each as those few top the budget up
    // to less than an empty word: the ping gets in however full the budget,
    // and the host keeps every word it held. Then
    // these links of the attacker close. Not while another honest sender
    // holds above a share, or without a link above a claim's part: no case
    // of it.
    bool squeeze() {
        auto* host = topHost();
        auto pingOnTheWire = [&] {
            return std::any_of(host->toMe.begin(), host->toMe.end(),
                               [](const Honest::Wire& w) { return w.sent.type == server::PeerMsg::HOST_PING; });
        };
        // Its ping due within a step, and not yet on the way: what it spawns
        // first comes before it.
        if (!host || pingOnTheWire() || host->nextPing > now() + 200) return false;
        auto& t = server::PeerTables::get();
        std::vector<std::string> fillers;
        size_t senders = t.inboxes.size();
        for (const auto& id : hostileLinks)
            if (t.waitingLinks.count(id)) {
                fillers.push_back(id);
                senders += t.inboxes.count(id) ? 0 : 1;
            }
        for (const auto& h : honest)
            if (auto box = t.inboxes.find(h.id); &h != host && box != t.inboxes.end() &&
                                                 (box->second.charges.total() > server::PeerTables::MAX_INBOX_ALL / senders ||
                                                  (!(links->linkedPeer(h.id) || t.waitingLinks.count(h.id)) &&
                                                   box->second.charges.total() > claimPart()))) {
                return false;
            }
        actor = "hostile";
        hostileStep = true;
        lastKind = 104;
        squeezeDue = false;
        // The attacker's ids without a link that hold something have their
        // links reported: they fill to a share with the others, where as
        // claims they would keep less, and leave room that no share fills.
        std::vector<std::string> claims;
        for (const auto& [id, box] : t.inboxes)
            if (!honestOf(id) && !links->linkedPeer(id) && !t.waitingLinks.count(id) && box.charges.total()) claims.push_back(id);
        for (const auto& id : claims)
            if (hostileLinks.insert(id).second) report(id);
        for (const auto& id : claims)
            if (t.waitingLinks.count(id)) {
                fillers.push_back(id);
                senders += t.inboxes.count(id) ? 0 : 1;
            }
        // What a link that waits has held for nearly its time runs out once
        // the budget is near full, as it is from here to the ping: its room
        // would open under the others' shares, where no word of theirs fits.
        // The attacker gives such links up before it fills.
        constexpr int64_t SQUEEZE_MS = 1000;
        std::erase_if(fillers, [&](const std::string& id) {
            auto box = t.inboxes.find(id);
            if (box == t.inboxes.end() ||
                box->second.since + server::PeerController::HOLD_SECONDS * 1000 > now() + SQUEEZE_MS)
                return false;
            hostileLinks.erase(id);
            closed(id);
            return true;
        });
        auto heldBy = [&](const std::string& id) {
            auto box = t.inboxes.find(id);
            return box == t.inboxes.end() ? size_t{0} : box->second.charges.total();
        };
        auto share = [&] {
            const size_t kept = std::min(heldBy(host->id), server::PeerTables::MAX_INBOX_ALL);
            const size_t others = t.inboxes.size() - (t.inboxes.count(host->id) ? 1 : 0);
            return (server::PeerTables::MAX_INBOX_ALL - kept) / std::max<size_t>(1, others);
        };
        // A word of the bytes; none, an empty one (a vote, held while its link waits).
        auto word = [&](size_t bytes) {
            if (!bytes) return envelope(server::PeerMsg::HOST_ELECT, nullptr);
            auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, LEVEL_ID);
            msg->data = serial::Bytes(bytes, 5);
            return util::base64Encode(writer().serialize(msg));
        };
        constexpr size_t LONG = 2900;
        const std::string longWord = word(LONG), emptyWord = word(0);
        // Each holds a word first, so that the share stays what it is.
        for (const auto& id : fillers) deliverText(id, emptyWord);
        size_t emptyCost = 0;
        if (!fillers.empty()) {
            const size_t had = heldBy(fillers[0]);
            deliverText(fillers[0], emptyWord);
            emptyCost = heldBy(fillers[0]) > had ? heldBy(fillers[0]) - had : 0;
        }
        const size_t few = std::min<size_t>(fillers.size(), 8);
        // What a word of bytes costs above its bytes and an empty word's cost, at most.
        constexpr size_t SLACK = 32;
        auto fillTo = [&](const std::string& id, const std::function<size_t()>& cap) {
            for (size_t had = heldBy(id); had + LONG + emptyCost <= cap(); had = heldBy(id)) {
                deliverText(id, longWord);
                if (heldBy(id) <= had) break;
            }
            if (const size_t had = heldBy(id); had + emptyCost + SLACK <= cap())
                deliverText(id, word(cap() - had - emptyCost - SLACK));
        };
        for (int pass = 0; pass < 2 && emptyCost; ++pass)
            for (size_t i = few; i < fillers.size(); ++i) fillTo(fillers[i], share);
        // The few first; then any the budget cut for the host's words, so
        // that what a cut freed is filled again.
        auto topUp = [&] {
            for (size_t i = 0; i < fillers.size(); ++i) {
                const size_t room = server::PeerTables::MAX_INBOX_ALL - std::min(t.inboxBytes(), server::PeerTables::MAX_INBOX_ALL);
                if (!emptyCost || room < emptyCost) return;
                const size_t had = heldBy(fillers[i]), most = std::min(room, share() > had ? share() - had : 0);
                if (most >= emptyCost + SLACK)
                    deliverText(fillers[i], word(most - emptyCost - SLACK));
                else if (most >= emptyCost)
                    deliverText(fillers[i], emptyWord);
            }
        };
        // The host's game spawns the crates it left room for, each with its
        // value: words of objects it holds nothing of yet, which the budget,
        // full, must make room for with the fillers' excess.
        honestMidStep([&] {
            host->heldBack = 0;
            while (host->crates.size() + host->pawns.size() + host->attachments.size() < mostObjects(*host)) {
                int32_t id = newObject(*host);
                host->crates.push_back(id);
                sendSpawn(*host, id, true);
                if (host->countsMe) sendValue(*host, id);
            }
        });
        // A host's word came while the budget was full, and the others
        // made room for it: the budget chose (whom it cut is judged
        // elsewhere: none honest but above its share).
        bool pressed = false;
        auto pressing = [&](const std::function<void()>& fn) {
            const bool fullNow = t.inboxBytes() + LONG > server::PeerTables::MAX_INBOX_ALL;
            const size_t hostHad = heldBy(host->id), othersHad = t.inboxBytes() - hostHad;
            honestMidStep(fn);
            const size_t hostHas = heldBy(host->id);
            pressed = pressed || (fullNow && hostHas > hostHad && t.inboxBytes() - hostHas < othersHad);
        };
        // A cut names the host among the cut (a newer word of its own that
        // takes an older one's place may hold less, and is no cut).
        const bool cutBefore = t.cutWords.count(host->id) > 0;
        // The attacker holds the budget full until the host's ping is on its way.
        for (int i = 0; i < 20 && !pingOnTheWire(); ++i) {
            pressing([&] { tick(16); });
            topUp();
        }
        bool pinged = false, full = false;
        while (!pinged && !host->toMe.empty()) {
            pinged = host->toMe.front().sent.type == server::PeerMsg::HOST_PING;
            topUp();
            full = t.inboxBytes() + LONG > server::PeerTables::MAX_INBOX_ALL;
            pressing([&] { deliverOne(*host); });
        }
        const bool gaveWay = !cutBefore && t.cutWords.count(host->id);
        reach.squeezed = reach.squeezed || (!gaveWay && pinged && full && pressed);
        reach.pressed = reach.pressed || pressed;
        for (const auto& id : fillers) {
            hostileLinks.erase(id);
            closed(id);
        }
        readPage();
        return true;
    }

    // Time passing, or an honest peer's word, in the middle of a hostile
    // step: what it does is the honest peers' own (a newer state that makes
    // two waiting ones moot, a player that leaves the level), not the
    // attacker's. What the attacker did so far is judged first, and the rest
    // of the step from what this leaves.
    void honestMidStep(const std::function<void()>& fn) {
        checkHostileCostNothing();
        fn();
        snapshot();
    }

    // The full party whose link is taken with the fewest spawns waiting here,
    // if any: what it sends is handled, and it has room to wait in.
    std::string takenParty() {
        if (fullIds.empty() || !links) return hostileSender();
        auto& t = server::PeerTables::get();
        size_t from = rnd.below(static_cast<uint32_t>(fullIds.size()));
        std::string best;
        size_t fewest = SIZE_MAX;
        for (size_t i = 0; i < fullIds.size(); ++i) {
            const auto& id = fullIds[(from + i) % fullIds.size()];
            if (!links->linkedPeer(id)) continue;
            auto box = t.inboxes.find(id);
            size_t waiting = box == t.inboxes.end() ? 0 : box->second.spawnCount;
            if (waiting < fewest) {
                fewest = waiting;
                best = id;
            }
        }
        return best.empty() ? hostileSender() : best;
    }

    // One of the attacker's links: half the time a full party's.
    std::string hostileSender() {
        if (rnd.oneIn(2) && !fullIds.empty()) {
            auto id = fullIds[rnd.below(static_cast<uint32_t>(fullIds.size()))];
            if (hostileLinks.count(id)) return id;
        }
        if (hostileLinks.empty()) return "";
        auto it = hostileLinks.begin();
        std::advance(it, rnd.below(static_cast<uint32_t>(hostileLinks.size())));
        return *it;
    }

    void tick(int64_t ms) {
        tickFrom = now();
        display::Clock::advance(ms);
        ++game::World::frame;
        ++stepEvents;
        if (loadAt > 0 && now() >= loadAt) {
            if (!reloading) {
                loadAt = 0;
                mpc->onLevelLoaded();
            } else {
                level->think(0);
                if (level->get_loaded()) {
                    loadAt = 0;
                    reloading = false;
                    levelLoadedAgain();
                }
            }
        }
        for (auto& h : honest) honestTick(h);
        for (auto& h : honest) {
            while (!h.toMe.empty() && h.toMe.front().due <= now()) deliverOne(h);
            while (!h.fromMe.empty() && !h.quietUntil && h.fromMe.front().due <= now()) readOne(h);
        }
        readPage();
        // What a sender held over a link that waits runs out with time, as a
        // claim's does: it is named among the cut, and its full state is owed.
        auto& t = server::PeerTables::get();
        auto heldOf = [&](const Honest& h) {
            auto box = t.inboxes.find(h.id);
            return box == t.inboxes.end() ? size_t{0} : box->second.size();
        };
        std::vector<size_t> heldNow(honest.size());
        for (size_t i = 0; i < honest.size(); ++i) heldNow[i] = heldOf(honest[i]);
        mpc->think();
        for (size_t i = 0; i < honest.size(); ++i)
            if (heldNow[i] && heldOf(honest[i]) < heldNow[i] && t.waitingLinks.count(honest[i].id) &&
                t.cutWords.count(honest[i].id))
                cutFrom(honest[i], heldOf(honest[i]) == 0);
        readPage();
    }

    // One step of the schedule.
    void act() {
        actor = "time";
        hostileStep = false;
        snapshot();
        const int64_t fifth = step * 5 / std::max<int64_t>(1, cfg.steps);
        if (cfg.directFills && cfg.hostile) {
            if (fill(fifth, step * 5 % std::max<int64_t>(1, cfg.steps) == 0)) return;
            if (floodDue) {
                actor = "hostile";
                hostileStep = true;
                lastKind = 103;
                if (floodTaken()) {
                    floodDue = false;
                    squeezeDue = cfg.hostFirst;
                    readPage();
                    return;
                }
                actor = "time";
                hostileStep = false;
            }
            if (squeezeDue && squeeze()) return;
            // Until the third fifth the attacker's links join the level as
            // places free, the honest ones taking theirs as they come: the game
            // stays full. One whose join went nowhere (its inbox full) gives
            // its place up to a link that waits.
            if (fifth == 2) {
                std::vector<std::string> stuck;
                for (const auto& id : links->p2pPeers)
                    if (!honestById.count(id) && !mpc->isLevelPeer(id)) {
                        if (!askedIn.insert(id).second) stuck.push_back(id);
                        else deliverText(id, event(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
                    }
                for (const auto& id : stuck) {
                    closed(id);
                    hostileLinks.erase(id);
                }
            }
        }
        uint32_t roll = rnd.below(100);
        if (roll < 35) {
            tick(rnd.between(16, 200));
        } else if (roll < 97 - cfg.hostileShare && !honest.empty()) {
            auto& h = honest[rnd.below(static_cast<uint32_t>(honest.size()))];
            actor = h.id;
            uint32_t what = rnd.below(10);
            // A little before its time: within the link's give or take.
            if (what < 5 && !h.toMe.empty() && h.toMe.front().due <= now() + JITTER_MS)
                deliverOne(h);
            else if (what < 5)
                tick(rnd.between(16, 60));
            else if (what < 8)
                readOne(h);
            else
                honestActs(h);
        } else if (roll < 97 && cfg.hostile) {
            actor = "hostile";
            hostileStep = true;
            hostileActs();
        } else if (rnd.oneIn(8) && !reloaded && loadAt == 0 && !cfg.loserTakesOver) {
            // (The loser's takeover is timed by its meeting: this player stays in its level then.)
            actor = "this player's level load";
            reloaded = true;
            reloadedAt = now();
            // What waits of the left level may go, and what the peers send
            // until they read that this player left names objects gone here.
            for (auto& h : honest) {
                // What came and still waits here goes with the level: it is
                // not handled, and is not what a later message of the same
                // kind stands for.
                for (auto& sent : h.ledger) {
                    if (!sent.handled && sent.type == server::PeerMsg::SPAWN) h.spawnsAcrossReload.insert(sent.object);
                    sent.stale = sent.droppable = true;
                    sent.handled = true;
                }
                for (auto& w : h.toMe) {
                    if (w.sent.type == server::PeerMsg::SPAWN) h.spawnsAcrossReload.insert(w.sent.object);
                    w.sent.stale = w.sent.droppable = true;
                }
                h.effect.reset();
                if (h.pageOpen) h.stale = true;
            }
            stepEvents += 3;
            // The level's own unload and load, through the world: its
            // objects go, this player's run-time ones with them, and the
            // load (answered from the package, finished by the level's
            // frames from loadAt on) makes the placed ones again and says
            // this player is in the level.
            ++visit;
            ownMade.clear();
            reloading = true;
            game::World::get_instance()->set_level(level);
            loadAt = now() + rnd.between(100, 3000);
        } else if (rnd.oneIn(2) && loadAt == 0 && links) {
            ownActs();
        } else {
            tick(rnd.between(16, 200));
        }
        readPage();
    }

    // This player's game makes a player object of its own (the spawn node on
    // its placed player object) or takes one out (the destroyer node on it),
    // or its placed player object picks up a crate or drops the one it
    // carries (the attachment node's "on" and "off"): the crate is this
    // player's, whether it hosts or not.
    void ownActs() {
        actor = "this player's game";
        ++stepEvents;
        if (ownPawn && rnd.oneIn(3)) {
            if (ownPawn->attachments.empty()) {
                carryOwn->evaluate(ownPawn, 0, 1.0, std::nullopt, nullptr);
                if (ownPawn->attachments.empty()) return;
                auto carried = ownPawn->attachments.back();
                ownMade[carried->get_id()] = carried;
                madeInVisit[carried->get_id()] = visit;
            } else {
                ownMade.erase(ownPawn->attachments.back()->get_id());
                carryOwn->evaluate(ownPawn, 1, 1.0, std::nullopt, nullptr);
            }
            return;
        }
        if (ownMade.size() < 3 && (ownMade.empty() || rnd.oneIn(2))) {
            if (!ownPawn) return;
            const size_t before = makeOwn->spawned.size();
            makeOwn->evaluate(ownPawn, 2, 1.0, std::nullopt, nullptr);
            if (makeOwn->spawned.size() == before) return;
            auto made = makeOwn->spawned.back();
            ownMade[made->get_id()] = made;
            madeInVisit[made->get_id()] = visit;
        } else {
            std::vector<std::shared_ptr<core::Entity>> made;
            for (const auto& [id, e] : ownMade)
                if (!ownPawn || std::find(ownPawn->attachments.begin(), ownPawn->attachments.end(), e) == ownPawn->attachments.end())
                    made.push_back(e);
            if (made.empty()) return;
            auto gone = made[rnd.below(static_cast<uint32_t>(made.size()))];
            ownMade.erase(gone->get_id());
            destroyOwn->evaluate(gone, 0, 1.0, std::nullopt, nullptr);
        }
    }
    // The level's load made its placed objects again: this player's placed
    // player object and the crates are the new ones.
    void levelLoadedAgain() {
        ownPawn.reset();
        placed.clear();
        for (const auto& [key, e] : level->entities) {
            if (!e) continue;
            if (e->get_id() == PLACED_PAWN && e->isMine) ownPawn = e;
            else if (isPlacedCrate(e->get_id())) placed.push_back(e);
        }
    }

    // The attacker stops; honest traffic goes on until everything settles.
    // The attacker goes: its links close, so that honest links waiting for a place get one.
    void settle() {
        quiet = true;
        actor = "settling";
        hostileStep = false;
        // The floods over, the page catches up with its reports.
        if (cfg.lateReports)
            for (auto& h : honest)
                if (h.reportAt) h.reportAt = now();
        counted([&] {
            for (const auto& id : hostileLinks) closed(id);
            hostileLinks.clear();
            readPage();
        });
        for (auto& h : honest)
            if (!h.joined) h.joinAt = now();
        int calm = 0;
        for (int64_t t = 0; t < cfg.settleMs; t += cfg.settleTickMs) {
            counted([&] { settleTick(cfg.settleTickMs); });
            settleEffects();
            // A few ticks more once settled: what settling set off has its turn.
            if (cfg.settleEarly && (settled() ? ++calm : calm = 0) > 1) break;
        }
    }
    // Every honest peer that stayed is linked, in the level and known as
    // the host it is, nothing of it waits here or on the wire, and this
    // player's level has loaded: nothing more is to come.
    bool settled() const {
        if (loadAt != 0 || !mpc->levelDataLoaded || !links) return false;
        auto& t = server::PeerTables::get();
        auto believed = links->hostController->believedHost;
        for (const auto& h : honest) {
            // One that left is settled once nothing of it is kept: what it
            // sent before its link opened waits out its own time.
            if (h.left) {
                if (t.holds(h.id, server::PeerTables::Scope::Link) || mpc->isLevelPeer(h.id)) return false;
                continue;
            }
            if (!h.joined || !h.pageOpen || !h.countsMe || h.hostFrom || h.attemptAt || h.reportAt || h.listAt)
                return false;
            if (!h.toMe.empty() || !h.fromMe.empty() || !h.ledger.empty() || h.effect) return false;
            // Its objects at rest, back in the level, the meeting of two hosts over.
            if (!h.moving.empty() || !h.dirty.empty() || !h.resting.empty() || h.awayUntil || h.meetAt || h.quietUntil)
                return false;
            if (!links->linkedPeer(h.id) || !mpc->isLevelPeer(h.id)) return false;
            if (t.inboxes.count(h.id)) return false;
            if (h.host && believed != h.id) return false;
            // The channel let by a last word of each object it drives where it
            // has it: one it lost is named again on the sender's cycle.
            if (h.silent) continue;
            for (int32_t id : drivenBy(h)) {
                if (isParticle(id) || !namesSomething(h, id)) continue;
                const std::pair<int32_t, int32_t> at{posOf(h, id), posYOf(h, id)};
                const bool placedHere = id == PLACED_PAWN || isPlacedCrate(id);
                const auto made = placedHere ? std::pair<int32_t, int32_t>{PLACED_X, PLACED_Y} : madeAtOf(h, id);
                auto w = h.onWire.find(id);
                if (w != h.onWire.end() ? w->second != at : at != made) return false;
            }
        }
        return true;
    }
    void settleTick(int64_t ms) {
        tick(ms);
        for (auto& h : honest) {
            while (!h.toMe.empty()) deliverOne(h);
            while (!h.fromMe.empty() && !h.quietUntil) readOne(h);
        }
        readPage();
    }
    void settleEffects() {
        for (auto& h : honest) checkEffect(h);
        // This player took the duty or stepped down as the run settled: what
        // it handed is the winner's.
        checkTakeover();
    }

    // Entries of the peer tables there are to look at: what waits, who sent
    // it, the list, the waiting links, the level and the objects' maps.
    size_t tablesSize() const {
        auto& t = server::PeerTables::get();
        size_t n = t.inboxes.size() + t.waitingLinks.size() + t.listedSince.size() + mpc->levelPeers.size();
        for (const auto& [p, box] : t.inboxes) n += box.size();
        for (const auto& [p, map] : t.netIdMap) n += map.size();
        if (links) n += links->signalPeers.size();
        return n;
    }
    // Runs one step's handling and counts its work: one that looks at more
    // than a log of the tables for each of its events and handled messages
    // walks a table where it should look one entry up.
    template <class Fn>
    void counted(Fn&& fn) {
        stepEvents = stepHandled = 0;
        size_t sizeBefore = lastTablesSize;
        uint64_t w0 = server::work::looked;
        fn();
        uint64_t work = server::work::looked - w0;
        lastTablesSize = tablesSize();
        size_t size = std::max(sizeBefore, lastTablesSize);
        // An entry that goes (dropped with a level, cut by a budget) may be looked at as it goes.
        size_t gone = sizeBefore > lastTablesSize ? sizeBefore - lastTablesSize : 0;
        double per = (static_cast<double>(stepEvents + stepHandled + gone) + 1) * (1 + std::log2(static_cast<double>(size) + 2));
        double ratio = static_cast<double>(work) / per;
        std::string who = actor == "hostile" ? "hostile kind " + std::to_string(lastKind) : actor;
        if (ratio > heaviest) {
            heaviest = ratio;
            heaviestActor = who + " (" + std::to_string(work) + " entries, " + std::to_string(stepEvents) + " events, " +
                            std::to_string(stepHandled) + " handled, " + std::to_string(gone) + " gone, tables " +
                            std::to_string(size) + ")";
        }
        // What an event may leave for later (a line's entries that went
        // meanwhile, looked at when the line comes to them) is paid from
        // what events before it did not use, up to a few hundred events' worth.
        const double log = 1 + std::log2(static_cast<double>(size) + 2);
        const double most = static_cast<double>(cfg.workPerEvent) * log * 256;
        workBank = std::min(workBank, most) + static_cast<double>(cfg.workPerEvent) * per - static_cast<double>(work);
        if (workBank < 0) {
            fail(Rule::StepWithinWork, who,
                 "looked at " + std::to_string(work) + " entries for " + std::to_string(stepEvents) + " events and " +
                     std::to_string(stepHandled) + " messages handled, " + std::to_string(gone) + " entries gone, tables of " +
                     std::to_string(size) + ": " + std::to_string(ratio) + " per event and log, past " +
                     std::to_string(cfg.workPerEvent) + " and what the steps before it left unused");
            workBank = 0;
        }
    }

    // --- the checks ---
    void fail(Rule rule, const std::string& party, const std::string& what) {
        if (reported.count({rule, party})) return;  // the first of each rule and party
        reported.insert({rule, party});
        found.push_back({rule, party, step, cfg.seed, what});
    }

    struct Holding {
        bool linked = false, waiting = false, listed = false, inLevel = false;
        size_t held = 0, heldSpawns = 0, queued = 0, objects = 0;
    };
    Holding holdingOf(const std::string& id) const {
        auto& t = server::PeerTables::get();
        Holding h;
        h.linked = links && links->linkedPeer(id).has_value();
        h.listed = links && links->listedPeer(id);
        h.waiting = t.waitingLinks.count(id) > 0;
        h.inLevel = std::count(mpc->levelPeers.begin(), mpc->levelPeers.end(), id) > 0;
        if (auto it = t.inboxes.find(id); it != t.inboxes.end()) {
            h.held = it->second.size();
            (mpc->levelDataLoaded ? h.heldSpawns : h.queued) = it->second.spawnCount;
        }
        if (auto it = t.netIdMap.find(id); it != t.netIdMap.end()) h.objects = it->second.size();
        return h;
    }
    void snapshot() {
        before.clear();
        for (auto& h : honest) h.cutItems = h.cutSpawns = 0;
        receiverBefore = links && links->peerMsgHandler;
        loadedBefore = mpc->levelDataLoaded;
        for (const auto& h : honest)
            if (h.joined && !h.left) before[h.id] = holdingOf(h.id);
    }

    void checkStep() {
        for (auto& h : honest) checkEffect(h);
        checkCopies();
        checkWaits();
        checkJoined();
        checkTables();
        checkBudgets();
        checkReach();
        checkTakeover();
        if (hostileStep) checkHostileCostNothing();
    }

    // A shared spawn or a placed crate's despawn that came while its sender
    // might still win, and that waited a host's wait from when it or a host's
    // word before it came, may be dropped: its sender never showed it hosts in time.
    static bool spawnWaits(const std::string& peer, int32_t id) {
        auto& boxes = server::PeerTables::get().inboxes;
        auto box = boxes.find(peer);
        return box != boxes.end() && box->second.waitingSpawn(id);
    }
    // A spawn of the object the word at `at` names, sent before it, still waits here.
    static bool spawnWaitsBefore(const std::deque<Sent>& ledger, size_t at) {
        for (size_t j = 0; j < at; ++j)
            if (ledger[j].type == server::PeerMsg::SPAWN && ledger[j].object == ledger[at].object && !ledger[j].handled &&
                !ledger[j].cancellable)
                return true;
        return false;
    }
    bool waitedOut(const Honest& h, const Sent& x) const {
        if (x.type == server::PeerMsg::ENTITY_STATE || !hostWord(h, x, *this) || !x.couldWin) return false;
        for (const auto& y : h.ledger) {
            if (y.seq > x.seq) break;
            if (y.deliveredAt >= 0 && hostWord(h, y, *this) &&
                now() - y.deliveredAt >= server::MultiplayerController::HOST_WAIT_MS)
                return true;
        }
        return now() - x.deliveredAt >= server::MultiplayerController::HOST_WAIT_MS;
    }

    // --- what is handled, as it is handled ---
    // Each message of an honest sender handled here must be the next it sent
    // that is still to come: what it passes must be something it may pass.
    // The peer this player takes for the host, while it does not host itself.
    bool believedHost(const std::string& peer) const {
        auto host = links ? links->hostController : nullptr;
        return host && !host->get_isHost() && host->believedHost == peer;
    }

    void handled(const server::PeerMsg& msg, const std::string& peer) {
        ++stepHandled;
        if (auto k = keyOf(msg); k && !isControl(*k) && !mpc->levelDataLoaded)
            fail(Rule::LoadedFirst, (honestById.count(peer) ? "honest " : "hostile ") + peer,
                 describe(sentOf(k->type, k->a, k->b, k->object)) + " was handled while this player's level loaded");
        std::optional<server::PeerMsgSpawn> spawned;
        if (msg.msgType == server::PeerMsg::SPAWN) {
            std::string error;
            spawned = server::wire::readPayload<server::PeerMsgSpawn>(probe(), msg, &error);
            // Or one that lost the duty to this player: its objects are taken over.
            const bool lost = mpc->isHost() && links->localUser() < peer;
            if (spawned && !spawned->pawn && !believedHost(peer) && !lost)
                fail(Rule::SharedByHost, (honestById.count(peer) ? "honest " : "hostile ") + peer,
                     "the shared spawn of " + std::to_string(spawned->entityId) + " was handled, but " +
                         (mpc->isHost() ? std::string("this player hosts")
                                        : "the believed host is " + links->hostController->believedHost.value_or("none")));
        }
        auto found = honestById.find(peer);
        if (found == honestById.end() || found->second->left) return;
        auto& h = *found->second;
        if (spawned && !spawned->pawn && believedHost(peer)) h.madeAsHost.insert(spawned->entityId);
        if (msg.msgType == server::PeerMsg::ENTITY_STATE) noteState(h, msg);
        // The one before it has had all its handling.
        checkEffect(h);
        auto key = keyOf(msg);
        std::string party = "honest " + h.id;
        if (!key) {
            fail(Rule::SenderOrder, party, "a message of type " + std::to_string(msg.msgType) + " that it never sent");
            return;
        }
        auto& ledger = h.ledger;
        // The lanes of what was handed over: a state of both comes in two parts.
        uint8_t lanes = 0;
        std::set<int32_t> handedIds;
        if (msg.msgType == server::PeerMsg::ENTITY_STATE) {
            std::string error;
            if (auto p = server::wire::readPayload<server::PeerMsgState>(probe(), msg, &error); p && p->eid)
                for (int32_t id : *p->eid) {
                    lanes |= laneOf(h, id);
                    handedIds.insert(id);
                    h.staleNamed.erase(id);
                }
        }
        if (msg.msgType == server::PeerMsg::SHARED_VAL) h.staleValued.erase({key->b, key->object});
        auto matches = [&](const Sent& x) {
            if (x.handled || !(Key{x.type, x.a, x.b} == *key)) return false;
            return !lanes || (x.lanes & ~x.lanesHandled & lanes) != 0;
        };
        size_t at = 0;
        while (at < ledger.size() && !matches(ledger[at])) ++at;
        // A ping or an announcement waits only as its newest: the one handed
        // over is the newest come of those alike. The same announcement again
        // is moot where one waits, and that one keeps its place: what came
        // between the two is not passed.
        size_t place = ledger.size();
        if (latestKind(key->type, key->a) >= 0 && at < ledger.size()) {
            if (latestKind(key->type, key->a) == 2) place = at;
            for (size_t i = at + 1; i < ledger.size(); ++i)
                if (!ledger[i].handled && Key{ledger[i].type, ledger[i].a, ledger[i].b} == *key) at = i;
        }
        if (at == ledger.size() && key->type == server::PeerMsg::ENTITY_STATE && h.statesHandled.count(key->a)) return;
        if (at == ledger.size() && key->type == server::PeerMsg::SHARED_VAL && h.mootValues.count(key->a)) return;
        if (at == ledger.size() && key->type == server::PeerMsg::SPAWN && h.staleSpawnsPassed.erase(key->a)) return;
        if (at == ledger.size() && key->type == server::PeerMsg::EVENT && key->a == server::PeerMsgEvent::DESPAWN &&
            h.staleDespawnsPassed.erase(key->b))
            return;
        if (at == ledger.size()) {
            Sent what;
            what.type = key->type;
            what.a = key->a;
            what.b = key->b;
            what.object = key->object;
            fail(Rule::SenderOrder, party,
                 describe(what) + " handled, which it did not send or which was handled before (" +
                     std::to_string(ledger.size()) + " of its messages to come)");
            return;
        }
        auto& e = ledger[at];
        if (!lanes) lanes = e.lanes;
        // A word naming objects whose spawn the budget cut, while none of
        // them is here (or that named one when it came), is in a lane this
        // player guesses: it passes, and is passed, changing nothing (its
        // objects come again with the sender's full state). So does a
        // despawn said again with the full state: of a crate gone here it
        // names nothing, and of one a reload brought back no word of the
        // sender's depends on it.
        const bool moot = e.guessed || namesOnlyOwed(h, e) || e.again || e.namesNothing;
        // A value or despawn of a run-time object neither here nor waiting to
        // be made as it is handled (a level change here took it, and its spawn
        // comes again later) is in a lane this player guesses: it passes
        // nothing that waits. Not one that came behind its object's spawn,
        // which then waited out its host's wait and was dropped: it waited in
        // that spawn's lane, and goes as the spawn is passed.
        const bool behindDroppedSpawn =
            std::any_of(ledger.begin(), ledger.begin() + static_cast<std::ptrdiff_t>(at), [&](const Sent& x) {
                return !x.handled && x.type == server::PeerMsg::SPAWN && x.object == e.object && !x.cancellable &&
                       waitedOut(h, x);
            });
        const bool guessedLane = (e.type == server::PeerMsg::SHARED_VAL ||
                                  (e.type == server::PeerMsg::EVENT && e.a == server::PeerMsgEvent::DESPAWN)) &&
                                 e.object < 0 && !localOf(h, e.object) && !spawnWaits(h.id, e.object) &&
                                 !behindDroppedSpawn;
        for (size_t i = 0; i < at && !moot && !guessedLane; ++i) {
            auto& x = ledger[i];
            if (x.handled) continue;
            if (i >= place) {
                if (Key{x.type, x.a, x.b} == *key) x.handled = true;
                continue;
            }
            // Content that waits may be passed by its control messages, and
            // by the content of the other lane; nothing else passes.
            if (e.control && !x.control) continue;
            // A despawn of an object not made here names nothing: its lane
            // is this player's guess, and passing it changes nothing.
            if (x.type == server::PeerMsg::EVENT && x.a == server::PeerMsgEvent::DESPAWN && !localOf(h, x.object))
                continue;
            // Only its guessed lanes: of a state of both, where the owed
            // names are in one lane, the other lane's part is a real word
            // (a successor's state names the crates it took with the duty,
            // not filed under it here yet, beside the level's crates).
            if (x.guessed || namesOnlyOwed(h, x)) {
                x.lanesHandled |= namesOnlyOwed(h, x) ? x.lanes : x.guessedLanes;
                x.handled = !(x.lanes & ~x.lanesHandled);
                (x.type == server::PeerMsg::SHARED_VAL ? h.mootValues : h.statesHandled).insert(x.a);
                mayStillHold(h, x);
                if (x.handled) continue;
            }
            // A value of a crate that waited out its host's wait, unmade
            // here, waits for an object that does not come: it names nothing
            // yet, and what does not depend on it passes it. One sent after
            // the crate's spawn again (a full state said again, as to an ask)
            // waits behind that spawn in its lane, as the spawn waits again.
            if (x.type == server::PeerMsg::SHARED_VAL && h.claimed.count(x.object) && !localOf(h, x.object) &&
                !spawnWaitsBefore(ledger, i)) {
                x.handled = true;
                h.mootValues.insert(x.a);
                mayStillHold(h, x);
                continue;
            }
            const uint8_t common = x.control || e.control ? OWN_LANE | SHARED_LANE : x.lanes & ~x.lanesHandled & lanes;
            if (!common) continue;
            // A crate that waited out its host's wait went unmade: what names it names nothing.
            if (!superseded(h, x, common) && !x.cancellable && !x.droppable && waitedOut(h, x))
                h.claimed.insert(x.object);
            else if (!superseded(h, x, common) && !x.cancellable && !x.droppable)
                fail(Rule::SenderOrder, party,
                     describe(e) + " handled before " + describe(x) + ", which it sent " +
                         std::to_string(e.seq - x.seq) + " messages before (lanes " + std::to_string(lanes) +
                         " past " + std::to_string(x.lanes & ~x.lanesHandled) + " of " + list(x.ids) + ")");
            // Passed in its lane: that part of it will not come.
            x.lanesHandled |= common;
            x.handled = x.control || !(x.lanes & ~x.lanesHandled);
            if (x.handled && x.stale && x.type == server::PeerMsg::SPAWN) h.staleSpawnsPassed.insert(x.a);
            if (x.handled && x.stale && x.type == server::PeerMsg::EVENT && x.a == server::PeerMsgEvent::DESPAWN &&
                isPlacedCrate(x.b))
                h.staleDespawnsPassed.insert(x.b);
            // So may a value it sent then, passed while it waited behind them,
            // and what a state of then names that no newer state names.
            if (x.handled && x.stale && x.type == server::PeerMsg::SHARED_VAL) {
                h.mootValues.insert(x.a);
                h.staleValued.insert({x.b, x.object});
            }
            if (x.handled && x.stale && x.type == server::PeerMsg::ENTITY_STATE) {
                h.statesHandled.insert(x.a);
                h.staleNamed.insert(x.ids.begin(), x.ids.end());
            }
        }
        // Its leave takes what waited of it here before it: that content
        // is dropped, never handled. One word of the same kind sent after
        // the leave is that later one.
        if (e.type == server::PeerMsg::EVENT && e.a == server::PeerMsgEvent::LEAVE_LVL)
            for (size_t i = 0; i < at; ++i)
                if (auto& x = ledger[i]; !x.handled && !x.control && x.deliveredAt >= 0) x.handled = true;
        e.lanesHandled |= lanes;
        e.handled = e.control || !(e.lanes & ~e.lanesHandled);
        // A stale state's part this player sorted otherwise than its sender
        // may wait here still.
        if (e.stale && e.type == server::PeerMsg::ENTITY_STATE)
            for (int32_t id : e.ids)
                if (!handedIds.count(id)) h.staleNamed.insert(id);
        if (e.type == server::PeerMsg::ENTITY_STATE) h.statesHandled.insert(e.a);
        // Its despawn came while it waited here: that took it out.
        if (e.type == server::PeerMsg::SPAWN && e.cancellable && !e.stale)
            fail(Rule::SenderOrder, party,
                 "the spawn of " + std::to_string(e.object) + " was handled though its despawn came while it waited");
        // A pointer move older than one applied (the channel reordered them)
        // is passed over, as a state is.
        auto pointer = mpc->lastPeerMouse.find(h.id);
        bool olderPointer = e.type == server::PeerMsg::MOUSE_MOVE && pointer != mpc->lastPeerMouse.end() && pointer->second > e.a;
        if (!e.stale && !olderPointer) h.effect = Effect{e.type, e.a, e.b, e.object, !mpc->isLevelPeer(h.id)};
        while (!ledger.empty() && ledger.front().handled) ledger.pop_front();
    }

    // Which objects the state handed over names, and whether the
    // controller's filter of states will let it by: not when it is older than
    // one applied.
    void noteState(Honest& h, const server::PeerMsg& msg) {
        std::string error;
        auto p = server::wire::readPayload<server::PeerMsgState>(probe(), msg, &error);
        if (!p || !p->eid) return;
        // Each object passes over a state of the sender older than the one
        // that moved it last.
        bool any = false;
        for (int32_t id : *p->eid) {
            std::string skipped;
            auto local = localOf(h, id);
            auto o = local ? entityOf(*local) : nullptr;
            if (o && o->netStateFrom == h.id && o->netStateFrame > p->f)
                skipped = "older than frame " + std::to_string(o->netStateFrame) + ", applied before";
            any = any || !skipped.empty();
            h.lastWord[id] = {p->f, skipped};
        }
        if (any) ++filtered;
    }

    // The local object made here for the honest peer's id, if any.
    std::optional<int32_t> localOf(const Honest& h, int32_t remote) const {
        if (isPlacedCrate(remote)) return entityOf(remote) ? std::optional<int32_t>(remote) : std::nullopt;
        auto& maps = server::PeerTables::get().netIdMap;
        auto m = maps.find(h.id);
        if (m == maps.end()) return std::nullopt;
        auto e = m->second.find(remote);
        if (e == m->second.end()) return std::nullopt;
        return e->second;
    }
    // This player, hosting, took the sender's object of that name over as its own.
    static bool takenOverFrom(const Honest& h, int32_t remote) {
        auto& taken = server::PeerTables::get().takenOver;
        auto of = taken.find(h.id);
        return of != taken.end() && of->second.count(remote) > 0;
    }
    // This player took the sender's object of that name with the duty.
    bool takenWithDuty(const Honest& h, int32_t remote) const {
        auto o = remote < 0 ? entityOf(remote) : nullptr;
        return o && o->netFiledFrom == h.id && !o->peerId;
    }
    // This player filed the sender's object of that name under another
    // host, whose ping it took after the sender's: it goes with the duty there.
    bool filedWithTheDuty(const Honest& h, int32_t remote) const {
        for (const auto& [peer, names] : server::PeerTables::get().netIdMap) {
            auto e = peer == h.id ? names.end() : names.find(remote);
            if (e == names.end()) continue;
            if (auto o = entityOf(e->second); o && o->netFiledFrom == h.id) return true;
        }
        return false;
    }
    // The layer holds the value, as sent, until its object comes.
    static bool waitsForItsObject(const Honest& h, const Effect& e) {
        auto& held = server::PeerTables::get().heldValues;
        auto of = held.find(h.id);
        if (of == held.end()) return false;
        auto v = of->second.find({e.object, e.b});
        return v != of->second.end() && v->second.value == e.a;
    }
    // Made, filed under the winner of a meeting, and then made way for the
    // winner's own spawn of it under the same name (it took the crate over)
    // before the sender's next word was handled.
    bool madeWayForItsTaker(const Honest& h, int32_t remote) const {
        return std::any_of(honest.begin(), honest.end(), [&](const Honest& p) {
            auto t = p.tookOver.find(remote);
            return &p != &h && t != p.tookOver.end() && t->second == h.id && localOf(p, remote);
        });
    }
    std::shared_ptr<core::Entity> entityOf(int32_t local) const {
        auto& entities = util::NetworkRegistry::get_instance()->entities;
        auto it = entities.find(local);
        return it == entities.end() ? nullptr : it->second;
    }
    std::optional<int32_t> valueHere(const Honest& h, int32_t remote, int32_t local) const {
        return valueOfNode(test::sharedValueNode(classOf(h, remote)), local);
    }
    std::optional<int32_t> valueOfNode(const std::string& uuid, int32_t local) const {
        auto registry = util::NetworkRegistry::get_instance();
        auto node = registry->nodes.find(uuid);
        if (node == registry->nodes.end()) return std::nullopt;
        auto v = node->second.values.find(local);
        if (v == node->second.values.end()) return std::nullopt;
        return v->second;
    }

    // What the sender's last handled message must have done by now.
    void checkEffect(Honest& h) {
        if (!h.effect) return;
        auto e = *h.effect;
        h.effect.reset();
        if (h.left) return;
        using M = server::PeerMsg;
        using E = server::PeerMsgEvent;
        std::string party = "honest " + h.id + (h.host ? " (host)" : "");
        auto local = e.object ? localOf(h, e.object) : std::nullopt;
        // The copy of its placed player object is made when it is in this
        // player's level and the level has loaded.
        bool copyToCome = e.object == PLACED_PAWN && e.copyToCome;
        auto believed = links ? links->hostController->believedHost : std::nullopt;
        auto where = [&] {
            auto& t = server::PeerTables::get();
            auto m = t.netIdMap.find(h.id);
            return std::string(mpc->levelDataLoaded ? "the level loaded" : "the level loading") +
                   ", believed host " + believed.value_or("none") + ", " +
                   std::to_string(m == t.netIdMap.end() ? 0 : m->second.size()) + " of its objects here";
        };
        switch (e.type) {
            case M::SPAWN:
                // Made, and taken with the duty in the same step: this
                // player drives it under the sender's name now, or filed it
                // under the host whose ping came after. Or taken over from a
                // sender that lost the duty to this player.
                if (!local && !takenWithDuty(h, e.object) && !takenOverFrom(h, e.object) && !filedWithTheDuty(h, e.object) &&
                    !madeWayForItsTaker(h, e.object))
                    fail(Rule::HandledTakesEffect, party,
                         "the spawn of " + std::to_string(e.object) + " was handled but nothing was made (" + where() + ")");
                break;
            case M::SHARED_VAL: {
                if (!local && (h.takenBack.count(e.object) || h.claimed.count(e.object) || h.owedAgain.count(e.object))) break;
                // Of a name it took with the duty, before this player filed it
                // under it: it names nothing of the sender's here yet, and its
                // cycle tells the value again.
                if (!local && h.inherited.count(e.object)) break;
                if (!local) {
                    if (copyToCome) {
                        h.valuesWaived[e.object] = e.a;
                        break;
                    }
                    // Its object not here as it came (it went as this
                    // player's word on who hosts changed: a host counted
                    // silent, its crates filed under another whose full state
                    // named none of them), with nothing sent before it still
                    // to come (the order is checked as it is handled): it
                    // waits for the object, which the sender's full state
                    // brings again. What it holds at the end is checked with the rest.
                    if (waitsForItsObject(h, e)) break;
                    fail(Rule::HandledTakesEffect, party,
                         "value " + std::to_string(e.a) + " of " + std::to_string(e.object) +
                             " was handled before its object was made (" + where() + ")");
                    break;
                }
                // Its node as it was sent: the object may be despawned by now on the sender's side.
                auto& uuids = util::NetworkRegistry::get_instance()->uuids;
                auto v = e.b >= 0 && static_cast<size_t>(e.b) < uuids.size() ? valueOfNode(uuids[static_cast<size_t>(e.b)], *local)
                                                                            : std::nullopt;
                if (v != e.a)
                    fail(Rule::HandledTakesEffect, party,
                         "value " + std::to_string(e.a) + " of " + std::to_string(e.object) + " was handled, but it holds " +
                             (v ? std::to_string(*v) : std::string("none")));
                break;
            }
            case M::MOUSE_CLICK: {
                if (!local) {
                    if (!copyToCome && !h.takenBack.count(e.object) && !h.owedAgain.count(e.object))
                        fail(Rule::HandledTakesEffect, party,
                             "a click on " + std::to_string(e.object) + " was handled before its object was made (" + where() + ")");
                    break;
                }
                auto& clicks = server::PeerTables::get().netMouseClicks;
                auto c = clicks.find(h.id);
                if (c == clicks.end() || c->second.entityId != *local || c->second.event != e.b)
                    fail(Rule::HandledTakesEffect, party, "a click on " + std::to_string(e.object) + " was handled but not kept");
                break;
            }
            case M::KEYBOARD: {
                auto* k = ui::KeyHandler::getRemoteKeyState(h.id, e.a);
                if (!k || k->down != (e.b != 0))
                    fail(Rule::HandledTakesEffect, party, "key " + std::to_string(e.a) + " was handled but not kept");
                break;
            }
            case M::MOUSE_MOVE: {
                auto& in = server::PeerTables::get().netMouseIn;
                auto m = in.find(h.id);
                if (m == in.end() || m->second.targetX != e.b)
                    fail(Rule::HandledTakesEffect, party, "pointer move " + std::to_string(e.a) + " was handled but not kept");
                break;
            }
            case M::EVENT:
                if (e.a == E::IN_LVL && !mpc->isLevelPeer(h.id))
                    fail(Rule::HandledTakesEffect, party, "its level join was handled but it is not in the level");
                else if (e.a == E::LEAVE_LVL && mpc->isLevelPeer(h.id))
                    fail(Rule::HandledTakesEffect, party, "its level leave was handled but it is in the level");
                else if (e.a == E::DESPAWN && local)
                    fail(Rule::HandledTakesEffect, party, "the despawn of " + std::to_string(e.object) + " was handled but it is here");
                break;
            default:
                break;
        }
    }

    // Whether the sender may still win an election: it is not the known host,
    // but no host that sorts below it is known (this player hosting or another).
    // A belief of this player's may be stale: only a host that sorts below
    // it knows a sender cannot win.
    bool mayWin(const Honest& h) const {
        auto host = links ? links->hostController : nullptr;
        if (!host) return false;
        if (host->get_isHost()) return h.id < me;
        return true;
    }
    // A spawn of a shared object, a state naming one, or the despawn of a
    // crate the level placed: the host's word.
    static bool hostWord(const Honest& h, const Sent& x, const PeerSimulation& sim) {
        if (x.ofTaken) return true;
        // A value or despawn of a name the sender took with the duty, while
        // the host before is counted silent or gone here and has the name:
        // it waits for the sender's ping (asked each time it is looked at).
        if ((x.type == server::PeerMsg::SHARED_VAL ||
             (x.type == server::PeerMsg::EVENT && x.a == server::PeerMsgEvent::DESPAWN)) &&
            h.inherited.count(x.object) && !sim.localOf(h, x.object) && sim.mpc &&
            server::HostHandover::namesInherited(*sim.mpc, h.id, x.object))
            return true;
        if (x.type == server::PeerMsg::EVENT && x.a == server::PeerMsgEvent::DESPAWN) return sim.isPlacedCrate(x.object);
        return (x.type == server::PeerMsg::SPAWN || x.type == server::PeerMsg::ENTITY_STATE) && (x.lanes & SHARED_LANE);
    }
    // Whose objects a waiting word names, for a failure's text.
    std::string laneNote(const Honest& h, const Sent& x) const {
        const uint8_t lanes = x.lanes & ~x.lanesHandled;
        bool attachment = x.type == server::PeerMsg::ENTITY_STATE
                              ? std::any_of(x.ids.begin(), x.ids.end(), [&](int32_t id) { return isAttachment(h, id); })
                              : isAttachment(h, x.object);
        std::string what = lanes == OWN_LANE      ? " (of its own objects)"
                           : lanes == SHARED_LANE ? " (of shared objects)"
                                                  : " (of its own objects and shared ones)";
        if (attachment) what.insert(what.size() - 1, ", an attachment among them");
        if (x.type == server::PeerMsg::ENTITY_STATE) what.insert(what.size() - 1, ": " + list(x.ids));
        return what;
    }
    // The oldest honest word still to come waits only for its link, this
    // player's load, its turn among what came during the load, or a host
    // that may still win (as long as a host's wait lasts); otherwise it goes
    // within a frame or two.
    void checkWaits() {
        if (!links || !links->peerMsgHandler) return;
        auto& t = server::PeerTables::get();
        const int64_t at = now();
        if (!mpc->levelDataLoaded) loadedSince.reset();
        else if (!loadedSince) loadedSince = at;
        for (auto& h : honest) {
            bool taken = !h.left && links->linkedPeer(h.id);
            if (!taken) h.takenSince.reset();
            else if (!h.takenSince) h.takenSince = at;
            if (!taken || !loadedSince) continue;
            if (auto box = t.inboxes.find(h.id); box != t.inboxes.end() && box->second.backlog) continue;
            // Behind a host's word that came while its sender might still win,
            // everything waits, as long as a host's wait lasts from when that
            // came. One that came after that wait was over waits anew: the
            // older was dropped by then, if it was not handled.
            // Each lane on its own: what the sender says of its own objects
            // never waits for a host.
            for (uint8_t lane : {OWN_LANE, SHARED_LANE}) {
                std::optional<int64_t> held;
                for (const auto& x : h.ledger) {
                    if (x.handled || x.deliveredAt < 0 || x.control || !(x.lanes & ~x.lanesHandled & lane)) continue;
                    if (lane == SHARED_LANE && hostWord(h, x, *this) && x.couldWin &&
                        (!held || x.deliveredAt - *held > server::MultiplayerController::HOST_WAIT_MS))
                        held = x.deliveredAt;
                    if (x.cancellable || x.droppable || superseded(h, x, lane)) continue;
                    // A despawn of a run-time object neither here nor waiting
                    // names nothing: its lane is this player's guess (the name
                    // may yet come to the sender with the duty), and passing
                    // it changes nothing. What it would hold up is judged by
                    // the words behind it.
                    if (x.type == server::PeerMsg::EVENT && x.a == server::PeerMsgEvent::DESPAWN && x.object < 0 &&
                        !localOf(h, x.object) && !spawnWaits(h.id, x.object))
                        continue;
                    // A spawn whose host's wait ran out went unmade: nothing of it waits.
                    if (x.type == server::PeerMsg::SPAWN && waitedOut(h, x) && !spawnWaits(h.id, x.object)) continue;
                    bool host = held.has_value();
                    int64_t since = std::max({host ? *held : x.deliveredAt, *h.takenSince, *loadedSince});
                    int64_t most = host ? server::MultiplayerController::HOST_WAIT_MS + 2000 : 1500;
                    if (at - since > most)
                        fail(Rule::NoNeedlessWait, "honest " + h.id,
                             describe(x) + laneNote(h, x) + " waited " + std::to_string(at - since) + " ms" +
                                 (host ? " for it to show it hosts" : ", though nothing holds it") + " (believed host " +
                                 links->hostController->believedHost.value_or("none") +
                                 (mpc->isHost() ? ", this player hosts" : "") + ")");
                    break;
                }
            }
        }
    }

    // A few seconds after the host's full state, whatever the phase of its
    // ping, each object it hosts that came to rest stands here where it has
    // it (judged once, while nothing of it waits and it is the believed host).
    void checkJoined() {
        const int64_t at = now();
        for (auto& h : honest) {
            if (!h.fullStateAt || at < *h.fullStateAt + 4000 + 2 * h.lag) continue;
            auto sentAt = *h.fullStateAt;
            h.fullStateAt.reset();
            auto& t = server::PeerTables::get();
            if (h.left || !h.host || h.rival || !believedHost(h.id) || !mpc->levelDataLoaded || h.stale ||
                (reloadedAt && *reloadedAt >= sentAt - 4000) ||
                t.inboxes.count(h.id))
                continue;
            std::vector<int32_t> off;
            for (int32_t id : objectsOf(h)) {
                if (!isShared(h, id) || h.moving.count(id)) continue;
                // Owed a state: where it has it is not told yet (a crate it
                // took over from a rival that lost to it this very step).
                if (h.dirty.count(id)) continue;
                if (auto named = h.namedAt.find(id); named != h.namedAt.end() && named->second > at - h.lag - JITTER_MS - 1000)
                    continue;
                auto local = localOf(h, id);
                auto o = local ? entityOf(*local) : nullptr;
                if (!o) continue;  // not made yet: its spawn's own checks tell
                if (!standsWhere(h, id, *o)) off.push_back(id);
            }
            if (!off.empty())
                fail(Rule::HonestLastHeld, "honest " + h.id + " (host) after its full state",
                     std::to_string(off.size()) + " of its objects at rest not where it has them (" + list(off) + ")");
        }
    }

    // A copy of a peer's placed player object that no state moved yet stands
    // where the level places that object, in x and in y.
    void checkCopies() {
        for (auto& h : honest) {
            auto local = h.left ? std::nullopt : localOf(h, PLACED_PAWN);
            auto o = local ? entityOf(*local) : nullptr;
            if (!o || o->netSprite || (o->displayPos.x == PLACED_X - 16 && o->displayPos.y == PLACED_Y - 16)) continue;
            fail(Rule::HonestLastHeld, "honest " + h.id + " (the copy of its placed player object)",
                 "made at " + standsAt(*o) + ", not where the level places it (" + std::to_string(PLACED_X) + ", " +
                     std::to_string(PLACED_Y) + ")");
        }
    }

    // What the run has reached of the game's limits.
    void checkReach() {
        if (!links) return;
        reach.list = std::max(reach.list, links->signalPeers.size());
        reach.inbox = std::max(reach.inbox, server::PeerTables::get().inboxBytes());
        reach.players = std::max(reach.players, mpc->levelPeers.size() + 1);
        for (const auto& h : honest) {
            auto& maps = server::PeerTables::get().netIdMap;
            auto m = maps.find(h.id);
            if (m == maps.end()) continue;
            // Run-time objects: the copy of the placed one does not count.
            size_t n = m->second.size() - m->second.count(PLACED_PAWN);
            reach.objects = std::max(reach.objects, n);
        }
    }

    void checkHostileCostNothing() {
        for (const auto& [id, was] : before) {
            auto is = holdingOf(id);
            std::string party = "honest " + id + " (by the hostile step)";
            if (was.linked && !is.linked) fail(Rule::ClaimNeverShutsOutLink, party, "its open link was dropped");
            // A listing alone ranks with any claim; one with a reported link does
            // not. One whose link waits may trade its place in a full list with
            // another link that waits (the line of links takes turns), as long
            // as its link and what it sent stay.
            if (was.listed && !is.listed && (was.linked || (was.waiting && !is.waiting)))
                fail(Rule::ClaimNeverShutsOutLink, party, "the listing of its reported link was dropped");
            if (was.waiting && !is.waiting && !is.linked)
                fail(Rule::ClaimNeverShutsOutLink, party, "its waiting link was dropped");
            if (was.listed && !is.listed && !was.linked && !was.waiting) honestOf(id)->unlistedByLeave = true;
            if (was.inLevel && !is.inLevel) fail(Rule::ClaimNeverShutsOutLink, party, "its place in the level was taken");
            const Holding& had = was;
            auto lost = [&](size_t a, size_t b, const char* what) {
                if (b < a)
                    fail(Rule::HonestGameLosesNothing, party,
                         std::string(what) + " went from " + std::to_string(a) + " to " + std::to_string(b) + " (hostile kind " +
                             std::to_string(lastKind) + "; its link " +
                             (had.linked ? "taken" : had.waiting ? "waiting" : "not reported") +
                             (is.linked != had.linked || is.waiting != had.waiting ? std::string(", now ") + (is.linked ? "taken" : is.waiting ? "waiting" : "not reported") : "") +
                             (had.inLevel ? ", in the level" : "") +
                             ", believed host " + links->hostController->believedHost.value_or("none") +
                             (mpc->isHost() ? ", this player hosts" : "") + ", all inboxes " +
                             std::to_string(server::PeerTables::get().inboxBytes()) + " bytes)");
            };
            // Its link taken in the step, or the receiver installed, what it
            // held is handed over: nothing lost.
            bool handedOver = (!was.linked && is.linked) || (!receiverBefore && links && links->peerMsgHandler);
            // Less what the budget cut fairly (judgeCuts).
            const auto* h = honestOf(id);
            auto less = [](size_t n, size_t cut) { return n > cut ? n - cut : 0; };
            if (!handedOver) lost(less(was.held, h->cutItems), is.held, "its held messages");
            if (loadedBefore == mpc->levelDataLoaded) {
                lost(less(was.heldSpawns, h->cutSpawns), is.heldSpawns, "its spawns held for the host's ping");
                // Handed over, a player's own spawns wait for the load in the game's queue.
                if (!handedOver) lost(less(was.queued, h->cutSpawns), is.queued, "its queued spawns");
            } else {
                // The load ended in the step: what was queued for it is held now.
                lost(less(was.heldSpawns + was.queued, h->cutSpawns), is.heldSpawns + is.queued, "its spawns held or queued");
            }
            lost(was.objects, is.objects, "its objects here");
        }
    }

    void checkTables() {
        using MC = server::MultiplayerController;
        using PC = server::PeerController;
        if (!links) {
            fail(Rule::TablesAgree, "this player", "no peer links after connecting");
            return;
        }
        auto& t = server::PeerTables::get();
        const auto& p2p = links->p2pPeers;
        const auto& sig = links->signalPeers;
        if (!std::is_sorted(p2p.begin(), p2p.end()) || std::adjacent_find(p2p.begin(), p2p.end()) != p2p.end())
            fail(Rule::TablesAgree, "this player", "open links are not sorted and unique");
        if (p2p.size() > MC::maxLevelPeers())
            fail(Rule::TablesAgree, "this player", std::to_string(p2p.size()) + " links open, above the game's players");
        // Views of the list, hashed: the check costs no copy of a thousand ids a step.
        listedIds.clear();
        bool twice = false;
        for (const auto& id : sig) twice |= !listedIds.insert(id).second;
        struct Listed {
            const std::unordered_set<std::string_view>& ids;
            bool count(std::string_view id) const { return ids.count(id) > 0; }
        } listed{listedIds};
        if (twice) fail(Rule::TablesAgree, "this player", "a user is listed twice");
        if (sig.size() > PC::MAX_SIGNAL_PEERS) fail(Rule::TablesAgree, "this player", "the list is above its bound");
        if (listed.count(me)) fail(Rule::TablesAgree, "this player", "its own id is listed as a peer");
        if (links->linkedPeer(me)) fail(Rule::TablesAgree, "this player", "linked to itself");
        // An honest sender claims to host exactly while a spawn of a shared
        // object of its waits here, and its inbox counts those spawns right.
        for (const auto& h : honest) {
            auto box = t.inboxes.find(h.id);
            size_t shared = 0, counted = 0;
            if (box != t.inboxes.end()) {
                counted = box->second.sharedSpawns;
                for (const auto& item : box->second.messages) shared += item.spawn && !item.spawn->pawn;
            }
            const bool claims = t.claimants.count(h.id) > 0;
            if (shared != counted || claims != (shared > 0))
                fail(Rule::TablesAgree, "honest " + h.id,
                     std::to_string(shared) + " shared spawns of it wait, its inbox counts " + std::to_string(counted) +
                         (claims ? ", and it is among the claimants" : ", and it is not among the claimants"));
        }
        for (const auto& p : p2p)
            if (t.waitingLinks.count(p)) fail(Rule::TablesAgree, p, "its link is both open and waiting");
        for (const auto& [p, since] : t.waitingLinks)
            if (listed.count(p) && p2p.size() < MC::maxLevelPeers())
                fail(Rule::TablesAgree, p, "its link waits though it is listed and there is room");
        for (const auto& [p, since] : t.listedSince)
            if (!listed.count(p) || links->linkedPeer(p))
                fail(Rule::TablesAgree, p, "it waits for a link though it is not listed, or is linked");
        std::unordered_set<std::string_view> inLevel(mpc->levelPeers.begin(), mpc->levelPeers.end());
        if (inLevel.size() != mpc->levelPeers.size()) fail(Rule::TablesAgree, "this player", "a level peer twice");
        if (inLevel.size() > MC::maxLevelPeers()) fail(Rule::TablesAgree, "this player", "the level is above its players");
        for (const auto& p : inLevel)
            if (!links->linkedPeer(std::string(p))) fail(Rule::TablesAgree, std::string(p), "in the level without an open link");
        // Objects: each mapped id names a live registered object; every
        // object made for a peer is named by exactly one entry.
        auto registry = util::NetworkRegistry::get_instance();
        auto& named = namedIds;
        named.clear();
        for (const auto& [p, map] : t.netIdMap) {
            if (!inLevel.count(p)) fail(Rule::TablesAgree, p, "objects mapped for a peer not in the level");
            for (const auto& [remote, local] : map) {
                ++named[local];
                auto it = registry->entities.find(local);
                if (it == registry->entities.end() || !it->second)
                    fail(Rule::TablesAgree, p, "mapped id " + std::to_string(remote) + " names no registered object");
            }
        }
        for (const auto& [local, n] : named)
            if (n > 1) fail(Rule::TablesAgree, "this player", "object " + std::to_string(local) + " mapped twice");
        auto& asked = askedObjects;
        asked.clear();
        for (const auto& [p, list] : t.requestedObjects)
            for (const auto& w : list)
                if (auto o = w.lock()) asked.insert(o.get());
        // Those this player drives as host, taken with the duty, are its own.
        for (const auto& e : registry->sharedEntities)
            if (e && e->get_id() < 0) asked.insert(e.get());
        auto requested = [&](const std::shared_ptr<core::Entity>& e) { return asked.count(e.get()) > 0; };
        // This player's own run-time objects are in no peer's map.
        for (const auto& [local, e] : registry->entities)
            if (local < 0 && !named.count(local) && !requested(e) && !ownMade.count(local))
                fail(Rule::TablesAgree, e && e->peerId ? *e->peerId : std::string("this player"),
                     "registered object " + std::to_string(local) + " that no peer's map names");
        std::unordered_set<const core::Entity*> dead;
        for (const auto& e : level->deadList) dead.insert(e.get());
        for (const auto& [key, e] : level->entities)
            if (e && e->get_id() < 0 && !named.count(e->get_id()) && !requested(e) && !dead.count(e.get()) &&
                !ownMade.count(e->get_id()))
                fail(Rule::TablesAgree, e->peerId.value_or("this player"),
                     "object " + std::to_string(e->get_id()) + " in the level that no peer's map names");
        // What waits is of peers that may still count.
        for (const auto& [p, box] : t.inboxes)
            if (!links->linkedPeer(p) && !t.waitingLinks.count(p) &&
                now() - box.since > (server::PeerController::HOLD_SECONDS + 2) * 1000)
                fail(Rule::TablesAgree, p, "messages held past their time for a user without an open link");
        // Over a taken link with the receiver installed and the level loaded,
        // only a spawn, a state (of shared objects, for their host) or a
        // placed crate's despawn (for its host) holds an inbox up.
        for (const auto& [p, box] : t.inboxes) {
            if (!links->linkedPeer(p) || !links->peerMsgHandler || !mpc->levelDataLoaded || box.empty()) continue;
            const auto& head = box.messages.front();
            const bool placedDespawn = head.event == server::PeerMsgEvent::DESPAWN && isPlacedCrate(head.eventValue);
            // A value or despawn of an object this player took from the
            // sender with the duty waits for the sender's ping.
            auto taken = [&, sender = p](int32_t id) {
                auto o = id < 0 ? entityOf(id) : nullptr;
                return o && o->netFiledFrom == sender && !o->peerId;
            };
            const bool ofTaken = (head.event == server::PeerMsgEvent::DESPAWN && taken(head.eventValue)) ||
                                 (head.value && taken(head.value->first));
            // A run-time name of a crate of the host before, while that host
            // is gone or silent: the sender may be the one taking its duty,
            // and its word about the crate waits for it to show it hosts.
            auto inherited = [&, sender = p](int32_t id) {
                const auto& hc = links->hostController;
                if (id >= 0 || !hc->lastHost || *hc->lastHost == sender) return false;
                if (hc->believedHost && !hc->believedHostSilent()) return false;
                auto m = mpc->netIdMap.find(*hc->lastHost);
                if (m == mpc->netIdMap.end() || !m->second.count(id)) return false;
                auto o = entityOf(m->second.at(id));
                return o && !o->peerId && !o->isMine;
            };
            // Such a word held for the sender's ping keeps waiting for it as
            // this player takes the same duty meanwhile: the sender sorts
            // below it, so its ping takes the duty from this player and gives
            // the name to it (until the host's wait runs out).
            auto heldForPing = [&, sender = p](int32_t id) {
                const auto* h = honestOf(sender);
                return h && h->inherited.count(id) && head.lane == server::Lane::Shared && mpc->isHost() && sender < me &&
                       now() - head.sinceMs <= server::MultiplayerController::HOST_WAIT_MS;
            };
            const bool ofInherited =
                (head.event == server::PeerMsgEvent::DESPAWN && (inherited(head.eventValue) || heldForPing(head.eventValue))) ||
                (head.value && (inherited(head.value->first) || heldForPing(head.value->first)));
            // So does a despawn of a crate the host this player follows took
            // from the sender: this player's word on who hosts may be stale.
            auto filed = [&, sender = p](int32_t id) {
                const auto& hc = links->hostController;
                if (id >= 0 || !hc->lastHost || *hc->lastHost == sender || *hc->lastHost == links->localUser()) return false;
                auto m = mpc->netIdMap.find(*hc->lastHost);
                if (m == mpc->netIdMap.end() || !m->second.count(id)) return false;
                auto o = entityOf(m->second.at(id));
                return o && o->netFiledFrom == sender && !o->peerId;
            };
            const bool ofFiled = head.event == server::PeerMsgEvent::DESPAWN && filed(head.eventValue);
            // Such a despawn whose crate went meanwhile (the host's full state
            // no longer named it) names nothing now: it goes as the inbox is
            // looked at again, at the sender's next word or, at the latest,
            // as the host's wait it began runs out.
            const bool wentMeanwhile = head.event == server::PeerMsgEvent::DESPAWN && head.lane == server::Lane::Shared &&
                                       head.eventValue < 0 &&
                                       now() - head.sinceMs <= server::MultiplayerController::HOST_WAIT_MS &&
                                       !(mpc->netIdMap.count(p) && mpc->netIdMap.at(p).count(head.eventValue)) &&
                                       !box.waitingSpawn(head.eventValue);
            // What waited for the load waits too while its lanes are sorted,
            // a few words a frame.
            const bool unsorted = box.sorting() && mpc->sortingLanes();
            if (!head.spawn && !head.state && !placedDespawn && !ofTaken && !ofInherited && !ofFiled && !wentMeanwhile && !unsorted)
                fail(Rule::TablesAgree, p, "messages held though its link is open and the receiver installed");
        }
    }

    void checkBudgets() {
        using PT = server::PeerTables;
        using MC = server::MultiplayerController;
        const auto& t = PT::get();
        // What waits, by why: over no taken link, spawns held for a host,
        // spawns queued for the level; a hand run's profile only (each item, every step).
        size_t text = 0, held = 0, queued = 0;
        for (const auto& [p, box] : t.inboxes)
            for (const auto& item : box.messages) {
                if (!onStep) break;
                if (!links->linkedPeer(p))
                    text += item.cost;
                else if (item.spawn && (!mpc->levelDataLoaded || box.backlog))
                    queued += item.cost;
                else if (item.spawn)
                    held += item.cost;
            }
        peak[0] = std::max(peak[0], text * 100 / PT::MAX_INBOX_ALL);
        peak[1] = std::max(peak[1], held * 100 / PT::MAX_INBOX_ALL);
        peak[2] = std::max(peak[2], queued * 100 / PT::MAX_INBOX_ALL);
        if (t.inboxBytes() > PT::MAX_INBOX_ALL)
            fail(Rule::BudgetsHold, "all peers", "inboxes " + std::to_string(t.inboxBytes()));
        if (t.used(PT::Budget::Inbox) != t.recount(PT::Budget::Inbox))
            fail(Rule::BudgetsHold, "all peers", "a running total that its tables do not add up to");
        for (const auto& [p, box] : t.inboxes) {
            if (box.charges.total() > PT::MAX_INBOX) fail(Rule::BudgetsHold, p, "an inbox above the sender's bound");
            if (box.charges.count() != box.size()) fail(Rule::BudgetsHold, p, "an inbox charged other than it holds");
        }
        for (const auto& [p, map] : t.netIdMap)
            if (map.size() > MC::MAX_PEER_OBJECTS + mpc->pawnSpecs.size())
                fail(Rule::BudgetsHold, p, "more objects than a peer may have");
        // What an honest sender has waiting follows its objects and nodes, not
        // the length of the wait: a word per object and node, its spawns, and
        // what no newer word replaces (clicks, keys, despawns).
        for (auto& h : honest) {
            auto box = t.inboxes.find(h.id);
            if (h.left || box == t.inboxes.end()) continue;
            std::set<int32_t> named;
            std::set<std::pair<int32_t, int32_t>> valued;
            size_t others = 0;
            // A despawn that took its waiting spawn back takes all its object's
            // words with it, itself too: what an object made and unmade while
            // the link waits (a particle) leaves nothing.
            for (const auto& x : h.ledger) {
                if (x.handled || x.cancellable) continue;
                if (x.type == server::PeerMsg::ENTITY_STATE) {
                    for (int32_t id : x.ids)
                        if (!h.takenBack.count(id)) named.insert(id);
                } else if (x.type == server::PeerMsg::SHARED_VAL) {
                    if (!h.takenBack.count(x.object)) valued.insert({x.b, x.object});
                } else if (x.type != server::PeerMsg::SPAWN && latestKind(x.type, x.a) < 0)
                    ++others;
            }
            // A value of a crate a rival claimed, passed as moot while its
            // spawn waits here, still waits behind it: one for its node.
            for (int32_t id : h.claimed)
                if (!localOf(h, id) && spawnWaits(h.id, id)) valued.insert({-1, id});
            // Stale words passed as moot that this player may hold still.
            if (box->second.empty()) {
                h.staleNamed.clear();
                h.staleValued.clear();
            }
            named.insert(h.staleNamed.begin(), h.staleNamed.end());
            valued.insert(h.staleValued.begin(), h.staleValued.end());
            size_t most = box->second.spawnCount + named.size() + valued.size() + others + 3;
            if (box->second.size() > most)
                fail(Rule::BudgetsHold, "honest " + h.id,
                     "its inbox holds " + std::to_string(box->second.size()) + " messages, above a word for each of its " +
                         std::to_string(named.size()) + " moved objects and " + std::to_string(valued.size()) +
                         " values, its " + std::to_string(box->second.spawnCount) + " spawns and " + std::to_string(others) +
                         " clicks, keys and despawns");
        }
    }

public:
    // One line per honest peer: what it did and how it ended here.
    std::string summary() const {
        std::string out;
        for (const auto& h : honest) {
            auto it = server::PeerTables::get().netIdMap.find(h.id);
            out += h.id + (h.host ? " host" : "") + (h.joined ? " joined" : "") + (h.left ? " left" : "") +
                   (links && links->linkedPeer(h.id) ? " linked" : "") +
                   " objects " + std::to_string(it == server::PeerTables::get().netIdMap.end() ? 0 : it->second.size()) +
                   " pawns " + std::to_string(h.pawns.size()) + " crates " + std::to_string(h.crates.size()) +
                   " despawned " + std::to_string(h.despawned.size()) + "\n";
        }
        auto believed = links ? links->hostController->believedHost : std::nullopt;
        out += "believed host " + believed.value_or("none") + (mpc->isHost() ? ", this player hosts" : "") + "\n";
        out += "budgets at most: held text " + std::to_string(peak[0]) + "%, held spawns " + std::to_string(peak[1]) +
               "%, queued spawns " + std::to_string(peak[2]) + "%\n";
        out += "limits reached: list " + std::to_string(reach.list) + " of " +
               std::to_string(server::PeerController::MAX_SIGNAL_PEERS) + ", players " + std::to_string(reach.players) +
               " of " + std::to_string(game::World::get_instance()->get_maxPlayers()) + ", objects " +
               std::to_string(reach.objects) + " of " + std::to_string(server::MultiplayerController::MAX_PEER_OBJECTS) +
               ", inboxes " + std::to_string(reach.inbox) + " of " + std::to_string(server::PeerTables::MAX_INBOX_ALL) +
               (reach.pastFull ? " and past full" : "") + (reach.pressed ? ", the squeeze pressed the others" : "") + "\n";
        out += "sent: shared values " + std::to_string(sentCount.values) + ", clicks " + std::to_string(sentCount.clicks) +
               ", keys " + std::to_string(sentCount.keys) + ", level changes " + std::to_string(sentCount.levelChanges) +
               ", particles " + std::to_string(sentCount.particles) + "; unreliable ones lost " + std::to_string(sentCount.lost) +
               ", reordered " + std::to_string(sentCount.reordered) + "\n";
        out += "states older than one applied: " + std::to_string(filtered) + "\n";
        out += "heaviest step: " + std::to_string(heaviest) + " entries per event and log (" + heaviestActor + ")\n";
        return out;
    }
    int lastHostileKind() const { return lastKind; }
private:
    void checkEnd() {
        ++step;
        checkTables();
        checkBudgets();
        checkReach();
        auto& t = server::PeerTables::get();
        auto believed = links ? links->hostController->believedHost : std::nullopt;
        for (const auto& h : honest) {
            std::string party = "honest " + h.id + (h.host ? " (host)" : "");
            if (h.left) {
                if (t.holds(h.id, server::PeerTables::Scope::Link) ||
                    std::count(mpc->levelPeers.begin(), mpc->levelPeers.end(), h.id))
                    fail(Rule::DepartedLeaveNothing, party, "the tables still name it after it left");
                for (const auto& [local, e] : util::NetworkRegistry::get_instance()->entities)
                    if (e && e->peerId == h.id)
                        fail(Rule::DepartedLeaveNothing, party, "object " + std::to_string(local) + " is left");
                continue;
            }
            bool linked = links && links->linkedPeer(h.id);
            bool inLevel = std::count(mpc->levelPeers.begin(), mpc->levelPeers.end(), h.id) > 0;
            // One that fell silent does not announce itself again after this
            // player's level change.
            if (!linked || (!inLevel && !h.silent))
                fail(Rule::HonestEndLinked, party,
                     std::string(linked ? "linked" : "not linked") + ", " + (inLevel ? "in the level" : "not in the level") +
                         (links && links->listedPeer(h.id) ? ", listed" : ", not listed") +
                         (t.waitingLinks.count(h.id) ? ", its link waits" : "") +
                         (h.unlistedByLeave ? "; a hostile leave named it before its link was reported" : ""));
            std::set<int32_t> want{PLACED_PAWN};
            want.insert(h.pawns.begin(), h.pawns.end());
            want.insert(h.attachments.begin(), h.attachments.end());
            if (h.host && believed == h.id)
                for (int32_t id : objectsOf(h))
                    if (isShared(h, id)) want.insert(id);
            // What stayed with it as it fell silent, its successor's names.
            if (h.silent)
                for (int32_t id : h.keptOfDuty) want.insert(id);
            // A peer that fell silent never sent what is still on its side of
            // the wire, nor what it made after it stopped sending.
            for (const auto& w : h.toMe)
                if (w.sent.type == server::PeerMsg::SPAWN) want.erase(w.sent.object);
            // Out of the level, it has no copy of its placed player object
            // here. Out of it as this player loaded the level again after it
            // fell silent, it has nothing here: the unload took its copies,
            // the keys of its player objects with them, and it tells nothing again.
            if (h.silent && !inLevel) want.erase(PLACED_PAWN);
            const bool goneWithTheLevel = h.silent && !inLevel && silentBeforeReload(h);
            if (goneWithTheLevel) want.clear();
            // Nor, of what it sent before this player loaded the level again,
            // what it had no time to tell again: the unload took those copies.
            // One that was still on its way or waiting as this player loaded
            // the level, or sent before it read that this player left, may or
            // may not have been made since: it names what it has.
            std::set<int32_t> mayHave;
            if (h.silent)
                for (auto it = want.begin(); it != want.end();) {
                    auto v = h.spawnVisit.find(*it);
                    const bool gone = *it != PLACED_PAWN && (v == h.spawnVisit.end() || v->second != visit);
                    if (gone && (h.spawnsAcrossReload.count(*it) || (v != h.spawnVisit.end() && v->second < 0)))
                        mayHave.insert(*it);
                    it = gone ? want.erase(it) : std::next(it);
                }
            std::set<int32_t> have;
            if (auto it = t.netIdMap.find(h.id); it != t.netIdMap.end())
                for (const auto& [remote, local] : it->second) have.insert(remote);
            for (int32_t id : want)
                if (isPlacedCrate(id) && localOf(h, id)) have.insert(id);
            std::vector<int32_t> missing, ghosts, extra;
            for (int32_t id : want)
                if (!have.count(id)) missing.push_back(id);
            for (int32_t id : have) {
                if (want.count(id) || mayHave.count(id)) continue;
                // Made here while one was the believed host, which went or
                // fell silent, or lost a meeting: those that went with a
                // silent host's duty to a peer are checked, taken or not (see
                // takeDuty); of the others, those of a host whose duty this
                // player took are not (those of a host that left are). A
                // rival's that lost are checked while the winner holds them:
                // it took them over.
                // Of a silent host whose duty this player took, one stays
                // with it only where another object of this player's has
                // its name.
                const bool keptHere = h.silent && dutyFromHere.count(h.id) && takenWithTheDuty.count(id);
                if (!dutyJudged.count({h.id, id}) && (!keptHere || nameHeldHere(id)) &&
                    (takenWithTheDuty.count(id) || (madeHereAsHost(id) && !claimedByRival(id))))
                    continue;
                (h.despawned.count(id) ? ghosts : extra).push_back(id);
            }
            const auto ofVisitsLeft =
                std::count_if(extra.begin(), extra.end(), [&](int32_t id) { return h.leftBehind.count(id) > 0; });
            if (!missing.empty() || !extra.empty())
                fail(Rule::HonestObjectsOnce, party,
                     std::to_string(missing.size()) + " of " + std::to_string(want.size()) + " objects missing (" +
                         list(missing) + "), " + std::to_string(extra.size()) + " unknown here (" + list(extra) + ")" +
                         (ofVisitsLeft ? ", " + std::to_string(ofVisitsLeft) + " of them of a visit it left" : "") +
                         (h.host && believed != h.id ? ", not believed host" : ""));
            if (!ghosts.empty())
                fail(Rule::NothingDespawnedLeft, party,
                     std::to_string(ghosts.size()) + " despawned objects still here (" + list(ghosts) + ")");
            checkLastHeld(h, want, !goneWithTheLevel);
            // It has each of this player's run-time objects, once (a second
            // spawn of one it has is refused there), and nothing else of it.
            if (!inLevel || h.silent || h.awayUntil || !h.countsMe) continue;
            std::vector<int32_t> lacks, stale;
            for (const auto& [id, _] : ownMade)
                if (!h.ofMine.count(id)) lacks.push_back(id);
            for (int32_t id : h.ofMine)
                if (!ownMade.count(id)) stale.push_back(id);
            if (!lacks.empty() || !stale.empty())
                fail(Rule::OwnObjectsOnce, party,
                     "lacks " + std::to_string(lacks.size()) + " of this player's " + std::to_string(ownMade.size()) +
                         " run-time objects (" + list(lacks) + "), has " + std::to_string(stale.size()) +
                         " it no longer has (" + list(stale) + ")");
        }
        checkOwnDuty();
        // The level's crates a host despawned are gone here too.
        std::map<std::string, std::vector<int32_t>> placedLeft;
        for (const auto& [id, by] : placedGone)
            if (entityOf(id)) placedLeft[by].push_back(id);
        for (const auto& [by, ids] : placedLeft)
            fail(Rule::NothingDespawnedLeft, "honest " + by + " (host)",
                 std::to_string(ids.size()) + " of the level's crates it despawned still here (" + list(ids) + ")");
        if (cfg.directFills && cfg.hostile) {
            auto world = game::World::get_instance();
            auto players = static_cast<size_t>(world->get_maxPlayers());
            auto need = [&](bool ok, const std::string& what) {
                if (!ok) fail(Rule::LimitsReached, "the limits plan", what);
            };
            need(reach.players >= players, "players " + std::to_string(reach.players) + " of " + std::to_string(players));
            need(reach.list >= server::PeerController::MAX_SIGNAL_PEERS,
                 "the list " + std::to_string(reach.list) + " of " + std::to_string(server::PeerController::MAX_SIGNAL_PEERS));
            need(cfg.hostObjects < server::MultiplayerController::MAX_PEER_OBJECTS ||
                     reach.objects >= server::MultiplayerController::MAX_PEER_OBJECTS,
                 "objects of the host " + std::to_string(reach.objects) + " of " +
                     std::to_string(server::MultiplayerController::MAX_PEER_OBJECTS));
            need(reach.pastFull, "the inbox budget not past full (at most " + std::to_string(reach.inbox) + " of " +
                                     std::to_string(server::PeerTables::MAX_INBOX_ALL) + " bytes)");
            need(!cfg.hostFirst || reach.hostAboveFlooders,
                 "the host this player takes for the host never held more than each flooder above its share");
            need(!cfg.hostFirst || reach.squeezed,
                 "the budget was never full of senders within their shares, the host keeping its words and taking room "
                 "from the others', while its ping came");
        }
    }

    // This player hosts, having taken the duty from a host that fell silent:
    // each shared object of that host it had is its own now, under its
    // name, or, where one of its own objects has the name, still that
    // host's.
    void checkOwnDuty() {
        if (!mpc->isHost() || dutyToMe.empty()) return;
        auto registry = util::NetworkRegistry::get_instance();
        std::vector<int32_t> lost;
        for (const auto& [name, whose] : dutyToMe) {
            const int32_t id = name;
            const auto* from = honestOf(whose);
            if (!from || !from->madeAsHost.count(id) || from->despawned.count(id)) continue;
            // This player loaded the level again after that host's page hung:
            // the unload took every copy of its objects here (and what this
            // player drove of them), and a hung page never names them again.
            if (silentBeforeReload(*from)) continue;
            auto e = registry->entities.find(id);
            const bool driven = e != registry->entities.end() && e->second && !e->second->peerId &&
                                std::find(registry->sharedEntities.begin(), registry->sharedEntities.end(), e->second) !=
                                    registry->sharedEntities.end();
            if (driven) continue;
            // Kept only where another object of this player's has the name.
            if (!nameHeldHere(id) || !localOf(*from, id)) lost.push_back(id);
        }
        if (!lost.empty())
            fail(Rule::HonestObjectsOnce, "this player (host)",
                 std::to_string(lost.size()) + " of the shared objects that went with the duty to it neither driven here nor kept with their host (" +
                     list(lost) + ")");
    }

    // This player loaded its level again after the peer's page hung.
    bool silentBeforeReload(const Honest& h) const { return h.silentAt && reloadedAt && *h.silentAt <= *reloadedAt; }

    // Each of its objects here stands where its last state put it and holds
    // the last value it sent; each of its keys is as it last sent it (unless
    // `keys` is false: its player objects went with this player's level).
    void checkLastHeld(const Honest& h, const std::set<int32_t>& want, bool keys = true) {
        std::string party = "honest " + h.id + (h.host ? " (host)" : "");
        std::vector<int32_t> unmoved, wrongValue, noValue;
        std::string why;
        size_t passedOver = 0, neverNamed = 0;
        for (int32_t id : want) {
            auto local = localOf(h, id);
            if (!local) continue;  // missing: told above
            auto o = entityOf(*local);
            if (!o || !standsWhere(h, id, *o)) {
                if (unmoved.empty())
                    why = "; " + std::to_string(id) + (isAttachment(h, id) ? " (an attachment)" : "") + " stands at " +
                          (o ? standsAt(*o) : std::string("nowhere")) +
                          ", its sender has it at (" + std::to_string(posOf(h, id)) + ", " + std::to_string(posYOf(h, id)) +
                          ")" + why;
                unmoved.push_back(id);
                auto word = h.lastWord.find(id);
                if (word == h.lastWord.end())
                    ++neverNamed;
                else if (!word->second.skipped.empty()) {
                    if (passedOver++ == 0)
                        why += "; the last state here naming " + std::to_string(id) + " (frame " +
                              std::to_string(word->second.frame) + ") the controller passed over: " + word->second.skipped;
                }
            }
            auto v = h.values.find(id);
            if (v == h.values.end()) continue;
            if (auto w = h.valuesWaived.find(id); w != h.valuesWaived.end() && w->second == v->second) continue;
            // A hung page never told it again since this player loaded the
            // level again: the unload took it with the copy.
            if (auto sentIn = h.valueVisit.find(id); h.silent && (sentIn == h.valueVisit.end() || sentIn->second != visit)) continue;
            auto here = valueHere(h, id, *local);
            if (here == v->second) continue;
            (here ? wrongValue : noValue).push_back(id);
        }
        if (!unmoved.empty())
            fail(Rule::HonestLastHeld, party,
                 std::to_string(unmoved.size()) + " of " + std::to_string(want.size()) +
                     " objects not where it has them (" + list(unmoved) + "): " + std::to_string(neverNamed) +
                     " with no state of it handled here, " + std::to_string(passedOver) +
                     " whose last one came older than one applied" + why);
        if (!wrongValue.empty() || !noValue.empty())
            fail(Rule::HonestLastHeld, party + " values",
                 std::to_string(wrongValue.size()) + " objects hold another value than the last it sent (" +
                     list(wrongValue) + "), " + std::to_string(noValue.size()) + " none (" + list(noValue) + ")");
        for (const auto& [code, down] : keys ? h.keys : std::map<int32_t, bool>{}) {
            auto* k = ui::KeyHandler::getRemoteKeyState(h.id, code);
            if (!k || k->down != down)
                fail(Rule::HonestLastHeld, party + " keys", "key " + std::to_string(code) + " is not as it last sent it");
        }
    }

    // Its sender has it where it was made, or where its last state put it: in x and in y.
    // An object no state moved stands where it was made: a copy or a
    // spawn made here, centred on where the level or the spawn puts it.
    bool standsWhere(const Honest& h, int32_t id, const core::Entity& o) const {
        int32_t x = posOf(h, id), y = posYOf(h, id);
        if (!o.netSprite) {
            bool placedHere = id == PLACED_PAWN || isPlacedCrate(id);
            const auto made = madeAtOf(h, id);
            int32_t madeX = placedHere ? PLACED_X : made.first, madeY = placedHere ? PLACED_Y : made.second;
            if (!isPlacedCrate(id) && (o.displayPos.x != madeX - 16 || o.displayPos.y != madeY - 16)) return false;
            return x == madeX && y == madeY;
        }
        return o.netSprite->get_x() == x - 16 && o.netSprite->get_y() == y - 16;
    }
    static std::string standsAt(const core::Entity& o) {
        if (!o.netSprite)
            return "(" + std::to_string(static_cast<int>(o.displayPos.x) + 16) + ", " +
                   std::to_string(static_cast<int>(o.displayPos.y) + 16) + "), no state applied";
        return "(" + std::to_string(static_cast<int>(o.netSprite->get_x()) + 16) + ", " +
               std::to_string(static_cast<int>(o.netSprite->get_y()) + 16) + ")";
    }

    static std::string list(const std::vector<int32_t>& ids) {
        std::string out;
        for (size_t i = 0; i < ids.size() && i < 6; ++i) out += (i ? " " : "") + std::to_string(ids[i]);
        if (ids.size() > 6) out += " ...";
        return out;
    }

    Config cfg;
    Choices& rnd;
    std::shared_ptr<bridge::ScriptedBridge> page;
    std::shared_ptr<game::Level> level;
    std::shared_ptr<server::MultiplayerController> mpc;
    std::shared_ptr<server::PeerController> links;
    std::string me;
    std::vector<Honest> honest;
    std::vector<std::string> fullIds;
    std::set<std::string> hostileLinks;
    std::set<std::string> askedIn;  // the attacker's links told to join the level while it fills the game
    // The level's crates a host despawned, and which host.
    std::map<int32_t, std::string> placedGone;
    // Made after the class list is fixed (the first serializer fixes it).
    std::unique_ptr<serial::Serializer> writerPtr, readerPtr;
    int64_t loadAt = 0;
    int64_t tickFrom = 0;  // the clock before the tick that runs
    // A real peer's states, one each 50 ms of its frames.
    static constexpr int64_t STATE_MS = static_cast<int64_t>(server::HostController::STATE_DELAY_SECONDS * 1000 + 0.5);
    std::optional<int64_t> loadedSince;  // this player's level loaded since then
    std::optional<int64_t> reloadedAt;   // this player left its level and loaded it again then
    bool reloaded = false, quiet = false, hostileStep = false;
    // When this player last took over hosting, what it shared then, and whether that was judged.
    std::optional<int64_t> takeoverAt;
    std::set<int32_t> sharedAtTakeover;
    bool takeoverJudged = false;
    int64_t step = 0;
    int lastKind = -1;
    std::string actor;
    std::map<std::string, Holding> before;
    bool receiverBefore = false, loadedBefore = false;
    // What honest senders had waiting before the message being delivered,
    // and how many senders held anything then, the message's own counted.
    std::vector<Held> heldBefore;
    size_t heldSenders = 1;
    // The believed host then, and what it held (it gives way last).
    std::string keeper;
    size_t keeperBytes = 0;
    size_t peak[3] = {0, 0, 0};  // the most of each budget used, in percent
    struct Reach {
        size_t list = 0, players = 0, objects = 0, inbox = 0;
        bool pastFull = false;
        // The host this player takes for the host held more than each
        // flooder above its share; its words were cut by many within theirs.
        bool hostAboveFlooders = false, squeezed = false;
        // In the squeeze the host's words took room from the others'.
        bool pressed = false;
    } reach;
    // The squeeze (squeeze()) is still to come.
    bool squeezeDue = false;
    bool floodDue = false;  // the third fifth's flood of taken links, put off
    struct SentCount {
        size_t values = 0, clicks = 0, keys = 0, levelChanges = 0, particles = 0, lost = 0, reordered = 0;
    } sentCount;
    // The step's events and messages handled, and its most work per event and log.
    uint64_t stepEvents = 0, stepHandled = 0;
    size_t lastTablesSize = 0;
    double heaviest = 0;
    double workBank = 0;  // work the steps so far were due and did not use
    size_t filtered = 0;  // honest states older than one applied, which the controller passes over
    std::string heaviestActor;
    std::unordered_map<std::string, Honest*> honestById;
    // The table check's scratch, kept between steps: a step allocates nothing for it.
    std::unordered_set<std::string_view> listedIds;
    std::unordered_map<int32_t, int> namedIds;
    std::unordered_set<const core::Entity*> askedObjects;
    std::map<int32_t, int32_t> nodeIndex;  // each class's shared-value node's network index
    std::shared_ptr<core::Entity> ownPawn;
    std::vector<std::shared_ptr<core::Entity>> placed;
    // This player's game: the nodes that make and take out its run-time
    // player objects, what it has of them now, and the visit of the level
    // each was made in (a visit ends with the level's unload).
    std::shared_ptr<logic::components::Spawn2> makeOwn;
    std::shared_ptr<logic::components::Destroyer> destroyOwn;
    std::shared_ptr<logic::components::Attachment> carryOwn;  // a crate its placed player object carries
    std::map<int32_t, std::shared_ptr<core::Entity>> ownMade;
    std::map<int32_t, int> madeInVisit;
    int visit = 0;
    bool reloading = false;  // this player's level loads through its own load, from loadAt on
    int32_t savedVersion = 2;
    std::unique_ptr<serial::Serializer> probePtr;
    serial::Serializer& probe() {
        if (!probePtr) probePtr = std::make_unique<serial::Serializer>();
        return *probePtr;
    }
    std::vector<Violation> found;
    std::set<std::pair<Rule, std::string>> reported;
};

}  // namespace sim
