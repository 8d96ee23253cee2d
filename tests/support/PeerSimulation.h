#pragma once
// A seeded simulation of one player's multiplayer layer, played through the
// scripted page: the real controller of this player, a few honest peers that
// follow the protocol (they join the channel, link, announce themselves, send
// their full state, states, spawns and despawns, ping while they host, leave,
// take over when the host leaves; some links are slow or fail a few times),
// and a hostile channel and page mixed in (floods of joins, leaves, lists,
// link reports for invented ids, and messages over the attacker's own links:
// joins of the level, spawns and despawns for any id, states, long text).
// Everything happens in an order the page allows: a link is reported open only
// to a peer that answered, a link report may come before or after its user's
// listing, and what comes over one link comes in the order it was sent.
//
// After every step the tables must agree and the budgets hold; after a quiet
// spell at the end (the attacker stopped) every honest peer that stayed must
// be linked and in the level, with each of its objects here exactly once, and
// nothing despawned or departed left. Each broken rule is a Violation naming
// the rule, the party, the step and the seed.
//
// Where the choices come from is the caller's: a seeded generator (the test)
// or a fuzzer's bytes. No test framework: the fuzzer builds it too.

#include <algorithm>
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
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "bridge/Bridge.h"
#include "bridge/scripted/ScriptedBridge.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Assets.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/triggers/KeyHandler.h"
#include "logic/triggers/MouseClick.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"
#include "serial/Serializer.h"
#include "support/NetworkedLevel.h"
#include "support/PackagedRtcReply.h"
#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/RESTClient.h"
#include "server/RestUrl.h"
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
};

class PeerSimulation {
public:
    static constexpr int32_t LEVEL_ID = 7;
    static constexpr int32_t HERO = 5, CRATE = 6;
    static constexpr int32_t PLACED_PAWN = 70;
    // Hostile parties with a listing and a link of their own: they take
    // places like honest ones, and the game has room for them all.
    static constexpr size_t HOSTILE_FULL = 8;

    PeerSimulation(Config config, Choices& choices) : cfg(config), rnd(choices) { setUp(); }
    ~PeerSimulation() { tearDown(); }
    PeerSimulation(const PeerSimulation&) = delete;
    PeerSimulation& operator=(const PeerSimulation&) = delete;

