#include "server/MultiplayerController.h"

#include <algorithm>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "display/Bitmap.h"
#include "display/Clock.h"
#include "display/Tile.h"
#include "events/RtcEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "render/IRenderSurface.h"
#include "server/AskAgain.h"
#include "server/ConnectionStates.h"
#include "server/HostHandover.h"
#include "server/HostStates.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"
#include "logic/triggers/KeyHandler.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/Work.h"
#include "server/WordOwners.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace server {

namespace {

using C = ConnectionStateClasses;

std::shared_ptr<game::Level> currentLevel() { return game::World::get_instance()->get_level(); }

// Still in play: not cleaned up, not a zombie, not waiting in the dead list.
bool alive(const std::shared_ptr<core::Entity>& o) {
    if (!o || !o->entityClass || o->zombie) return false;
    auto level = currentLevel();
    return !level || std::find(level->deadList.begin(), level->deadList.end(), o) == level->deadList.end();
}

std::optional<int32_t> lookup(const std::map<std::string, std::map<int32_t, int32_t>>& maps, const std::string& peer,
                              int32_t id) {
    auto m = maps.find(peer);
    if (m == maps.end()) return std::nullopt;
    auto e = m->second.find(id);
    if (e == m->second.end()) return std::nullopt;
    return e->second;
}

}  // namespace

MultiplayerController::MultiplayerController()
    : fsm(C::Disconnected(), this), serializer(std::make_shared<serial::Serializer>()) {
    // A new controller knows no peer yet: the tables it keeps start empty.
    PeerTables::get().clear(PeerTables::Owner::Multiplayer);
    fsm.addTransition({&C::Disconnected()}, C::Connecting(), MPStateEvents::CONNECT);
    fsm.addTransition({&C::Connecting()}, C::Connected(), MPStateEvents::CONNECTED);
    fsm.addTransition({&C::Connecting(), &C::Connected()}, C::Disconnected(), MPStateEvents::DISCONNECT);
}

MultiplayerController::~MultiplayerController() = default;

std::shared_ptr<PeerMsg> MultiplayerController::newMsg(int32_t type) {
    return std::make_shared<PeerMsg>(type, game::World::currentLevelId);
}

void MultiplayerController::connect() { fsm.send(MPStateEvents::CONNECT); }

void MultiplayerController::think() {
    auto self = shared_from_this();
    util::NetworkDebugDraw::get_instance()->think();
    int64_t t = display::Clock::getTimer();
    deltaEnd = t > 0 ? static_cast<double>(t) / 1000.0 : 0;
    double dt = deltaEnd - deltaStart;
    deltaStart = deltaEnd;
    if (auto links = peerController) links->think(dt);
    // What came while the level loaded, a few a frame.
    sortSomeLanes();
    makeQueuedSpawns(SPAWNS_PER_FRAME);
    expireHostWaits(t);
    sendOwedFullStates(t);
    askAgain.think(t);
    valueWaits.think(t);
    // After the level's update: its mouse click triggers have had their frame.
    util::NetworkRegistry::get_instance()->dropStaleClicks();
    stateAccumulator += dt;
    if (stateAccumulator >= 0.05) {
        auto registry = util::NetworkRegistry::get_instance();
        if (registry->netMouseOutDirty) {
            sendMousePos(util::toInt32(registry->netMouseOut.x), util::toInt32(registry->netMouseOut.y));
            registry->netMouseOutDirty = false;
        }
        stateAccumulator = 0;
    }
}

void MultiplayerController::sendMousePos(int32_t x, int32_t y) {
    auto msg = newMsg(PeerMsg::MOUSE_MOVE);
    int32_t sx = 0, sy = 0;
    auto level = currentLevel();
    if (level && level->renderSurface) {
        sx = util::toInt32(level->renderSurface->scroll.x);
        sy = util::toInt32(level->renderSurface->scroll.y);
    }
    auto payload = std::make_shared<PeerMsgMouseMove>(game::World::frame, x, y, sx, sy);
    msg->data = serializer->serialize(payload);
    broadcast(msg, false);
}

void MultiplayerController::broadcast(const std::shared_ptr<PeerMsg>& msg, bool reliable) {
    if (!fsm.inState(C::Connected()) || !peerController) {
        LOG("Warning: cannot send mpc message while disconnected");
        return;
    }
    peerController->sendPeerMsg(msg, reliable, std::nullopt);
}

void MultiplayerController::send(const std::shared_ptr<PeerMsg>& msg, const std::string& peer, bool reliable) {
    if (!fsm.inState(C::Connected()) || !peerController) {
        LOG("Warning: cannot send mpc message while disconnected");
        return;
    }
    peerController->sendPeerMsg(msg, reliable, peer);
}

void MultiplayerController::broadcastEvent(int32_t event, int32_t value) {
    auto msg = newMsg(PeerMsg::EVENT);
    msg->data = serializer->serialize(std::make_shared<PeerMsgEvent>(event, value));
    broadcast(msg, true);
}

void MultiplayerController::sendEvent(int32_t event, int32_t value, const std::string& peer) {
    auto msg = newMsg(PeerMsg::EVENT);
    msg->data = serializer->serialize(std::make_shared<PeerMsgEvent>(event, value));
    send(msg, peer, true);
}

// --- dispatch ---

template <class T>
std::optional<T> MultiplayerController::readPayload(const PeerMsg& msg) {
    std::string error;
    auto p = wire::readPayload<T>(*serializer, msg, &error);
    if (!p) LOG("ERROR - unreadable payload of peer message type ", msg.msgType, " dropped: ", error);
    return p;
}

bool MultiplayerController::isLevelPeer(const std::string& peer) const {
    return levelPeerIds.count(peer) > 0;
}

bool MultiplayerController::hostsLevel(const std::string& peer) const {
    auto host = peerController ? peerController->hostController : nullptr;
    return host && !host->get_isHost() && host->believedHost == peer;
}

