// A player in a level, as peers can drive it: the signalling channel lists
// and drops users, links open and close (for listed users and others), peers
// (linked, gone, or never linked) send envelopes of every kind (joins, leaves,
// spawns and spawn requests, despawns, states, pings, votes, keys, pointers,
// clicks, shared values, and raw bytes), the receiver comes and goes, the
// level reloads, and time passes, so that host elections run and held
// messages expire. Nothing may crash or hang, and after every step:
// - links only to users the channel listed, no more than the game's other
//   players; the level holds only linked peers, as many at most;
// - objects only of level peers, within a peer's allowance, and what this
//   host made at a peer's request only for level peers;
// - every queue bounded per sender, and held only from senders that may
//   still count: spawns from linked peers, messages from listed or linked
//   users (from linked ones only while no receiver is installed, from the
//   others only until their time is up);
// - counters, key states, pointers and clicks only of linked peers, so a
//   peer whose link closed leaves nothing behind.
//
// Peers also click and send pointer moves and shared values. The count of
// waiting clicks is the number of peers with one stored, and after a tick
// none has waited longer than the registry lets it; no peer is sent the full
// game state (the spawns of this player's shared objects, read back from
// what goes through the page) more than once a full-state interval.
//
// The input is a list of records; the first byte of each picks the sender,
// the second what happens:
//   0 a message (type and values from the next bytes), 1 the sender's link
//   opens, 2 it closes, 3 time passes (the next byte in tenths of a second),
//   4 raw envelope bytes (their count in the next byte), 5 the channel lists
//   the sender, 6 the channel says it left, 7 the receiver is removed or
//   installed again, 8 the level unloads, or loads when it is unloaded.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/Bridge.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "events/RtcEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/triggers/KeyHandler.h"
#include "logic/triggers/MouseClick.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"
#include "support/NetworkedLevel.h"
#include "messages/PeerWire.h"
#include "model/SignalEvent.h"
#include "serial/Serializer.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "util/TagRegistry.h"
#include "util/UUID.h"
#include "widgets/Component.h"

namespace {

constexpr int32_t LEVEL_ID = 7;
// Below and above the local id ("u11111111..."); "u!" sorts below them all.
const char* const IDS[] = {"u0", "u1", "u10", "u!", "uz", ""};

class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool more() const { return _at < _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    int32_t small() { return static_cast<int32_t>(static_cast<int8_t>(byte())); }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// The page: takes every call, and keeps when each peer was sent a spawn and
// in which step of the input. Only the full game state sends spawns to one
// peer, all of them in the step that sends it.
class Page : public bridge::BridgeBackend {
public:
    bool available() const override { return true; }
    void addCallback(const std::string&, bridge::Callback) override {}
    nlohmann::json call(const std::string& name, const bridge::Args& args) override {
        if (name != "rtcXirsys.sendP2P" || args.size() < 2 || !args[0].is_string() || !args[1].is_string()) return {};
        auto bytes = server::wire::decodeText(util::urlDecode(args[0].get<std::string>()));
        if (!bytes) __builtin_trap();  // this player's own message
        std::string error;
        auto msg = server::wire::readEnvelope(reader, std::move(*bytes), &error);
        if (!msg) __builtin_trap();
        if (msg->msgType == server::PeerMsg::SPAWN)
            spawns[args[1].get<std::string>()].push_back({display::Clock::getTimer(), step});
        return {};
    }
    // No peer got spawns in two steps within one full-state interval: one
    // full state at most. (Its size may change meanwhile, so the count of
    // spawns says less than the steps that sent them.)
    void check() {
        for (auto& [peer, sent] : spawns) {
            while (sent.back().ms - sent.front().ms >= server::MultiplayerController::FULL_STATE_INTERVAL_MS)
                sent.pop_front();
            if (sent.front().step != sent.back().step) __builtin_trap();
        }
    }
    // The input's step that is running.
    int64_t step = 0;
    void clear() { spawns.clear(); }

private:
    serial::Serializer reader;
    struct Sent {
        int64_t ms;
        int64_t step;
    };
    std::map<std::string, std::deque<Sent>> spawns;
};

Page& page() {
    static auto* p = [] {
        auto shared = std::make_shared<Page>();
        bridge::Bridge::install(shared);
        return shared.get();
    }();
    return *p;
}

// The debug panel is kept from input to input, as the world is: building its
// status lines costs as much as a short input. What an input added to it (a
// graph and a label per level peer) goes with the input.
void clearPanel() {
    auto panel = util::NetworkDebugDraw::get_instance();
    while (!panel->graphs.empty()) panel->peerLeft(panel->graphs.front().first);
    panel->graphCount = 0;
}

// One loaded level with a player object and a shared crate, and the peer
// links of a connected player, wired as the connected state wires them.
class Session {
public:
    Session() {
        display::Clock::useManual(0);
        game::World::frame = 100;
        auto world = game::World::get_instance();
        world->_maxPlayers = 3;
        level = test::networkedLevel(LEVEL_ID, 5, 6);
        mpc = std::make_shared<server::MultiplayerController>();
        world->multiplayer = mpc;
        links = std::make_shared<server::PeerController>();
        mpc->peerController = links;
        links->connect();  // without the page: only the local id
        install();
        std::weak_ptr<server::MultiplayerController> weak = mpc;
        links->addEventListener(events::RtcEvent::P2P_DISCONNECT,
                                display::Listener(mpc, "gone", [weak](display::Event& e) {
                                    auto m = weak.lock();
                                    auto* rtc = dynamic_cast<events::RtcEvent*>(&e);
                                    if (m && rtc) m->releasePeer(rtc->peer, "its link closed");
                                }),
                                false, 0, true);  // weak: the controller holds the links
        addSpec();
        mpc->onLevelLoaded();
        for (const char* id : {"u0", "u1"}) {
            list(id);
            links->onPeerConnect(id);
        }
        // Shared objects this player spawned: each joiner's full state.
        for (int32_t id : {-201, -202, -203})
            links->toldSpawns.told(std::make_shared<server::PeerMsgSpawn>(5, id, false, 10, 20, 0, 0, 0, 0, 0));
        util::NetworkRegistry::get_instance()->registerNode("00000000000000a1", nullptr);
        page().clear();
    }