    // The schedule, the quiet spell and the final checks.
    void run() {
        for (step = 1; step <= cfg.steps && !rnd.done(); ++step) {
            act();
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
        std::set<int32_t> despawned;
        // Over the link, in order, each due after the link's latency.
        struct Wire {
            int64_t due = 0;
            std::string text;
            int32_t crate = 0;  // the shared object it spawns, if it does
        };
        std::deque<Wire> toMe, fromMe;
        int64_t lag = 50;  // most latency of its link, in ms
        // A hostile leave named it while only its listing was here.
        bool unlistedByLeave = false;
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
        world->_maxPlayers = static_cast<int32_t>(1 + cfg.honest + HOSTILE_FULL + 1);
        level = test::networkedLevel(LEVEL_ID, CRATE, HERO);
        mpc = std::make_shared<server::MultiplayerController>();
        world->multiplayer = mpc;
        addSpec();
        // Half the runs connect while the level still loads.
        loadAt = rnd.oneIn(2) ? 0 : rnd.between(100, 8000);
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
        auto world = game::World::get_instance();
        if (world->multiplayer == mpc) world->multiplayer.reset();
        links.reset();
        mpc.reset();
        world->currentLevel.reset();
        world->levels.clear();
        world->library.reset();
        level.reset();
        bridge::Bridge::install(nullptr);
        display::Assets::reset();
        util::Config::reset();
        util::NetworkRegistry::resetInstance();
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
        std::error_code ignored;
        std::filesystem::remove_all(packageRoot(), ignored);
        util::log::setSink(nullptr);
    }

    static std::filesystem::path packageRoot() {
        return std::filesystem::temp_directory_path() / ("pebble_sim_pkg_" + std::to_string(::getpid()));
    }

    // The back end's connection info, answered from a package.
    void packageReply() {
        nlohmann::json reply = {{"signal_token", "sim-token"},
                                {"signal_host", "loopback"},
                                {"turn_hosts", {{"s", "ok"}, {"v", {{"iceServers", nlohmann::json::array()}}}}}};
        test::packageRtcReply(reply, packageRoot());
    }

    void addSpec() {
        mpc->addPawnSpec(nlohmann::ordered_json{{"entityClass", HERO}, {"x", 64}, {"y", 32},
                                                {"id", PLACED_PAWN}, {"levelId", LEVEL_ID}, {"name", "me"}});
    }

    void makeParties() {
        // Below this player's id the first opens no link itself; the lowest hosts.
        const char* low[] = {"u0a", "u0b", "u0c", "u0d"};
        const char* high[] = {"uza", "uzb", "uzc", "uzd"};
        for (size_t i = 0; i < cfg.honest; ++i) {
            Honest h;
            h.id = i % 2 == 0 ? low[(i / 2) % 4] : high[(i / 2) % 4];
            if (i >= 8) h.id += std::to_string(i);
            h.joinAt = rnd.oneIn(3) ? 0 : rnd.between(0, std::max<int64_t>(1000, cfg.steps * 20));
            if (rnd.oneIn(3)) h.leaveAt = h.joinAt + rnd.between(2000, std::max<int64_t>(4000, cfg.steps * 40));
            h.failures = rnd.oneIn(3) ? static_cast<int>(rnd.below(3)) : 0;
            h.lag = rnd.oneIn(4) ? rnd.between(200, 1500) : rnd.between(10, 150);
            for (int n = static_cast<int>(rnd.below(3)); n > 0; --n) h.pawns.push_back(h.nextId--);
            honest.push_back(std::move(h));
        }
        std::sort(honest.begin(), honest.end(), [](const Honest& a, const Honest& b) { return a.id < b.id; });
        if (!honest.empty() && honest.front().id < me) {
            honest.front().host = true;
            for (int n = 0; n < 10; ++n) honest.front().crates.push_back(honest.front().nextId--);
        }
        for (size_t i = 0; i < HOSTILE_FULL; ++i) fullIds.push_back("u!f" + std::to_string(i));
    }

    serial::Serializer& writer() { return *writerPtr; }
    serial::Serializer& reader() { return *readerPtr; }

    // --- the page and the channel ---
    void signal(const nlohmann::json& m) { page->invoke("onWebsocketMsg", {m.dump()}); }
    void report(const std::string& id) { page->invoke("onPeerConnect", {id}); }
    void closed(const std::string& id) { page->invoke("onPeerDisconnect", {id}); }
    void failed(const std::string& id) { page->invoke("onPeerConnectFailed", {id}); }
    void deliverText(const std::string& from, const std::string& text) { page->invoke("onPeerMsg", {text, from}); }

    std::string envelope(int32_t type, const std::shared_ptr<serial::Serializable>& payload) {
        auto msg = std::make_shared<server::PeerMsg>(type, LEVEL_ID);
        if (payload) msg->data = writer().serialize(payload);
        return util::base64Encode(writer().serialize(msg));
    }
    std::string event(int32_t e, int32_t v) { return envelope(server::PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(e, v)); }
    std::string spawn(int32_t cls, int32_t id, bool pawn) {
        return envelope(server::PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(cls, id, pawn, 10, 20));
    }
    std::string state(int32_t frame, const std::vector<int32_t>& ids) {
        auto s = std::make_shared<server::PeerMsgState>(frame, nullptr, server::PeerMsgState::Sources{});
        for (int32_t id : ids) {
            s->eid->push_back(id);
            s->x->push_back(100);
            s->y->push_back(10);
            s->av->push_back(0);
            s->r->push_back(0);
        }
        return envelope(server::PeerMsg::ENTITY_STATE, s);
    }

    Honest* honestOf(const std::string& id) {
        for (auto& h : honest)
            if (h.id == id) return &h;
        return nullptr;
    }

    // What this player asked of the page since the last look: link requests,
    // and messages, which reach the honest peers whose link is open at the
    // page (a broadcast reaches waiting links too).
    void readPage() {
        for (const auto& call : page->calls()) {
            if (call.name == "rtcXirsys.connectPeer" && !call.args.empty() && call.args[0].is_string()) {
                if (auto* h = honestOf(call.args[0].get<std::string>()); h && h->joined && !h->left && !h->pageOpen &&
                                                                          !h->attemptAt)
                    h->attemptAt = now() + linkDelay(*h);
            } else if (call.name == "rtcXirsys.sendP2P" && call.args.size() >= 2) {
                if (auto* h = honestOf(call.args[1].get<std::string>()); h && h->pageOpen)
                    push(h->fromMe, *h, call.args[0].get<std::string>());
            } else if (call.name == "rtcXirsys.broadcastP2P" && !call.args.empty()) {
                for (auto& h : honest)
                    if (h.pageOpen) push(h.fromMe, h, call.args[0].get<std::string>());
            }
        }
        page->clear();
    }

    int64_t now() const { return display::Clock::getTimer(); }
    // Slow links take up to twenty seconds; most take a fraction of one.
    // A few take longer than a listing waits for its link.
    int64_t linkDelay(const Honest&) {
        if (rnd.oneIn(12)) return rnd.between(30000, 45000);
        return rnd.oneIn(4) ? rnd.between(1000, 20000) : rnd.between(20, 600);
    }

    // --- what an honest peer does ---
    // Due after the link's latency, and no sooner than what went before it.
    void push(std::deque<Honest::Wire>& q, const Honest& h, std::string text, int32_t crate = 0) {
        int64_t due = now() + rnd.between(5, h.lag);
        if (!q.empty()) due = std::max(due, q.back().due);
        q.push_back({due, std::move(text), crate});
    }

    void honestSends(Honest& h, const std::string& text, int32_t crate = 0) {
        if (h.pageOpen) push(h.toMe, h, text, crate);
    }

    void join(Honest& h) {
        h.joined = true;
        // The channel may say so after the link is reported.
        h.listAt = now() + (rnd.oneIn(2) ? 0 : rnd.between(10, 3000));
        // The higher id of a pair opens the link.
        if (h.id > me && !h.attemptAt) h.attemptAt = now() + linkDelay(h);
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
        push(h.toMe, h, event(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
        h.nextAnnounce = now() + 4000;
        if (rnd.oneIn(2))
            h.reportAt = now();
        else
            h.reportAt = now() + rnd.between(10, 3000);
    }

    void leave(Honest& h) {
        honestSends(h, event(server::PeerMsgEvent::LEAVE_LVL, LEVEL_ID));
        while (!h.toMe.empty()) deliverOne(h);
        h.listAt.reset();
        signal({{"type", "leave"}, {"from", h.id}});
        if (h.pageOpen) closed(h.id);
        h.pageOpen = false;
        h.left = true;
        h.toMe.clear();
        h.fromMe.clear();
        if (h.host || h.hostFrom) {
            h.host = false;
            h.hostFrom.reset();
            // The lowest honest peer still here below this player takes over
            // once it notices the silence.
            for (auto& s : honest)
                if (!s.left && s.joined && s.id < me && &s != &h) {
                    s.hostFrom = now() + 6000;
                    break;
                }
        }
    }

    void deliverOne(Honest& h) {
        if (h.toMe.empty()) return;
        auto w = h.toMe.front();
        h.toMe.pop_front();
        auto& text = w.text;
        deliverText(h.id, text);
    }

    // The honest peer reads one message this player sent it.
    void readOne(Honest& h) {
        if (h.fromMe.empty()) return;
        auto text = util::urlDecode(h.fromMe.front().text);
        h.fromMe.pop_front();
        auto bytes = server::wire::decodeText(text);
        if (!bytes) return;
        std::string error;
        auto msg = server::wire::readEnvelope(reader(), std::move(*bytes), &error);
        if (!msg) return;
        if (msg->msgType == server::PeerMsg::HOST_ELECT) {
            honestSends(h, envelope(server::PeerMsg::ELECT_OK, nullptr));
            if (h.hostFrom) h.hostFrom = now();
            return;
        }
        if (msg->msgType != server::PeerMsg::EVENT) return;
        auto ev = server::wire::readPayload<server::PeerMsgEvent>(reader(), *msg, &error);
        if (!ev) return;
        if (ev->event == server::PeerMsgEvent::IN_LVL && !h.countsMe) {
            // It counts this player in its level once and sends its full state.
            h.countsMe = true;
            for (int32_t id : h.pawns) honestSends(h, spawn(HERO, id, true));
            if (h.host)
                for (int32_t id : h.crates) honestSends(h, spawn(CRATE, id, false), id);
        } else if (ev->event == server::PeerMsgEvent::LEAVE_LVL) {
            h.countsMe = false;
        }
    }

    // Its own doings on a tick: states, pings, announcements, the link.
    void honestTick(Honest& h) {
        int64_t t = now();
        if (!h.joined && t >= h.joinAt) join(h);
        if (!h.joined || h.left) return;
        if (h.listAt && t >= *h.listAt) {
            h.listAt.reset();
            signal({{"type", "join"}, {"from", h.id}});
        }
        if (h.leaveAt && t >= *h.leaveAt && !quiet) {
            leave(h);
            return;
        }
        if (h.attemptAt && t >= *h.attemptAt) openLink(h);
        if (!h.pageOpen) return;
        if (h.reportAt && t >= *h.reportAt) {
            h.reportAt.reset();
            h.reported = true;
            report(h.id);
        }
        if (h.hostFrom && t >= *h.hostFrom) {
            h.hostFrom.reset();
            h.host = true;
        }
        if (t >= h.nextState) {
            std::vector<int32_t> ids{PLACED_PAWN};
            ids.insert(ids.end(), h.pawns.begin(), h.pawns.end());
            honestSends(h, state(++h.frame, ids));
            h.nextState = t + rnd.between(50, 400);
        }
        if (h.host && h.countsMe && t >= h.nextPing) {
            honestSends(h, envelope(server::PeerMsg::HOST_PING, nullptr));
            h.nextPing = t + 2000;
        }
        if (t >= h.nextAnnounce) {
            honestSends(h, event(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
            h.nextAnnounce = t + 4000;
        }
    }

    // A spawn or despawn of its own, sent to every open link.
    void honestActs(Honest& h) {
        if (!h.joined || h.left) return;
        auto& list = h.host && rnd.oneIn(2) ? h.crates : h.pawns;
        bool crate = &list == &h.crates;
        if (list.size() < (crate ? 14u : 5u) && (list.empty() || rnd.oneIn(2))) {
            int32_t id = h.nextId--;
            list.push_back(id);
            honestSends(h, spawn(crate ? CRATE : HERO, id, !crate), crate ? id : 0);
        } else if (!list.empty()) {
            size_t i = rnd.below(static_cast<uint32_t>(list.size()));
            int32_t id = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            h.despawned.insert(id);
            honestSends(h, event(server::PeerMsgEvent::DESPAWN, id));
        }
    }

    // --- the attacker ---
    std::string invented(char kind, size_t i) const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "u!%c%05zu", kind, i);
        return buf;
    }
    size_t floodSize() { return 1 + rnd.below(static_cast<uint32_t>(std::max<size_t>(1, cfg.scale))); }

    void hostileActs() {
        auto kind = rnd.below(12);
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
            case 5: {  // a full party: listed and linked
                auto id = fullIds[rnd.below(HOSTILE_FULL)];
                bool first = rnd.oneIn(2);  // the link report before the listing, or after
                if (first && hostileLinks.insert(id).second) report(id);
                signal({{"type", "join"}, {"from", id}});
                if (!first && hostileLinks.insert(id).second) report(id);
                deliverText(id, event(server::PeerMsgEvent::IN_LVL, LEVEL_ID));
                break;
            }
            case 6:
            case 7: {  // spawns for any id, player objects and shared
                auto id = hostileSender();
                if (id.empty()) break;
                bool pawn = rnd.oneIn(2);
                for (size_t i = 0, n = floodSize(); i < n; ++i)
                    deliverText(id, spawn(pawn ? HERO : CRATE, -static_cast<int32_t>(rnd.below(3000)) - 1, pawn));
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
                size_t each = rnd.oneIn(2) ? 1 : 1 + rnd.below(8);
                for (size_t i = 0, n = floodSize(); i < n; ++i) {
                    auto id = invented('j', i);
                    signal({{"type", "join"}, {"from", id}});
                    for (size_t k = 0; k < each; ++k) deliverText(id, text);
                }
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

    // One of the attacker's links: half the time a full party's.
    std::string hostileSender() {
        if (rnd.oneIn(2)) {
            auto id = fullIds[rnd.below(HOSTILE_FULL)];
            if (hostileLinks.count(id)) return id;
        }
        if (hostileLinks.empty()) return "";
        auto it = hostileLinks.begin();
        std::advance(it, rnd.below(static_cast<uint32_t>(hostileLinks.size())));
        return *it;
    }

    void tick(int64_t ms) {
        display::Clock::advance(ms);
        ++game::World::frame;
        if (loadAt > 0 && now() >= loadAt) {
            loadAt = 0;
            mpc->onLevelLoaded();
        }
        for (auto& h : honest) honestTick(h);
        for (auto& h : honest) {
            while (!h.toMe.empty() && h.toMe.front().due <= now()) deliverOne(h);
            while (!h.fromMe.empty() && h.fromMe.front().due <= now()) readOne(h);
        }
        readPage();
        mpc->think();
        readPage();
    }

    // One step of the schedule.
    void act() {
        actor = "time";
        hostileStep = false;
        snapshot();
        uint32_t roll = rnd.below(100);
        if (roll < 35) {
            tick(rnd.between(16, 200));
        } else if (roll < 80 && !honest.empty()) {
            auto& h = honest[rnd.below(static_cast<uint32_t>(honest.size()))];
            actor = h.id;
            uint32_t what = rnd.below(10);
            if (what < 5)
                deliverOne(h);
            else if (what < 8)
                readOne(h);
            else
                honestActs(h);
        } else if (roll < 97 && cfg.hostile) {
            actor = "hostile";
            hostileStep = true;
            hostileActs();
        } else if (rnd.oneIn(8) && !reloaded && loadAt == 0) {
            actor = "this player's level load";
            reloaded = true;
            mpc->leaveLevel(LEVEL_ID);
            mpc->resetLevelData();
            addSpec();
            loadAt = now() + rnd.between(100, 3000);
            mpc->notifyInLevel(LEVEL_ID);
        } else {
            tick(rnd.between(16, 200));
        }
        readPage();
    }

    // The attacker stops; honest traffic goes on until everything settles.
    void settle() {
        quiet = true;
        actor = "settling";
        hostileStep = false;
        for (auto& h : honest)
            if (!h.joined) h.joinAt = now();
        for (int64_t t = 0; t < cfg.settleMs; t += cfg.settleTickMs) {
            tick(cfg.settleTickMs);
            for (auto& h : honest) {
                while (!h.toMe.empty()) deliverOne(h);
                while (!h.fromMe.empty()) readOne(h);
            }
            readPage();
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
            (mpc->levelDataLoaded ? h.heldSpawns : h.queued) = it->second.spawns.size();
        }
        if (auto it = t.netIdMap.find(id); it != t.netIdMap.end()) h.objects = it->second.size();
        return h;
    }
    void snapshot() {
        before.clear();
        receiverBefore = links && links->peerMsgHandler;
        for (const auto& h : honest)
            if (h.joined && !h.left) before[h.id] = holdingOf(h.id);
    }

    void checkStep() {
        checkTables();
        checkBudgets();
        if (hostileStep) checkHostileCostNothing();
    }

    void checkHostileCostNothing() {
        for (const auto& [id, was] : before) {
            auto is = holdingOf(id);
            std::string party = "honest " + id + " (by the hostile step)";
            if (was.linked && !is.linked) fail(Rule::ClaimNeverShutsOutLink, party, "its open link was dropped");
            // A listing alone ranks with any claim; one with a reported link does not.
            if (was.listed && !is.listed && (was.linked || was.waiting))
                fail(Rule::ClaimNeverShutsOutLink, party, "the listing of its reported link was dropped");
            if (was.waiting && !is.waiting && !is.linked)
                fail(Rule::ClaimNeverShutsOutLink, party, "its waiting link was dropped");
            if (was.listed && !is.listed && !was.linked && !was.waiting) honestOf(id)->unlistedByLeave = true;
            if (was.inLevel && !is.inLevel) fail(Rule::ClaimNeverShutsOutLink, party, "its place in the level was taken");
            auto lost = [&](size_t a, size_t b, const char* what) {
                if (b < a)
                    fail(Rule::HonestGameLosesNothing, party,
                         std::string(what) + " went from " + std::to_string(a) + " to " + std::to_string(b));
            };
            // Its link taken in the step, or the receiver installed, what it
            // held is handed over: nothing lost.
            bool handedOver = (!was.linked && is.linked) || (!receiverBefore && links && links->peerMsgHandler);
            if (!handedOver) lost(was.held, is.held, "its held messages");
            lost(was.heldSpawns, is.heldSpawns, "its spawns held for the host's ping");
            lost(was.queued, is.queued, "its queued spawns");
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
        // Views of the list, sorted: the check costs no copy of a thousand ids a step.
        std::vector<std::string_view> sorted(sig.begin(), sig.end());
        std::sort(sorted.begin(), sorted.end());
        struct Listed {
            const std::vector<std::string_view>& ids;
            bool count(std::string_view id) const { return std::binary_search(ids.begin(), ids.end(), id); }
        } listed{sorted};
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            fail(Rule::TablesAgree, "this player", "a user is listed twice");
        if (sig.size() > PC::MAX_SIGNAL_PEERS) fail(Rule::TablesAgree, "this player", "the list is above its bound");
        if (listed.count(me)) fail(Rule::TablesAgree, "this player", "its own id is listed as a peer");
        if (links->linkedPeer(me)) fail(Rule::TablesAgree, "this player", "linked to itself");
        for (const auto& p : p2p)
            if (t.waitingLinks.count(p)) fail(Rule::TablesAgree, p, "its link is both open and waiting");
        for (const auto& [p, since] : t.waitingLinks)
            if (listed.count(p) && p2p.size() < MC::maxLevelPeers())
                fail(Rule::TablesAgree, p, "its link waits though it is listed and there is room");
        for (const auto& [p, since] : t.listedSince)
            if (!listed.count(p) || links->linkedPeer(p))
                fail(Rule::TablesAgree, p, "it waits for a link though it is not listed, or is linked");
        std::set<std::string> inLevel(mpc->levelPeers.begin(), mpc->levelPeers.end());
        if (inLevel.size() != mpc->levelPeers.size()) fail(Rule::TablesAgree, "this player", "a level peer twice");
        if (inLevel.size() > MC::maxLevelPeers()) fail(Rule::TablesAgree, "this player", "the level is above its players");
        for (const auto& p : inLevel)
            if (!links->linkedPeer(p)) fail(Rule::TablesAgree, p, "in the level without an open link");
        // Objects: each mapped id names a live registered object; every
        // object made for a peer is named by exactly one entry.
        auto registry = util::NetworkRegistry::get_instance();
        std::map<int32_t, int> named;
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
        std::set<const core::Entity*> asked;
        for (const auto& [p, list] : t.requestedObjects)
            for (const auto& w : list)
                if (auto o = w.lock()) asked.insert(o.get());
        auto requested = [&](const std::shared_ptr<core::Entity>& e) { return asked.count(e.get()) > 0; };
        for (const auto& [local, e] : registry->entities)
            if (local < 0 && !named.count(local) && !requested(e))
                fail(Rule::TablesAgree, e && e->peerId ? *e->peerId : std::string("this player"),
                     "registered object " + std::to_string(local) + " that no peer's map names");
        for (const auto& [key, e] : level->entities)
            if (e && e->get_id() < 0 && !named.count(e->get_id()) && !requested(e) &&
                std::find(level->deadList.begin(), level->deadList.end(), e) == level->deadList.end())
                fail(Rule::TablesAgree, e->peerId.value_or("this player"),
                     "object " + std::to_string(e->get_id()) + " in the level that no peer's map names");
        // What waits is of peers that may still count.
        for (const auto& [p, box] : t.inboxes)
            if (!links->linkedPeer(p) && !t.waitingLinks.count(p) &&
                now() - box.since > (server::PeerController::HOLD_SECONDS + 2) * 1000)
                fail(Rule::TablesAgree, p, "messages held past their time for a user without an open link");
        // Over a taken link with the receiver installed, only a spawn holds an inbox up.
        for (const auto& [p, box] : t.inboxes)
            if (links->linkedPeer(p) && links->peerMsgHandler && !box.empty() && !box.messages.front().spawn)
                fail(Rule::TablesAgree, p, "messages held though its link is open and the receiver installed");
    }

    void checkBudgets() {
        using PT = server::PeerTables;
        using MC = server::MultiplayerController;
        const auto& t = PT::get();
        // What waits, by why: over no taken link, spawns held for a host, spawns queued for the level.
        size_t text = 0, held = 0, queued = 0;
        for (const auto& [p, box] : t.inboxes)
            for (const auto& item : box.messages) {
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
        return out;
    }
    int lastHostileKind() const { return lastKind; }
private:
    void checkEnd() {
        ++step;
        checkTables();
        checkBudgets();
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
            if (!linked || !inLevel)
                fail(Rule::HonestEndLinked, party,
                     std::string(linked ? "linked" : "not linked") + ", " + (inLevel ? "in the level" : "not in the level") +
                         (links && links->listedPeer(h.id) ? ", listed" : ", not listed") +
                         (t.waitingLinks.count(h.id) ? ", its link waits" : "") +
                         (h.unlistedByLeave ? "; a hostile leave named it before its link was reported" : ""));
            std::set<int32_t> want{PLACED_PAWN};
            want.insert(h.pawns.begin(), h.pawns.end());
            if (h.host && believed == h.id)
                want.insert(h.crates.begin(), h.crates.end());
            std::set<int32_t> have;
            if (auto it = t.netIdMap.find(h.id); it != t.netIdMap.end())
                for (const auto& [remote, local] : it->second) have.insert(remote);
            std::vector<int32_t> missing, ghosts, extra;
            for (int32_t id : want)
                if (!have.count(id)) missing.push_back(id);
            for (int32_t id : have) {
                if (want.count(id)) continue;
                (h.despawned.count(id) ? ghosts : extra).push_back(id);
            }
            if (!missing.empty() || !extra.empty())
                fail(Rule::HonestObjectsOnce, party,
                     std::to_string(missing.size()) + " of " + std::to_string(want.size()) + " objects missing (" +
                         list(missing) + "), " + std::to_string(extra.size()) + " unknown here (" + list(extra) + ")" +
                         (h.host && believed != h.id ? ", not believed host" : ""));
            if (!ghosts.empty())
                fail(Rule::NothingDespawnedLeft, party,
                     std::to_string(ghosts.size()) + " despawned objects still here (" + list(ghosts) + ")");
        }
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
    // Made after the class list is fixed (the first serializer fixes it).
    std::unique_ptr<serial::Serializer> writerPtr, readerPtr;
    int64_t loadAt = 0;
    bool reloaded = false, quiet = false, hostileStep = false;
    int64_t step = 0;
    int lastKind = -1;
    std::string actor;
    std::map<std::string, Holding> before;
    bool receiverBefore = false;
    size_t peak[3] = {0, 0, 0};  // the most of each budget used, in percent
    std::vector<Violation> found;
    std::set<std::pair<Rule, std::string>> reported;
};

}  // namespace sim