void MultiplayerController::releasePeer(const std::string& peer, const char* why, PeerTables::Scope scope) {
    auto self = shared_from_this();
    LOG("release what ", peer, " had here: ", why);
    removeLevelPeer(peer);
    HostHandover::winnerReleased(*this, peer);
    despawnPawns(peer);
    // What this host made at its request goes too, or every visit could add as many again.
    if (auto r = requestedObjects.find(peer); r != requestedObjects.end()) {
        std::vector<std::weak_ptr<core::Entity>> objects(r->second.begin(), r->second.end());
        requestedObjects.erase(r);
        auto level = currentLevel();
        if (level && isHost())
            for (const auto& w : objects)
                if (auto o = w.lock(); alive(o)) level->despawn(o);
        releaseDespawned();
    }
    // What it sent for the level and that still waits is moot now. A close
    // of no link is a claim: what its user sent before its link waits on.
    if (auto links = peerController; links && links->linkedPeer(peer)) links->dropLevelContent(peer, why);
    for (auto* waits : {&hostWaitSince, &hostWaitRanOut}) waits->erase(peer);
    // Every other table's entry for it goes without more ado: its counters,
    // queues, votes, key states, pointer and click (also with no object here).
    AskAgain::peerLeft(peer);
    keptDespawns.left(peer);
    PeerTables::get().release(peer, scope);
}

bool MultiplayerController::roomForObjectOf(const std::string& peer, const char* what) {
    // Counted as each is made and as it goes: a check at the cap looks at no
    // object.
    size_t count = 0;
    if (auto r = runTimeObjects.find(peer); r != runTimeObjects.end()) count += r->second.size();
    if (auto r = requestedObjects.find(peer); r != requestedObjects.end()) count += r->second.size();
    if (count < MAX_PEER_OBJECTS) return true;
    LOG("ERROR - ", peer, " has ", count, " live objects here already, ", what, " refused");
    return false;
}

bool MultiplayerController::requestWithinRate(const std::string& peer) {
    int64_t second = display::Clock::getTimer() / 1000;
    auto& window = spawnRequests[peer];
    if (window.second != second) window = {second, 0};
    if (++window.count <= MAX_SPAWN_REQUESTS_PER_SECOND) return true;
    LOG("ERROR - more than ", MAX_SPAWN_REQUESTS_PER_SECOND, " spawn requests from ", peer,
        " in one second, refused");
    return false;
}

bool MultiplayerController::attachableTo(const EntityPtr& parent) {
    int32_t depth = 1;
    for (auto p = parent->attachedTo.lock(); p; p = p->attachedTo.lock())
        if (++depth >= MAX_ATTACH_DEPTH) {
            LOG("ERROR - attachment chain of a peer's spawn would be deeper than ", MAX_ATTACH_DEPTH,
                " objects, refused");
            return false;
        }
    return true;
}

bool MultiplayerController::mayBePlayerObject(const core::EntityClass& cls, const PeerMsgSpawn& spawn,
                                              const std::string& peer) const {
    if (cls.get_replicationPolicy() == ReplicationPolicy::Pawn) return true;
    // A networked attachment that the sender's player object carries.
    if (spawn.attach == 0 || !cls.networkEnabled) return false;
    auto parent = entityFor(lookup(netIdMap, peer, spawn.attach).value_or(0));
    return parent && parent->get_isPawn() && parent->peerId == peer;
}

std::shared_ptr<core::Entity> MultiplayerController::entityFor(int32_t id) const {
    auto& entities = util::NetworkRegistry::get_instance()->entities;
    auto it = entities.find(id);
    return it == entities.end() ? nullptr : it->second;
}

void MultiplayerController::recieve(const std::shared_ptr<PeerMsg>& msg, const std::string& peer) {
    if (!msg) return;
    auto self = shared_from_this();
    auto links = peerController;
    auto host = links ? links->hostController : nullptr;
    if (onHandled) onHandled(*msg, peer);
    switch (msg->msgType) {
    case PeerMsg::HOST_PING:
        if (host) {
            host->recievePing(peer);
            // Its shared spawns waited for this. Another's wait on, however
            // this player's belief changed: they hold up only their own lane.
            if (hostsLevel(peer)) links->releaseHeld(peer);
        }
        break;
    case PeerMsg::HOST_ELECT:
        if (host) host->recieveVote(peer);
        break;
    case PeerMsg::ELECT_OK:
        if (host) host->recieveVoteOK(peer);
        break;
    case PeerMsg::SHARED_VAL:
        if (auto p = readPayload<PeerMsgSharedVal>(*msg)) valueWaits.received(*p, peer);
        break;
    case PeerMsg::ENTITY_STATE:
        if (auto p = readPayload<PeerMsgState>(*msg)) handleStateUpdate(*p, peer);
        break;
    case PeerMsg::EVENT:
        if (auto p = readPayload<PeerMsgEvent>(*msg)) handleRemoteEvent(*p, peer);
        break;
    case PeerMsg::SPAWN:
        // The links' gate held it for as long as it had to wait (admits).
        if (auto p = readPayload<PeerMsgSpawn>(*msg)) {
            handleRemoteSpawn(*p, peer);
            askAgain.spawnHandled(peer, p->entityId);
            valueWaits.made(peer, p->entityId);
        }
        break;
    case PeerMsg::MOUSE_MOVE:
        if (auto p = readPayload<PeerMsgMouseMove>(*msg)) handleRemoteMouseMove(*p, peer);
        break;
    case PeerMsg::MOUSE_CLICK:
        if (auto p = readPayload<PeerMsgMouseClick>(*msg)) {
            handleRemoteMouseClick(*p, peer);
            util::NetworkDebugDraw::get_instance()->eventIn(peer);
        }
        break;
    case PeerMsg::SPAWN_REQ:
        if (auto p = readPayload<PeerMsgSpawnReq>(*msg)) handleRemoteSpawnReq(*p, peer);
        break;
    case PeerMsg::KEYBOARD:
        if (auto p = readPayload<PeerMsgKeypress>(*msg)) {
            ui::KeyHandler::remoteKeyHandler(peer, p->keyCode, p->charCode, p->down);
            util::NetworkDebugDraw::get_instance()->eventIn(peer);
        }
        break;
    default:
        LOG("Error, unknown peer message type found:", msg->msgType);
        break;
    }
}

void MultiplayerController::endHostWait(const std::string& peer) { hostWaitSince.erase(peer); }