    // As the connected state installs it.
    void install() {
        std::weak_ptr<server::MultiplayerController> weak = mpc;
        links->setReceiver([weak](const std::shared_ptr<server::PeerMsg>& msg, const std::string& peer) {
            if (auto m = weak.lock()) m->recieve(msg, peer);
        });
    }

    void addSpec() {
        mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", 6}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", LEVEL_ID}, {"name", "me"}});
    }

    void list(const std::string& id) {
        links->signalEventHandler(model::SignalEvent(nlohmann::json{{"type", "join"}, {"from", id}}));
        if (links->listedPeer(id)) everListed.insert(id);
    }

    ~Session() {
        links->setReceiver(nullptr);
        game::World::get_instance()->multiplayer.reset();
        mpc.reset();
        links.reset();
        // The world itself is kept (building its windows costs more than the
        // rest of an input); what the input touched in it is set back.
        auto world = game::World::get_instance();
        world->currentLevel.reset();
        world->levels.clear();
        world->library.reset();
        level.reset();
        util::NetworkRegistry::resetInstance();
        clearPanel();
        util::TagRegistry::resetInstance();  // the class names, taken anew each input
        widgets::Component::resetQueue();
        ui::KeyHandler::remoteKeyStates.clear();
        logic::triggers::MouseClick::netClickEvents = 0;
        // Nor do the page's record of sends and the log's per-source line
        // allowance outlive the input: the next one starts at the same clock
        // second and would find this one's lines counted. So an input runs
        // as it runs alone, and frees all it took (libFuzzer runs an input
        // that keeps memory a second time, then scans the heap for leaks).
        page().clear();
        util::log::flushAllHeld();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void send(const std::string& from, int32_t type, const std::shared_ptr<serial::Serializable>& payload) {
        auto msg = std::make_shared<server::PeerMsg>(type, LEVEL_ID);
        if (payload) msg->data = remote.serialize(payload);
        // As the page hands it over: Base64, no longer percent-encoded.
        links->onPeerMsg(util::base64Encode(remote.serialize(msg)), from);
    }

    void message(const std::string& from, Input& in) {
        using server::PeerMsg;
        using server::PeerMsgEvent;
        switch (in.byte() % 14) {
        case 0: send(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, LEVEL_ID)); break;
        case 1: send(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::LEAVE_LVL, LEVEL_ID)); break;
        case 2: send(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, in.small())); break;
        case 3: {
            int32_t cls = 4 + in.byte() % 4, id = in.small(), attach = in.small();
            bool pawn = in.byte() & 1;
            send(from, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(cls, id, pawn, 10, 20, 0, 0, 0, 0, attach));
            break;
        }
        case 4: {
            auto s = std::make_shared<server::PeerMsgState>(in.small(), nullptr, server::PeerMsgState::Sources{});
            for (int n = in.byte() % 4; n > 0; --n) {
                s->eid->push_back(in.small());
                s->x->push_back(in.small());
                s->y->push_back(in.small());
                s->av->push_back(0);
                s->r->push_back(in.small());
            }
            send(from, PeerMsg::ENTITY_STATE, s);
            break;
        }
        case 5: send(from, PeerMsg::HOST_PING, nullptr); break;
        case 6: send(from, PeerMsg::HOST_ELECT, nullptr); break;
        case 7: send(from, PeerMsg::ELECT_OK, nullptr); break;
        case 8: {
            int32_t cls = 4 + in.byte() % 4, x = in.small(), y = in.small();
            send(from, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(cls, x, y, 0));
            break;
        }
        case 9: {
            int32_t code = in.small();
            bool down = in.byte() & 1;
            send(from, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(code, 0, down));
            break;
        }
        case 10: {
            int32_t f = in.small(), x = in.small(), y = in.small();
            send(from, PeerMsg::MOUSE_MOVE, std::make_shared<server::PeerMsgMouseMove>(f, x, y, 0, 0));
            break;
        }
        case 11: {
            int32_t event = in.small();
            bool global = in.byte() & 1;
            int32_t id = in.small();
            send(from, PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(event, global, id));
            break;
        }
        case 12: {
            int32_t entity = in.small(), index = in.small(), value = in.small();
            send(from, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(entity, index, value));
            break;
        }
        default: send(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(in.small(), in.small())); break;
        }
    }

    void run(Input& in) {
        while (in.more()) {
            ++page().step;
            std::string from = IDS[in.byte() % std::size(IDS)];
            switch (in.byte() % 9) {
            case 0: message(from, in); break;
            case 1: links->onPeerConnect(from); break;
            case 2: links->onPeerDisconnect(from); break;
            case 3:
                display::Clock::advance(100 * static_cast<int64_t>(in.byte() % 80));
                ++game::World::frame;
                mpc->think();
                checkClicksAfterTick();
                break;
            case 4: {
                std::string raw;
                for (int n = in.byte(); n > 0 && in.more(); --n) raw.push_back(static_cast<char>(in.byte()));
                links->onPeerMsg(util::base64Encode(raw), from);
                break;
            }
            case 5: list(from); break;
            case 6:
                links->signalEventHandler(model::SignalEvent(nlohmann::json{{"type", "leave"}, {"from", from}}));
                break;
            case 7:
                if (links->peerMsgHandler)
                    links->setReceiver(nullptr);
                else
                    install();
                break;
            default:
                if (mpc->levelDataLoaded) {
                    mpc->leaveLevel(LEVEL_ID);
                    mpc->resetLevelData();
                    addSpec();
                } else {
                    mpc->onLevelLoaded();
                }
                break;
            }
            check();
        }
    }

    template <class Map>
    static bool keysWithin(const Map& map, const std::function<bool(const std::string&)>& ok) {
        for (const auto& entry : map)
            if (!ok(entry.first)) return false;
        return true;
    }

    void check() const {
        using MC = server::MultiplayerController;
        using PC = server::PeerController;
        std::function<bool(const std::string&)> linked = [&](const std::string& p) {
            return links->linkedPeer(p).has_value();
        };
        std::function<bool(const std::string&)> inLevel = [&](const std::string& p) {
            return std::find(mpc->levelPeers.begin(), mpc->levelPeers.end(), p) != mpc->levelPeers.end();
        };
        // Links and the level.
        if (links->p2pPeers.size() > MC::maxLevelPeers()) __builtin_trap();
        for (const auto& p : links->p2pPeers)
            if (!everListed.count(p)) __builtin_trap();
        if (mpc->levelPeers.size() > MC::maxLevelPeers()) __builtin_trap();
        for (const auto& p : mpc->levelPeers)
            if (!linked(p)) __builtin_trap();
        // Objects only of level peers, within their allowance.
        for (const auto& [peer, map] : mpc->netIdMap)
            if (!inLevel(peer) || map.size() > MC::MAX_PEER_OBJECTS + mpc->pawnSpecs.size()) __builtin_trap();
        for (const auto& [key, e] : level->entities)
            if (e && e->peerId && !inLevel(*e->peerId)) __builtin_trap();
        if (!keysWithin(mpc->requestedObjects, inLevel) || !keysWithin(mpc->spawnRequests, inLevel)) __builtin_trap();
        for (const auto& p : mpc->pawnSpawnQueue)
            if (!inLevel(p)) __builtin_trap();
        int64_t now = display::Clock::getTimer();
        for (const auto& [peer, held] : links->pendingMessages) {
            if (held.charges.total() > server::PeerTables::MAX_INBOX || held.messages.empty())
                __builtin_trap();
            // Held for a receiver, behind a spawn that waits, for a link that
            // waits to be taken, or for a link not reported yet a little while.
            const auto& head = held.messages.front();
            bool waits = linked(peer) ? links->peerMsgHandler == nullptr || !mpc->levelDataLoaded ||
                                            head.spawn != nullptr || head.state != nullptr
                                      : server::PeerTables::get().waitingLinks.count(peer) ||
                                            now - held.since < PC::HOLD_SECONDS * 1000;
            if (!waits) __builtin_trap();
        }
        // Counters, keys, pointers and clicks only of linked peers.
        auto registry = util::NetworkRegistry::get_instance();
        if (!keysWithin(mpc->lastPeerFrame, linked) || !keysWithin(mpc->lastPeerTime, linked) ||
            !keysWithin(mpc->lastPeerMouse, linked) || !keysWithin(ui::KeyHandler::remoteKeyStates, linked) ||
            !keysWithin(registry->netMouseIn, linked) || !keysWithin(registry->netMouseClicks, linked))
            __builtin_trap();
        checkClicksAndSends();
        checkGameBounds();
        checkWaitingLinks();
    }

    // What all peers together have held or queued stays within the game's
    // bounds, however many ids are listed; spawns still to be made after a
    // load are only of linked peers.
    void checkGameBounds() const {
        using PT = server::PeerTables;
        const auto& tables = PT::get();
        if (tables.inboxBytes() > PT::MAX_INBOX_ALL) __builtin_trap();
        // The running totals are what the inboxes hold.
        if (tables.used(PT::Budget::Inbox) != tables.recount(PT::Budget::Inbox)) __builtin_trap();
        for (const auto& [peer, box] : tables.inboxes)
            if (box.backlog && !mpc->levelDataLoaded) __builtin_trap();
    }

    // A link that waits is one that may not be taken yet: its user is not
    // listed, or there is no room. Once that changes it is taken.
    void checkWaitingLinks() const {
        for (const auto& [peer, since] : server::PeerTables::get().waitingLinks) {
            if (links->linkedPeer(peer)) __builtin_trap();
            if (links->listedPeer(peer) && links->p2pPeers.size() < server::MultiplayerController::maxLevelPeers())
                __builtin_trap();
        }
    }

    // One waiting click at most per peer, and the count is theirs; no peer
    // got more than one full state within an interval.
    void checkClicksAndSends() const {
        auto registry = util::NetworkRegistry::get_instance();
        if (logic::triggers::MouseClick::netClickEvents != static_cast<int32_t>(registry->netMouseClicks.size()))
            __builtin_trap();
        page().check();
    }

    // A tick drops the clicks that no object took in time.
    void checkClicksAfterTick() const {
        for (const auto& [peer, click] : util::NetworkRegistry::get_instance()->netMouseClicks)
            if (game::World::frame - click.frame >= util::NetworkRegistry::CLICK_WAIT_FRAMES) __builtin_trap();
    }

private:
    serial::Serializer remote;
    std::shared_ptr<game::Level> level;
    std::shared_ptr<server::MultiplayerController> mpc;
    std::shared_ptr<server::PeerController> links;
    // Users the channel has listed this session: the only ones a link may be to.
    std::set<std::string> everListed;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        util::log::setSink([](const std::string&) {});
        // Before the first serializer: it fixes the class list.
        server::MessageClasses::registerAll();
        util::UUID::clock = [] { return 0x11111111; };
        util::UUID::random = [] { return 0.5; };
        return true;
    }();
    (void)ready;
    if (size > 4096) return 0;
    Input in(data, size);
    Session session;
    session.run(in);
    return 0;
}