PeerController::Verdict MultiplayerController::admits(const PeerTables::Inbox& inbox,
                                                      const PeerTables::Inbox::Item& item, const std::string& peer) {
    using V = PeerController::Verdict;
    if (item.control()) return V::Go;
    // While this player's level loads, what a peer says of the level waits:
    // its objects here, the copies of its placed player objects among them,
    // are made as the load ends, before anything that waited is handed over.
    if (!levelDataLoaded) return V::Wait;
    const int64_t now = display::Clock::getTimer();
    // Only the sender's ping makes it the known host: its shared spawns, its
    // states of shared objects and its despawns of the level's placed shared
    // objects, and what came after them in their lane, wait for that, unless
    // this player knows they cannot stand. They wait even while this player
    // hosts: two hosts that meet elect one, and when the other wins it does
    // not send its shared objects again.
    if (owners.hostsWord(item, peer)) {
        const char* what = item.spawn ? "shared object spawn" : item.state ? "state of shared objects"
                           : item.value ? "shared value" : "despawn of a shared object";
        // A state's entries of shared objects are refused as it is applied (a
        // host's later states say them again); a spawn or a despawn goes whole.
        const auto refused = item.state ? V::Go : V::Drop;
        const auto standing = owners.standing(peer);
        if (standing == WordOwners::Standing::Hosts) {
            endHostWait(peer);
        } else if (standing == WordOwners::Standing::CannotHost &&
                   (item.state || item.value || HostHandover::losesTheDuty(peer))) {
            endHostWait(peer);
            if (item.spawn) return V::Go;  // taken over (HostHandover.h)
            LOG(what, " from ", peer, ", who cannot win the election, dropped");  // a loser's word, sent before it heard this host
            return refused;
        } else {  // a rival host's spawn or despawn may come before its first ping: it waits for that too
            // One that came while an earlier one waited has waited with it: a
            // claim's crates and what came behind them wait one wait in all.
            const int64_t came = inbox.empty() ? now : item.sinceMs;
            // A wait that began before it came, with no other shared word of
            // the sender waiting, was for a word that went (the budget cut it,
            // or it was refused): it is over.
            if (auto w = hostWaitSince.find(peer);
                w != hostWaitSince.end() && w->second < came && inbox.inLane(Lane::Shared) <= 1)
                endHostWait(peer);
            if (auto out = hostWaitRanOut.find(peer); out != hostWaitRanOut.end()) {
                if (came <= out->second) {
                    LOG(HostHandover::levelOf(*this, item, peer, false), what, " from ", peer, " came while its wait for it to host ran, dropped");
                    return refused;
                }
                hostWaitRanOut.erase(out);
            }
            auto [since, fresh] = hostWaitSince.try_emplace(peer, now);
            if (fresh) {
                hostWaits.emplace(now, peer);
                LOG(what, " from ", peer, " held until it shows it is the host");
            }
            if (now - since->second >= HOST_WAIT_MS) {
                HostHandover::waitRanOut(*this, item, peer, now);
                LOG(HostHandover::levelOf(*this, item, peer, true), what, " from ", peer, " waited ", HOST_WAIT_MS, " ms for it to host, dropped");
                return refused;
            }
            return V::Wait;
        }
    }
    // What came while the level loaded is made a few spawns a frame.
    if (item.spawn && inbox.backlog) {
        if (spawnAllowance == 0 || turnAllowance == 0) {
            // Its turn comes in the frames' rotation.
            backlogged.insert(peer);
            return V::Wait;
        }
        --spawnAllowance;
        --turnAllowance;
        util::log::SourceScope scope(peer, display::Clock::getTimer());
        LOG("queued remote spawn triggering");
    }
    return V::Go;
}

int MultiplayerController::standingOf(const std::string& peer) const { return owners.rank(peer); }

Lane MultiplayerController::laneOf(const PeerTables::Inbox* inbox, const PeerTables::Inbox::Item& item,
                                   const std::string& peer, std::vector<uint8_t>* shared) const {
    return owners.laneOf(inbox, item, peer, shared);
}

void MultiplayerController::makeQueuedSpawns(size_t most) {
    auto links = peerController;
    if (backlogged.empty() || !links) return;
    auto self = shared_from_this();
    auto& inboxes = PeerTables::get().inboxes;
    spawnAllowance = most;
    // The senders take turns, one spawn each, each frame going on after the
    // one served last: one with few spawns gets them made soon, however many
    // others queued and whatever their ids. A sender whose head waits for
    // something else (its link, its host) leaves the turns until its inbox
    // hands over again and meets a spawn of the backlog (admits), so a frame
    // looks only at senders whose spawns it makes.
    while (spawnAllowance > 0 && !backlogged.empty()) {
        work::look();
        auto it = backlogged.upper_bound(lastServed);
        if (it == backlogged.end()) it = backlogged.begin();
        const std::string peer = *it;
        lastServed = peer;
        const size_t before = spawnAllowance;
        turnAllowance = 1;
        links->releaseHeld(peer);
        turnAllowance = 0;
        auto box = inboxes.find(peer);
        if (box == inboxes.end() || !box->second.backlog || spawnAllowance == before) backlogged.erase(peer);
    }
    spawnAllowance = 0;
}

void MultiplayerController::expireHostWaits(int64_t now) {
    auto links = peerController;
    std::vector<std::string> due;
    while (!hostWaits.empty() && now - hostWaits.begin()->first >= HOST_WAIT_MS) {
        work::look();
        auto [since, peer] = *hostWaits.begin();
        hostWaits.erase(hostWaits.begin());
        // One whose wait ended, or began anew, meanwhile is passed over.
        if (auto it = hostWaitSince.find(peer); it != hostWaitSince.end() && it->second == since) due.push_back(peer);
    }
    if (!links) return;
    for (const auto& peer : due) {
        const int64_t since = hostWaitSince[peer];
        links->releaseHeld(peer);
        // The word it waited for went meanwhile (cut, or taken back): no
        // later word of the sender's inherits the wait that ran out.
        if (auto it = hostWaitSince.find(peer); it != hostWaitSince.end() && it->second == since) endHostWait(peer);
    }
}

void MultiplayerController::handleStateUpdate(const PeerMsgState& state, const std::string& peer) {
    auto overlay = util::NetworkDebugDraw::get_instance();
    // One older than the sender's last comes late over a channel that may
    // reorder: it still holds the newest word of objects the newer one did
    // not name (applyState passes over the others), and the panel marks it.
    auto last = lastPeerFrame.find(peer);
    if (last != lastPeerFrame.end() && last->second > state.f) {
        applyState(peer, state);
        overlay->stateIn(peer, 2);
        return;
    }
    // A state names only what moved: the first after a pause may be the only
    // and last word of the objects it names, so it is applied however long
    // the pause (the overlay still marks such a late state).
    auto time = lastPeerTime.find(peer);
    int64_t d = static_cast<int64_t>(game::World::frame) - (time == lastPeerTime.end() ? 0 : time->second);
    const bool late = d > MAX_STATE_FRAME_SKIP && d < NEEDS_UPDATE_AFTER;
    lastPeerFrame[peer] = state.f;
    lastPeerTime[peer] = game::World::frame;
    applyState(peer, state);
    overlay->stateIn(peer, late ? 1 : 0);
}

void MultiplayerController::applyState(const std::string& peer, const PeerMsgState& state) {
    auto host = peerController ? peerController->hostController : nullptr;
    // Shared objects move only by the word of the peer this player takes for
    // the host: never while this player hosts, never before a host is known.
    bool fromHost = !host || hostsLevel(peer);
    size_t n = state.eid ? state.eid->size() : 0;
    // Entering a level again, this player gets a peer's full state before its
    // next announcement: a state of its placed player object, of this level by
    // its stamp, stands for it (as a player object's spawn does).
    if (levelDataLoaded && !isLevelPeer(peer))
        for (size_t i = 0; i < n; ++i)
            if (namesPlacedPlayerObject((*state.eid)[i])) {
                standsForAnnouncement(peer, "state of its player object");
                break;
            }
    auto at = [](const auto& list, size_t i) {
        using V = typename std::remove_cvref_t<decltype(*list)>::value_type;
        return list && i < list->size() ? (*list)[i] : V{};
    };
    // Entries that move nothing are counted: a line per message and kind names the first.
    StateEntries::Passed passed;
    for (size_t i = 0; i < n; ++i) {
        const int32_t sent = (*state.eid)[i];
        auto o = stateEntries.resolve(peer, sent, fromHost, passed);
        if (!o) continue;
        if (o->netStateFrom == peer && o->netStateFrame > state.f) continue;
        int32_t x = at(state.x, i), y = at(state.y, i), r = at(state.r, i);
        double av = at(state.av, i);
        // The ghost sits on the object that moves, after the redirect above.
        auto overlay = util::NetworkDebugDraw::get_instance();
        if (!o->netSprite && o->get_image()) {
            o->netSprite = std::make_shared<display::Bitmap>(o->get_image()->get_bitmapData());
            overlay->addChild(o->netSprite);
            o->netSprite->set_alpha(0.5);
        }
        if (o->netSprite) {
            o->netSprite->set_x(static_cast<double>(x) - 16);
            o->netSprite->set_y(static_cast<double>(y) - 16);
        }
        StateEntries::place(*o, peer, state.f, x, y, r, av, isHost());
    }
    passed.log();
}

bool MultiplayerController::namesPlacedPlayerObject(int32_t id) const {
    if (id <= 0) return false;
    auto o = entityFor(id);
    return o && o->entityClass && o->entityClass->get_replicationPolicy() == ReplicationPolicy::Pawn;
}

void MultiplayerController::standsForAnnouncement(const std::string& peer, const char* what) {
    if (leftPeers.hasLeft(peer)) return;
    LOG(what, " from ", peer, ", not yet announced in this level: taken as its announcement");
    handleInLevelEvent(peer, 0);
}

void MultiplayerController::handleRemoteEvent(const PeerMsgEvent& ev, const std::string& peer) {
    leftPeers.heard(ev.event, peer, isLevelPeer(peer));
    switch (ev.event) {
    case PeerMsgEvent::LEAVE_LVL:
        LOG("Got remote LEAVE_LVL event:", peer);
        releasePeer(peer, "it left the level");
        break;
    case PeerMsgEvent::IN_LVL:
        handleInLevelEvent(peer, ev.value);
        break;
    case PeerMsgEvent::DESPAWN:
        LOG("Got remote DESPAWN event:", peer, "/", ev.value);
        handleRemoteDespawn(peer, ev.value);
        valueWaits.despawned(peer, ev.value);
        break;
    case PeerMsgEvent::ASK_AGAIN:
        askAgain.asked(peer);
        break;
    case PeerMsgEvent::ANSWER_END:
        askAgain.answerEnded(peer);
        break;
    default:
        break;
    }
}

void MultiplayerController::handleInLevelEvent(const std::string& peer, int32_t) {
    if (!addLevelPeer(peer)) return;
    keptDespawns.back(peer);
    LOG("Spawn peers");
    spawnPawns(peer);
    LOG("We joined an existing level, send state");
    sendFullGameState(peer);
}

void MultiplayerController::sendFullGameState(const std::string& peer) {
    auto links = peerController;
    if (!links) return;
    int64_t now = display::Clock::getTimer();
    auto& times = fullStates[peer];
    if (times.sentMs && now - *times.sentMs < FULL_STATE_INTERVAL_MS) {
        // Joining again and again, the peer gets it once an interval, the last one at the end.
        if (!times.owed) LOG("full state for ", peer, " sent ", now - *times.sentMs, " ms ago, the next one owed");
        times.owed = true;
        return;
    }
    times = {now, false};
    fullStateLine.emplace(now, peer);
    links->sendFullGameState(peer);
    askAgain.fullStateSent(peer);
}

void MultiplayerController::sendOwedFullStates(int64_t now) {
    std::vector<std::string> due;
    while (!fullStateLine.empty()) {
        auto [since, peer] = *fullStateLine.begin();
        if (now - since < FULL_STATE_INTERVAL_MS) break;
        fullStateLine.erase(fullStateLine.begin());
        auto it = fullStates.find(peer);
        if (it == fullStates.end() || it->second.sentMs != since) continue;
        if (it->second.owed) due.push_back(peer);
        fullStates.erase(it);
    }
    for (const auto& peer : due) {
        // Gone meanwhile, it needs none; back later, it gets one at once.
        if (!isLevelPeer(peer)) continue;
        util::log::SourceScope scope(peer, now);
        LOG("owed full state sent to ", peer);
        sendFullGameState(peer);
    }
}

void MultiplayerController::handleRemoteMouseMove(const PeerMsgMouseMove& mm, const std::string& peer) {
    auto last = lastPeerMouse.find(peer);
    if (last != lastPeerMouse.end() && last->second > mm.f) return;
    lastPeerMouse[peer] = mm.f;
    util::NetworkRegistry::get_instance()->setNetMouseIn(peer, mm.x, mm.y, mm.sx, mm.sy);
}

void MultiplayerController::handleRemoteMouseClick(const PeerMsgMouseClick& mc, const std::string& peer) {
    LOG("mouse click event from remote entityId:", mc.entityId);
    if (!netIdMap.count(peer)) {
        LOG("ERROR! got mouse click from pawn with no mapping from:", peer);
        return;
    }
    int32_t local = 0;
    if (!mc.global) {
        // Only the sender's own objects (what its player objects carry, of
        // any class) take its clicks: one naming anything else would wait.
        auto id = lookup(netIdMap, peer, mc.entityId);
        auto o = id ? entityFor(*id) : nullptr;
        if (!o || WordOwners::ownerOf(*o, peer) != WordOwners::Owner::Sender) {
            LOG("ERROR - mouse click from ", peer, " names ", mc.entityId, ", none of its objects, dropped");
            return;
        }
        local = *id;
    }
    util::NetworkRegistry::get_instance()->setNetClickIn(peer, mc.event, mc.global, local);
}

// --- level peers ---

void MultiplayerController::notifyInLevel(int32_t levelId, const std::optional<std::string>& peer) {
    if (!fsm.inState(C::Connected())) {
        LOG("Cannot join level unless connected");
        return;
    }
    auto msg = newMsg(PeerMsg::EVENT);
    msg->data = serializer->serialize(std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, levelId));
    if (peer)
        send(msg, *peer, true);
    else
        broadcast(msg, true);
    inLevel = true;
}

void MultiplayerController::leaveLevel(int32_t levelId) {
    auto self = shared_from_this();
    LOG("send LEAVE_LVL");
    if (inLevel)
        broadcastEvent(PeerMsgEvent::LEAVE_LVL, levelId);
    else
        LOG("Skipping leave level, already left");
    auto peers = levelPeers;
    for (const auto& p : peers) despawnPawns(p);
    util::NetworkRegistry::get_instance()->deactivateNodes(game::Level::comingAlong());
    inLevel = false;
}

size_t MultiplayerController::maxLevelPeers() {
    int32_t players = std::clamp(game::World::get_instance()->get_maxPlayers(), 1, MAX_PLAYERS);
    return static_cast<size_t>(players - 1);
}

bool MultiplayerController::addLevelPeer(const std::string& peer, int32_t) {
    if (isLevelPeer(peer)) return false;
    // Each level peer costs a copy of every player object and a graph.
    if (levelPeers.size() >= maxLevelPeers()) {
        LOG("ERROR - the level holds ", levelPeers.size(), " other players already (max_players ",
            game::World::get_instance()->get_maxPlayers(), "), ", peer, " refused");
        return false;
    }
    LOG("Add new level peer");
    levelPeers.push_back(peer);
    levelPeerIds.insert(peer);
    events::RtcEvent e(events::RtcEvent::PEER_JOINED_LEVEL, peer);
    dispatchEvent(e);
    util::NetworkDebugDraw::get_instance()->peerJoined(peer);
    return true;
}

bool MultiplayerController::removeLevelPeer(const std::string& peer) {
    LOG("=== PEER '", peer, "' LEAVING LEVEL ===");
    if (!isLevelPeer(peer)) {
        LOG("Peer is not in our list for level, ignore event.");
        return false;
    }
    events::RtcEvent e(events::RtcEvent::PEER_LEFT_LEVEL, peer);
    dispatchEvent(e);
    auto it = std::find(levelPeers.begin(), levelPeers.end(), peer);
    if (it != levelPeers.end()) levelPeers.erase(it);
    levelPeerIds.erase(peer);
    // Its graph goes with it, so the panel lists the level's peers only.
    util::NetworkDebugDraw::get_instance()->peerLeft(peer);
    if (auto links = peerController)
        if (links->hostController->believedHost == peer) links->hostController->believedHost.reset();
    return true;
}

// --- player objects ---

void MultiplayerController::addPawnSpec(const Json& placement) {
    PawnSpec p;
    auto lib = game::World::get_instance()->library;
    auto num = [&](const char* key) {
        return placement.contains(key) && placement[key].is_number() ? util::toInt32Checked(placement[key].get<double>()) : 0;
    };
    p.entityClass = lib ? lib->byId(num("entityClass")) : nullptr;
    p.x = num("x");
    p.y = num("y");
    p.id = num("id");
    p.levelId = num("levelId");
    p.name = placement.contains("name") && placement["name"].is_string() ? placement["name"].get<std::string>() : "null";
    LOG("*** ADD PAWN SPEC ***");
    LOG("eclass:", p.entityClass ? p.entityClass->get_name().value_or("null") : std::string("null"));
    LOG("id:", p.id);
    LOG("name:", p.name);
    pawnSpecs.push_back(std::move(p));
}

void MultiplayerController::spawnPawns(const std::string& peer) {
    if (levelDataLoaded) {
        LOG("spawning pawns - ready");
        auto specs = pawnSpecs;
        for (const auto& s : specs) spawnPawn(peer, s.entityClass, s.id, s.x, s.y, 0);
    } else {
        LOG("spawning pawns - queuing");
        pawnSpawnQueue.push_back(peer);
    }
}

void MultiplayerController::spawnPawn(const std::string& peer, const std::shared_ptr<core::EntityClass>& cls,
                                      int32_t specId, int32_t x, int32_t y, int32_t attach) {
    if (lookup(netIdMap, peer, specId)) {
        LOG("ERROR: attempt to respawn existing entity:", specId, " for ", peer);
        return;
    }
    auto level = currentLevel();
    if (!cls || !level) {
        LOG("ERROR - cannot spawn pawn for ", peer, ": no class or no level");
        return;
    }
    int32_t t = util::UUID::nextTransientId();
    auto o = cls->createEntity(x, y, true);
    if (!o) return;
    o->set_id(t);
    LOG("spawn pawn:", t, " entity:", o->toString(), " at:", x, ",", y);
    if (attach != 0) {
        auto local = lookup(netIdMap, peer, attach);
        auto parent = local ? entityFor(*local) : nullptr;
        if (!parent) {
            LOG("ERROR - cannot find entity to hold attachment. Bail!");
            return;
        }
        if (!attachableTo(parent)) return;
        o->attachedTo = parent;
        o->rebuildPhysics(level->simulator);
        parent->attach(o);
    } else {
        level->insert(o);
    }
    events::SpawnEvent spawned(o);
    cls->dispatchEvent(spawned);
    mapPawnToEntity(peer, specId, t);
    o->peerId = peer;
    util::NetworkRegistry::get_instance()->registerEntity(o);
    valueWaits.made(peer, specId);
}

void MultiplayerController::mapPawnToEntity(const std::string& peer, int32_t remoteId, int32_t localId) {
    if (!netIdMap.count(peer)) {
        LOG("MAP PAWN ", remoteId, " -> ", localId, " for peer:", peer);
        netIdMap[peer];
    }
    netIdMap[peer][remoteId] = localId;
}

void MultiplayerController::forgetObject(const EntityPtr& o) {
    auto& tables = PeerTables::get();
    auto gone = tables.forgetObject(o);
    if (!gone || !gone->remoteId) return;
    // Its map entry goes too: left, the peer's map would grow with every
    // object the level removes, and its id could name no other object.
    auto m = tables.netIdMap.find(gone->peer);
    if (m == tables.netIdMap.end()) return;
    if (auto e = m->second.find(*gone->remoteId); e != m->second.end() && e->second == o->get_id()) m->second.erase(e);
}

void MultiplayerController::despawnPawns(const std::string& peer) {
    // Its clicks would wait for objects it no longer has here.
    util::NetworkRegistry::get_instance()->releasePeer(peer);
    auto it = netIdMap.find(peer);
    if (it == netIdMap.end()) {
        LOG("Peer had no pawns");
        return;
    }
    auto map = it->second;  // despawning runs the level's network clean-up
    auto registry = util::NetworkRegistry::get_instance();
    // Objects gone already are counted: one line, however many the peer had.
    size_t missing = 0;
    int32_t firstMissing = 0;
    for (const auto& [r, l] : map) {
        auto found = registry->entities.find(l);
        if (found == registry->entities.end()) {
            if (missing++ == 0) firstMissing = r;
            continue;
        }
        auto o = found->second;
        if (!o) {
            LOG("ERROR - missing pawn for id:", r);
        } else if (!o->entityClass) {
            LOG("ERROR - missing entityClss for despawning pawn:", o->toString());
        } else {
            LOG("remove pawn for peer:", o->toString());
            if (auto level = currentLevel()) level->despawn(o);
            cleanupNetworking(o);
        }
    }
    if (missing)
        LOG("ERROR - unable to find network registry to despawn pawn; peer:", peer, " eid:", firstMissing, " (",
            missing, " of ", map.size(), " objects)");
    LOG("clean up netIdMap");
    netIdMap.erase(peer);
    // Also what went without the level's network clean-up.
    runTimeObjects.erase(peer);
    releaseDespawned();
}

void MultiplayerController::releaseDespawned() {
    if (auto level = currentLevel()) level->processDeadList();
}

void MultiplayerController::dynamicPawnSpawn(const EntityPtr& o, int32_t x, int32_t y, int32_t attach) {
    if (!o || !o->entityClass) return;
    // Registered: its values are told again with this player's others, and go with it.
    util::NetworkRegistry::get_instance()->registerEntity(o);
    util::NetworkRegistry::get_instance()->setPawn(o);
    auto msg = newMsg(PeerMsg::SPAWN);
    auto payload =
        std::make_shared<PeerMsgSpawn>(o->entityClass->get_id(), o->get_id(), true, x, y, 0, 0, 0, 0, attach);
    msg->data = serializer->serialize(payload);
    broadcast(msg, true);
    LOG("add local pawn to dynamic spawn list:", o->toString());
    if (peerController)
        peerController->toldSpawns.told(payload);
    else
        LOG("ERROR! peer controller is null");
}

// --- shared objects ---

void MultiplayerController::requestSpawnFromHost(int32_t classId, int32_t x, int32_t y, int32_t v) {
    auto msg = newMsg(PeerMsg::SPAWN_REQ);
    msg->data = serializer->serialize(std::make_shared<PeerMsgSpawnReq>(classId, x, y, v));
    broadcast(msg, true);
}

void MultiplayerController::handleRemoteSpawnReq(const PeerMsgSpawnReq& req, const std::string& peer) {
    if (!isHost()) {
        LOG("ignore spawn requests, since I'm not the host right now");
        return;
    }
    if (!isLevelPeer(peer)) standsForAnnouncement(peer, "spawn request");
    if (!isLevelPeer(peer)) {
        LOG("ERROR - spawn request from ", peer, ", who is not in this level, refused");
        return;
    }
    auto lib = game::World::get_instance()->library;
    auto cls = lib ? lib->byId(req.classId) : nullptr;
    auto level = currentLevel();
    if (!cls || !level) {
        LOG("ERROR - attempt to spawn unknown entity class:", req.classId);
        return;
    }
    // Peers ask the host only for shared objects; their nodes make the rest.
    if (cls->get_replicationPolicy() != ReplicationPolicy::Shared) {
        LOG("ERROR - spawn request from ", peer, " for class ", req.classId, ", which is not shared, refused");
        return;
    }
    if (!requestWithinRate(peer) || !roomForObjectOf(peer, "spawn request")) return;
    LOG(std::string(31, '<'));
    LOG("shared object spawned (by host)");
    LOG("pos:", req.x, ",", req.y);
    auto o = cls->createEntity(req.x, req.y, true);
    if (!o) return;
    o->set_id(util::UUID::nextTransientId());
    o->startValue = req.v;
    level->insert(o);
    if (o->physics) o->physics->moveTo(req.x, req.y);
    events::SpawnEvent spawned(o);
    cls->dispatchEvent(spawned);
    netIdMap[peer];
    requestedObjects[peer].add(peer, o);
    o->updateNetworking();
    onSharedObjectSpawn(o, 0);
}

void MultiplayerController::onSharedObjectSpawn(const EntityPtr& o, int32_t attach) {
    if (!o || !o->entityClass) return;
    auto msg = newMsg(PeerMsg::SPAWN);
    auto payload = HostHandover::spawnOf(*o, attach);
    msg->data = serializer->serialize(payload);
    LOG("Broadcast new object spawn from HOST");
    broadcast(msg, true);
    // Kept for peers that join later; removed again on despawn. The page may
    // report a link closed inside the broadcast, and releasing that peer may
    // have removed the object meanwhile: kept then, it would reach every
    // later joiner as an object nobody can remove.
    if (!alive(o)) {
        LOG("object ", o->toString(), " went while its spawn was sent, not kept for later joiners");
        return;
    }
    if (peerController) peerController->toldSpawns.told(payload);
}

void MultiplayerController::handleRemoteSpawn(const PeerMsgSpawn& spawn, const std::string& peer) {
    auto lib = game::World::get_instance()->library;
    auto cls = lib ? lib->byId(spawn.classId) : nullptr;
    auto level = currentLevel();
    if (!cls || !level) {
        LOG("ERROR - remote peer spawned unknown entity class:", spawn.classId);
        return;
    }
    if (!HostHandover::spawnMayName(*this, peer, spawn)) return;
    if (spawn.pawn) {
        // A player's objects come with its place in the level and go with it.
        // Its messages carry this level's id, so the sender is in this level:
        // when this player enters a level again, a peer answers with its full
        // state before its next announcement, which the spawn stands for.
        if (!isLevelPeer(peer)) {
            LOG("player object spawn from ", peer, ", not yet announced in this level: taken as its announcement");
            handleInLevelEvent(peer, 0);
        }
        if (!isLevelPeer(peer)) {
            LOG("ERROR - player object spawn from ", peer, ", who is not in this level, refused");
            return;
        }
        if (!mayBePlayerObject(*cls, spawn, peer)) {
            LOG("ERROR - player object spawn of class ", spawn.classId, " from ", peer,
                ", which is neither a player object class nor its attachment, refused");
            return;
        }
        if (!roomForObjectOf(peer, "player object spawn")) return;
        LOG("dynamic pawn spawned by remote peer");
        // Taken as its announcement, the spawn may name a placed player
        // object, whose copy was just made: that copy is not counted.
        const bool copied = lookup(netIdMap, peer, spawn.entityId).has_value();
        spawnPawn(peer, cls, spawn.entityId, spawn.x, spawn.y, spawn.attach);
        if (auto local = lookup(netIdMap, peer, spawn.entityId); local && !copied)
            if (auto o = entityFor(*local)) runTimeObjects[peer].add(peer, o, spawn.entityId);
        return;
    }
    // Its host is a peer of this level: one that left has no objects here.
    if (!isLevelPeer(peer)) {
        LOG("ERROR - shared object spawn from ", peer, ", who is not in this level, refused");
        return;
    }
    if (!roomForObjectOf(peer, "shared object spawn")) return;
    LOG(std::string(21, '>'), " shared object spawned");
    LOG("pos:", spawn.x, ",", spawn.y, " vel:", spawn.vx, ",", spawn.vy, " rot:", spawn.r);
    auto o = cls->createEntity(spawn.x, spawn.y, true);
    if (!o) return;
    o->set_id(util::UUID::nextTransientId());
    o->startValue = spawn.v;
    if (spawn.attach != 0) {
        LOG("Remote object is attached");
        auto parent = entityFor(lookup(netIdMap, peer, spawn.attach).value_or(spawn.attach));
        if (!parent) {
            // Neither attached nor in the level, the object would be moved by
            // states while nothing shows it.
            LOG("ERROR - cannot find entity to hold shared attachment, dropped");
            return;
        }
        if (!attachableTo(parent)) return;
        o->attachedTo = parent;
        o->rebuildPhysics(level->simulator);
        if (o->tile) {
            o->tile->originX = cls->imageRect.width / 2;
            o->tile->originY = cls->imageRect.height / 2;
        }
        parent->attach(o);
    } else {
        level->insert(o);
    }
    if (o->physics) {
        o->physics->moveTo(spawn.x, spawn.y);
        o->physics->set_velocityX(spawn.vx);
        o->physics->set_velocityY(spawn.vy);
    }
    o->rotate(spawn.r, false, true);
    events::SpawnEvent spawned(o);
    cls->dispatchEvent(spawned);
    if (HostHandover::takesOver(*this, spawn, peer)) return HostHandover::tookOver(*this, o, spawn, peer);
    netIdMap[peer][spawn.entityId] = o->get_id();
    runTimeObjects[peer].add(peer, o, spawn.entityId);
    util::NetworkRegistry::get_instance()->registerEntity(o);
}

void MultiplayerController::onSharedObjectDespawn(int32_t id) {
    LOG("Despawn Shared entity:", id);
    if (!peerController) {
        LOG("ERROR! peer controller is null");
        return;
    }
    broadcastEvent(PeerMsgEvent::DESPAWN, id);
    if (id > 0 && !namesPlacedPlayerObject(id)) peerController->placedDespawns.insert(id);
    peerController->toldSpawns.despawned(id);
}

void MultiplayerController::handleRemoteDespawn(const std::string& peer, int32_t remoteId) {
    LOG("********* GOT REMOTE DESPAWN FOR ", remoteId);
    // A spawn of the id that still waited was taken out as the despawn came.
    int32_t l = 0;
    if (auto m = netIdMap.find(peer); m != netIdMap.end())
        if (auto e = m->second.find(remoteId); e != m->second.end()) {
            l = e->second;
            m->second.erase(e);
            HostHandover::nameGone(peer, remoteId);
        }
    // A placed object is named by its level id, in no peer's map: the host
    // removes a shared one that no player owns, as it does its own.
    if (!l && remoteId > 0) {
        auto placed = entityFor(remoteId);
        if (placed && KeptDespawns::placedShared(*placed) && hostsLevel(peer)) {
            l = remoteId;
            // Told again to joiners should this player host later, and kept
            // across its own load of the level again.
            keptDespawns.said(peer, remoteId);
        } else if (!placed) {
            // A joiner hears of every placed object the host despawned, the
            // ones its level never had too.
            LOG("despawn of placed object ", remoteId, " from ", peer, ": none here");
            return;
        } else {
            LOG("ERROR - despawn of placed object ", remoteId, " from ", peer,
                hostsLevel(peer) ? ", which is not a shared object, refused" : ", which does not host, refused");
            return;
        }
    }
    if (!l) {  // gone here already (a level change took it), or never made: a race, not a fault
        LOG("despawn of ", remoteId, " from ", peer, ": none here");
        return;
    }
    auto o = entityFor(l);
    if (!o) {
        LOG("ERROR - remote despawn found id but not entity!");
        return;
    }
    KeptDespawns::takeOut(*this, o);
}

void MultiplayerController::cleanupNetworking(const EntityPtr& o) {
    if (!o) return;
    LOG("clean networking for entity:", o->toString());
    auto registry = util::NetworkRegistry::get_instance();
    registry->clearSharing(o);
    registry->unregisterEntity(o);
    forgetObject(o);
    if (auto mp = game::World::get_instance()->multiplayer) mp->stateEntries.placedGone(o->get_id());
    if (o->get_isPawn()) {
        LOG("networked entity is pawn, clean up key handling");
        ui::KeyHandler::clearPawnKeystates(o);
    }
    if (o->netSprite) {
        util::NetworkDebugDraw::get_instance()->removeChild(o->netSprite);
        o->netSprite.reset();
    }
}

// --- level hooks ---

void MultiplayerController::onLevelLoaded() {
    auto self = shared_from_this();
    levelDataLoaded = true;
    // Its objects that stayed with it are back, and told again.
    const int32_t loaded = game::World::currentLevelId;
    if (peerController) peerController->toldSpawns.levelLoaded(loaded, game::Level::keptFor(loaded));
    keptDespawns.levelLoaded(loaded);
    // One line for the queue, not one per queued peer: a game holds a
    // thousand peers, and a line costs more than a peer without copies.
    if (!pawnSpawnQueue.empty()) {
        LOG("queued spawn triggering.");
        LOG("copies of the placed player objects made for ", pawnSpawnQueue.size(), " peers that came meanwhile");
    }
    const auto placed = pawnSpecs;  // a spawn's behaviour may change the level
    while (!pawnSpawnQueue.empty()) {
        auto peer = pawnSpawnQueue.front();
        pawnSpawnQueue.pop_front();
        for (const auto& p : placed) spawnPawn(peer, p.entityClass, p.id, p.x, p.y, 0);
    }
    // What came meanwhile is made a few spawns a frame, from now on:
    // thousands of them in one frame would stall it for seconds. Whose
    // objects each word names is told a few words a frame too (LaneSorting.h).
    sortLanesAtLoad();
    makeQueuedSpawns(SPAWNS_PER_FRAME);
}

void MultiplayerController::resetLevelData() {
    LOG("*** CLEAR PAWN SPECS ***");
    pawnSpecs.clear();
    LOG("*** CLEAR LEVEL PEERS ***");
    levelPeers.clear();
    levelPeerIds.clear();
    leftPeers.clear();
    // What peers had this host make, and their request windows, were the left level's.
    requestedObjects.clear();
    spawnRequests.clear();
    if (peerController) peerController->placedDespawns.clear();
    stateEntries.levelLeft();
    // What this player told of objects that do not come into the next level.
    const int32_t left = game::World::currentLevelId;
    if (peerController)
        peerController->toldSpawns.levelLeft(left, game::Level::comingAlong(), game::Level::keptFor(left));
    // The next level queues player objects and spawns until it has loaded;
    // what was still to be made in the left one is not, nor what waited for
    // it to load: it would be made when that level loads again.
    levelDataLoaded = false;
    pawnSpawnQueue.clear();
    clearBacklog();
    lastServed.clear();
    hostWaits.clear();
    hostWaitSince.clear();
    hostWaitRanOut.clear();
    askAgain.levelLeft();
    valueWaits.levelLeft();
    if (auto links = peerController) links->dropLevelContent(std::nullopt, "the level is left");
    // The host is a level's: the next level's shows itself by its pings.
    if (peerController && peerController->hostController) peerController->hostController->believedHost.reset();
    if (isHost()) {
        LOG("Leaving level, so give up host duty");
        peerController->hostController->makePeer();
    }
}

void MultiplayerController::onBecomeHost() {
    LOG("=== become host ===");
    LOG("pending pawns:", pawnSpawnQueue.size());
    if (!levelDataLoaded) return;
    while (!pawnSpawnQueue.empty()) {
        auto peer = pawnSpawnQueue.front();
        pawnSpawnQueue.pop_front();
        spawnPawns(peer);
    }
}

void MultiplayerController::dumpNetIds() {
    LOG("------- Net ID Map -------");
    for (const auto& [peer, map] : netIdMap) {
        LOG("Peer:", peer);
        for (const auto& [r, l] : map) LOG("    ", r, " -> ", l);
    }
}

bool MultiplayerController::isHost() const {
    return peerController && peerController->hostController && peerController->hostController->get_isHost();
}

void MultiplayerController::disconnect() {
    auto self = shared_from_this();
    // The objects this host made at peers' requests are shared objects of
    // its own level, like those it made itself: they stay, only the peers'
    // own objects go. (A peer that leaves takes its requests' objects with
    // it; left behind, every visit could add as many again. After a
    // disconnect there is no next visit.)
    requestedObjects.clear();
    // Every link closes: everything of every peer goes.
    auto peers = PeerTables::get().peers(PeerTables::Scope::Session);
    peers.insert(levelPeers.begin(), levelPeers.end());
    for (const auto& p : peers) releasePeer(p, "disconnected", PeerTables::Scope::Session);
    // Forgotten, so that a reconnect in the same level meets these peers anew.
    levelPeers.clear();
    levelPeerIds.clear();
    inLevel = false;
    clearBacklog();
    hostWaits.clear();
    hostWaitSince.clear();
    hostWaitRanOut.clear();
    fsm.send(MPStateEvents::DISCONNECT);
}

void MultiplayerController::cleanup() { fsm.send(MPStateEvents::DISCONNECT); }

}  // namespace server
