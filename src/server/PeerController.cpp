#include "server/PeerController.h"

#include <algorithm>
#include <utility>

#include "bridge/Bridge.h"
#include "core/Entity.h"
#include "display/Clock.h"
#include "display/Timer.h"
#include "events/RtcEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "model/SignalEvent.h"
#include "server/MultiplayerController.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerWire.h"
#include "server/SignalServer.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "util/LogText.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"

namespace server {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <class Fn>
bridge::Callback stringCallback(std::weak_ptr<PeerController> weak, Fn fn) {
    return [weak, fn](const bridge::Args& args) {
        auto me = weak.lock();
        if (me && !args.empty() && args[0].is_string()) fn(*me, args);
        return nlohmann::json();
    };
}

nlohmann::json iceJson(const std::vector<ICEServerInfo>& servers) {
    auto out = nlohmann::json::array();
    for (const auto& s : servers) {
        nlohmann::json j = {{"urls", s.urls}};
        if (s.username) j["username"] = *s.username;
        if (s.credential) j["credential"] = *s.credential;
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace

PeerController::PeerController(std::shared_ptr<RtcConnectionInfo> info)
    : hostController(std::make_shared<HostController>()),
      rtcConnectionInfo(info ? std::move(info) : std::make_shared<RtcConnectionInfo>()),
      serializer(std::make_shared<serial::Serializer>()) {
    // A new connection: what peers may make this player log starts afresh,
    // and nothing of the links of an earlier one is held.
    util::log::flushAllHeld();
    PeerTables::get().clear(PeerTables::Owner::Links);
}

PeerController::~PeerController() {
    if (expiryTimer) expiryTimer->stop();
}

std::shared_ptr<PeerController> PeerController::create(std::shared_ptr<RtcConnectionInfo> info) {
    auto pc = std::make_shared<PeerController>(std::move(info));
    if (!bridge::Bridge::available()) return pc;
    std::weak_ptr<PeerController> weak = pc;
    bridge::Bridge::addCallback("onPeerMsg", stringCallback(weak, [](PeerController& me, const bridge::Args& a) {
                                    std::string from = a.size() > 1 && a[1].is_string() ? a[1].get<std::string>() : "";
                                    me.onPeerMsg(a[0].get<std::string>(), from);
                                }));
    bridge::Bridge::addCallback("onPeerConnect", stringCallback(weak, [](PeerController& me, const bridge::Args& a) {
                                    me.onPeerConnect(a[0].get<std::string>());
                                }));
    bridge::Bridge::addCallback("onPeerConnectFailed",
                                stringCallback(weak, [](PeerController& me, const bridge::Args& a) {
                                    me.onPeerConnectFailed(a[0].get<std::string>());
                                }));
    bridge::Bridge::addCallback("onPeerDisconnect", stringCallback(weak, [](PeerController& me, const bridge::Args& a) {
                                    me.onPeerDisconnect(a[0].get<std::string>());
                                }));
    bridge::Bridge::call("rtcXirsys.setICE", iceJson(pc->rtcConnectionInfo->iceServers));
    return pc;
}

std::string PeerController::localUser() const { return signalServer ? signalServer->get_localUser() : std::string(); }

void PeerController::connect() {
    signalServer = SignalServer::create();
    std::weak_ptr<PeerController> weak = std::static_pointer_cast<PeerController>(shared_from_this());
    signalServer->connectWebsocket(rtcConnectionInfo->signalHost.value_or(""),
                                   rtcConnectionInfo->signalToken.value_or(""),
                                   [weak](const model::SignalEvent& e) {
                                       if (auto me = weak.lock()) me->signalEventHandler(e);
                                   });
}

std::optional<std::string> PeerController::linkedPeer(const std::string& id) const {
    auto it = std::lower_bound(p2pPeers.begin(), p2pPeers.end(), id);
    if (it == p2pPeers.end() || *it != id) return std::nullopt;
    return *it;
}

bool PeerController::listedPeer(const std::string& id) const { return contains(signalPeers, id); }

bool PeerController::validPeerId(const std::string& id) {
    if (id.empty() || id.size() > MAX_PEER_ID) return false;
    return std::none_of(id.begin(), id.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

namespace {

// Logs the refusal of an id that validPeerId refuses.
bool acceptedId(const std::string& id, const char* where) {
    if (PeerController::validPeerId(id)) return true;
    LOG("ERROR - user id '", util::log::shown(id, 40), "' (", id.size(), " bytes) in ", where, " refused");
    return false;
}

}  // namespace

void PeerController::signalEventHandler(const model::SignalEvent& event) {
    auto type = event.get_type().value_or("null");
    LOG("Got new signal event:", util::log::shown(type));
    auto me = localUser();
    if (type == model::SignalEvent::JOIN) {
        std::string id = event.fromUsername.value_or("");
        if (!acceptedId(id, "a signalling join")) return;
        LOG("Peer Join event found for user:", id);
        if (event.fromUsername && addSignalPeer(id)) {
            if (linkedPeer(id)) {
                LOG("link to ", id, " is open already");
            } else if (id < me) {
                LOG("Connect to joining peer:", id);
                connectPeer(id);
            } else {
                LOG("wait for joining peer to connect", id);
            }
        }
    } else if (type == model::SignalEvent::PEERS) {
        bool added = false;
        for (const auto& id : event.users) {
            if (id == me || !acceptedId(id, "a signalling list")) continue;
            LOG("Peer:", id, "(peer)");
            if (!addSignalPeer(id, false)) continue;
            added = true;
            if (linkedPeer(id)) {
                LOG("link to ", id, " is open already");
            } else if (id < me) {
                LOG("Connect to peer:", id);
                connectPeer(id);
            } else {
                LOG("Wait for peer connect:", id);
            }
        }
        if (added) dumpPeers();
    } else if (type == model::SignalEvent::LEAVE) {
        LOG("Peer Leave event found");
        if (acceptedId(event.fromUsername.value_or(""), "a signalling leave")) removePeer(event);
    } else if (type == model::SignalEvent::MESSAGE) {
        LOG("Ingore signal message");
    } else {
        LOG("ERROR: unexpected event type on signal connect:", util::log::shown(type));
    }
}

bool PeerController::addSignalPeer(const std::string& peer, bool list) {
    if (contains(signalPeers, peer)) return false;
    if (signalPeers.size() >= MAX_SIGNAL_PEERS) {
        LOG("ERROR - ", MAX_SIGNAL_PEERS, " signalling users known already, ", peer, " refused");
        return false;
    }
    signalPeers.push_back(peer);
    LOG("added peer to signal peers list:", peer);
    if (list) dumpPeers();
    auto& tables = PeerTables::get();
    if (!linkedPeer(peer)) {
        tables.listedSince[peer] = display::Clock::getTimer();
        scheduleExpiry();
    }
    // Its link may have been reported before its user was.
    if (tables.waitingLinks.count(peer)) reconsiderLinks();
    return true;
}

void PeerController::connectPeer(const std::string& peer) {
    // Listed first: the page may report the link failed, and given up, before
    // the call returns, which takes the user off the list again.
    addSignalPeer(peer);
    if (bridge::Bridge::available()) {
        LOG("to JS: rtcXirsys.connectPeer (", peer, ") >>>>>>>>");
        bridge::Bridge::call("rtcXirsys.connectPeer", peer);
    }
}

void PeerController::removePeer(const model::SignalEvent& event) {
    std::string id = event.fromUsername.value_or("");
    LOG("peer has left -> [", id, "] signal peers:", signalPeers.size(), " p2p:", p2pPeers.size());
    auto it = std::find(signalPeers.begin(), signalPeers.end(), id);
    if (it != signalPeers.end())
        signalPeers.erase(it);
    else
        LOG("ERROR: leaving user not found in SIGNAL peer list:", id);
    retries.erase(id);
    PeerTables::get().listedSince.erase(id);
    PeerTables::get().lapsedListings.erase(id);
    // Any user of the channel can send a "leave" naming another: while the
    // link to that peer is open, the link's own close is what drops it.
    if (contains(p2pPeers, id)) {
        LOG("signalling reports ", id, " gone, but its link is open: kept until the link closes");
        return;
    }
    onPeerDisconnect(id);
}

void PeerController::onPeerMsg(const std::string& text, const std::string& from) {
    util::log::SourceScope scope(from, display::Clock::getTimer());
    inBytes = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(inBytes) + text.size(), INT32_MAX));
    if (!acceptedId(from, "a peer message")) return;
    if (closed) {
        LOG("peer message from ", from, " after the links were closed, dropped");
        return;
    }
    // Any id may be named as the sender: only an open link vouches for one. A
    // listed user's link may be reported open just after its first message.
    auto sender = linkedPeer(from);
    if (!sender && !listedPeer(from)) {
        LOG("ERROR - peer message from '", util::log::shown(from, 40), "', to which no link is open, dropped");
        return;
    }
    if (text.size() > MAX_MESSAGE_TEXT) {
        LOG("ERROR - peer message of ", text.size(), " characters from ", from, " is too long, dropped");
        return;
    }
    auto bytes = wire::decodeText(text);
    if (!bytes) {
        LOG("ERROR - peer message from ", from, " is not Base64, dropped");
        return;
    }
    std::string error;
    auto msg = wire::readEnvelope(*serializer, std::move(*bytes), &error);
    if (!msg) {
        LOG("ERROR - unreadable peer message from ", from, " dropped: ", error);
        return;
    }
    auto world = game::World::get_instance();
    if (world->get_level() && msg->levelId != game::World::currentLevelId) {
        LOG("Ignore messages from level:", msg->levelId);
        return;
    }
    if (!peerMsgHandler || !sender) {
        if (!peerMsgHandler)
            LOG("ERROR! got message before handler installed:", msg->msgType);
        else
            LOG("peer message from ", from, ", whose link is not reported open yet, held");
        if (auto it = pendingMessages.find(from); it != pendingMessages.end() &&
            (it->second.messages.size() >= MAX_HELD_MESSAGES || it->second.text + text.size() > MAX_HELD_TEXT)) {
            LOG("ERROR - ", it->second.messages.size(), " messages from ", from, " wait already, this one is dropped");
            return;
        }
        // All senders together hold a few MB at most: the one holding most
        // makes room, so that a peer with a few messages keeps them.
        size_t need = text.size() + PeerTables::HELD_MESSAGE_COST;
        if (!PeerTables::get().makeRoom(pendingMessages, from, need,
                                        [&](const std::string& peer) { return linkedPeer(peer).has_value(); })) {
            LOG("ERROR - held messages of all peers are at their bound, this one from ", from, " is dropped");
            return;
        }
        auto& held = pendingMessages[from];
        if (held.messages.empty()) held.since = display::Clock::getTimer();
        held.messages.push_back(msg);
        held.text += text.size();
        scheduleExpiry();
        return;
    }
    auto handler = peerMsgHandler;
    handler(msg, *sender);
}

void PeerController::setReceiver(Handler handler) {
    peerMsgHandler = std::move(handler);
    if (!peerMsgHandler) return;
    auto self = shared_from_this();
    std::vector<std::string> linked;
    for (const auto& [peer, held] : pendingMessages)
        if (linkedPeer(peer)) linked.push_back(peer);
    for (const auto& peer : linked) releaseHeld(peer);
}

void PeerController::releaseHeld(const std::string& peer) {
    auto it = pendingMessages.find(peer);
    if (it == pendingMessages.end()) return;
    auto sender = linkedPeer(peer);
    if (!sender || !peerMsgHandler) return;
    auto messages = std::move(it->second.messages);
    pendingMessages.erase(it);
    auto self = shared_from_this();
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    for (const auto& msg : messages) {
        // Handling one may close the link or remove the receiver.
        if (!peerMsgHandler || !linkedPeer(peer)) {
            LOG("ERROR - queued peer message from ", peer, ", to which no link is open, dropped");
            continue;
        }
        if (game::World::get_instance()->get_level() && msg->levelId != game::World::currentLevelId) {
            LOG("Ignore messages from level:", msg->levelId);
            continue;
        }
        LOG("*****************************");
        LOG(" PENDING QUEUED MESSAGE FOUND");
        LOG("*****************************");
        auto handler = peerMsgHandler;
        handler(msg, *sender);
    }
}

void PeerController::dropHeld(const std::string& peer, const char* why) {
    auto it = pendingMessages.find(peer);
    if (it == pendingMessages.end()) return;
    size_t n = it->second.messages.size();
    pendingMessages.erase(it);
    if (n) LOG("dropped ", n, " messages held from ", peer, ": ", why);
}

void PeerController::onPeerConnect(const std::string& peer) {
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    if (!acceptedId(peer, "a link opening")) return;
    if (closed) {
        LOG("link to ", peer, " reported after the links were closed, refused");
        return;
    }
    if (contains(p2pPeers, peer)) {
        LOG("peer already exists in p2p list:", peer);
        return;
    }
    auto& lapsed = PeerTables::get().lapsedListings;
    if (!listedPeer(peer) && lapsed.erase(peer)) {
        // Only our own wait took it off the list: a link that opens is the
        // answer that wait was for.
        LOG("the link to ", peer, " opened after its listing lapsed: listed again");
        addSignalPeer(peer);
    }
    // Each link may bring a player's objects, messages and held state: only
    // users of this game's channel, and no more than its other players. A
    // link refused for now waits for what refused it to change.
    if (!mayTakeLink(peer)) {
        auto& waiting = PeerTables::get().waitingLinks;
        if (!waiting.count(peer) && waiting.size() >= MAX_SIGNAL_PEERS) {
            LOG("ERROR - ", waiting.size(), " links wait already, the link to ", peer, " refused");
            return;
        }
        waiting.emplace(peer, display::Clock::getTimer());
        return;
    }
    takeLink(peer);
}

bool PeerController::mayTakeLink(const std::string& peer) const {
    if (!listedPeer(peer)) {
        LOG("ERROR - link to '", util::log::shown(peer, 40),
            "', whom the signalling channel has not listed, refused until it is");
        return false;
    }
    if (p2pPeers.size() >= MultiplayerController::maxLevelPeers()) {
        LOG("ERROR - ", p2pPeers.size(), " links are open already (max_players ",
            game::World::get_instance()->get_maxPlayers(), "), the link to ", peer, " refused until one closes");
        return false;
    }
    return true;
}

void PeerController::takeLink(const std::string& peer) {
    auto& tables = PeerTables::get();
    tables.waitingLinks.erase(peer);
    tables.listedSince.erase(peer);
    retries.erase(peer);
    p2pPeers.push_back(peer);
    sortPeers(p2pPeers);
    LOG("peer connected -> [", peer, "] peers connected:", p2pPeers.size(), "( out of ", signalPeers.size(), ")");
    dumpPeers();
    auto self = shared_from_this();  // listeners may drop the controller's reference
    onConnected();
    hostController->onConnected();
    events::RtcEvent e(events::RtcEvent::P2P_CONNECT, peer);
    dispatchEvent(e);
    releaseHeld(peer);
}

void PeerController::reconsiderLinks() {
    auto& waiting = PeerTables::get().waitingLinks;
    if (waiting.empty() || closed) return;
    auto self = shared_from_this();
    // Oldest first; taking one runs listeners, which may change the table.
    std::vector<std::pair<int64_t, std::string>> order;
    for (const auto& [peer, since] : waiting) order.emplace_back(since, peer);
    std::sort(order.begin(), order.end());
    for (const auto& [since, peer] : order) {
        if (p2pPeers.size() >= MultiplayerController::maxLevelPeers()) break;
        if (!waiting.count(peer) || contains(p2pPeers, peer) || !listedPeer(peer)) continue;
        util::log::SourceScope scope(peer, display::Clock::getTimer());
        LOG("the link to ", peer, " that waited is taken now");
        takeLink(peer);
    }
}

void PeerController::onPeerConnectFailed(const std::string& peer) {
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    if (!acceptedId(peer, "a link failure")) return;
    if (contains(signalPeers, peer)) {
        LOG("P2P FAILED:", peer);
        if (peer < localUser()) {
            auto& r = retries[peer];
            if (r.failures >= MAX_LINK_RETRIES) {
                LOG("ERROR - link to ", peer, " failed ", r.failures + 1, " times, given up");
                unlist(peer, "its link was given up");
                dumpPeers();
                return;
            } else {
                LOG("my job to reconnect...");
                // The first retry goes at once; later ones wait longer each time.
                r.wait = r.failures == 0 ? 0 : LINK_RETRY_SECONDS * (1 << (r.failures - 1));
                ++r.failures;
                if (r.wait == 0) {
                    r.wait = -1;
                    connectPeer(peer);
                }
            }
        } else {
            LOG("wait for them to call me back...");
        }
    } else {
        LOG("Warning: user failed to P2P connect, but they left - so give up:", peer);
        dropHeld(peer, "it left");
    }
    dumpPeers();
}

void PeerController::onPeerDisconnect(const std::string& peer) {
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    if (!acceptedId(peer, "a link closing")) return;
    auto& tables = PeerTables::get();
    auto it = std::find(p2pPeers.begin(), p2pPeers.end(), peer);
    bool wasLinked = it != p2pPeers.end();
    if (wasLinked)
        p2pPeers.erase(it);
    else if (!tables.waitingLinks.erase(peer))
        LOG("ERROR: leaving user not found in P2P peer list:", peer);
    dropHeld(peer, "its link closed");
    auto self = shared_from_this();
    events::RtcEvent e(events::RtcEvent::P2P_DISCONNECT, peer);
    dispatchEvent(e);
    // Whatever else came over the link; a user still listed may link again.
    tables.release(peer, PeerTables::Scope::Link);
    if (wasLinked && listedPeer(peer)) {
        tables.listedSince[peer] = display::Clock::getTimer();
        scheduleExpiry();
    }
    dumpPeers();
    // Room for a link that waited.
    if (wasLinked) reconsiderLinks();
}

void PeerController::sortPeers(std::vector<std::string>& peers) { std::sort(peers.begin(), peers.end()); }

void PeerController::onConnected() {
    LOG("A peer has connected, continue...");
    display::Event complete("complete");
    dispatchEvent(complete);
}

void PeerController::sendPeerMsg(const std::shared_ptr<PeerMsg>& msg, bool reliable,
                                 const std::optional<std::string>& peer) {
    if (!msg) return;
    sendSerializedPeerMsg(serializer->serializeInPlace(msg), reliable, peer);
}

void PeerController::sendSerializedPeerMsg(std::span<const uint8_t> bytes, bool reliable,
                                           const std::optional<std::string>& peer) {
    if (!bridge::Bridge::available()) return;
    auto text = wire::encodeText(bytes);
    auto count = static_cast<int64_t>(bytes.size());
    if (peer) {
        bridge::Bridge::call("rtcXirsys.sendP2P", text, *peer, reliable);
        count *= static_cast<int64_t>(p2pPeers.size());
    } else {
        bridge::Bridge::call("rtcXirsys.broadcastP2P", text, reliable);
    }
    outBytes = static_cast<int32_t>(std::min<int64_t>(outBytes + count, INT32_MAX));
}

void PeerController::sendFullGameState(const std::string& peer) {
    LOG("send *FULL*  local game state");
    auto spawns = dynamicSpawnList;
    for (const auto& payload : spawns) {
        LOG("Send serialized dynamic spawn state to peer:", peer, " -> ", payload->toString());
        auto msg = MultiplayerController::newMsg(PeerMsg::SPAWN);
        msg->data = serializer->serialize(payload);
        sendSerializedPeerMsg(serializer->serializeInPlace(msg), true, peer);
    }
    auto registry = util::NetworkRegistry::get_instance();
    if (hostController->get_isHost()) {
        registry->syncAllNodes(peer);
        for (const auto& e : registry->sharedEntities) e->netStateDirty = true;
    } else {
        registry->syncMyNodes();
    }
    auto pawns = registry->pawnEntities;
    for (const auto& e : pawns) {
        LOG("---- sync pawns ----");
        if (e->isMine) {
            LOG("send pawn state:", e->toString());
            e->netStateDirty = true;
        }
    }
}

void PeerController::think(double dt) {
    auto self = shared_from_this();
    hostController->think(dt);
    // Collected first: the page may answer a request at once, which changes the table.
    std::vector<std::string> due;
    for (auto& [peer, r] : retries) {
        if (r.wait < 0) continue;
        r.wait -= dt;
        if (r.wait <= 0) {
            r.wait = -1;
            due.push_back(peer);
        }
    }
    for (const auto& peer : due)
        if (contains(signalPeers, peer) && !contains(p2pPeers, peer)) connectPeer(peer);
    expire(display::Clock::getTimer());
    // The counts of lines held back from peers, once their second is over.
    util::log::flushHeld(display::Clock::getTimer());
    ioTime += dt;
    if (ioTime > 1.0) {
        ioTime = 0;
        util::NetworkDebugDraw::get_instance()->setIo(inBytes, outBytes);
        inBytes = 0;
        outBytes = 0;
    }
}

void PeerController::dumpPeers() {
    // A few ids of each list: a list of a thousand, logged whole on every
    // join and leave, would cost more than the join itself.
    auto some = [](const std::vector<std::string>& list) {
        size_t n = std::min(list.size(), PEERS_LOGGED);
        for (size_t i = 0; i < n; ++i) LOG(list[i]);
        if (list.size() > n) LOG("... and ", list.size() - n, " more");
    };
    LOG(" ------ SIGNAL PEERS ------ ");
    some(signalPeers);
    LOG(" ------   P2P  PEERS ------ ");
    some(p2pPeers);
    util::NetworkDebugDraw::get_instance()->setPeers(util::str("sig: ", signalPeers.size(), " p2p:", p2pPeers.size()));
}

void PeerController::disconnect() {
    hostController->disconnect();
    // Every link closes: none is open, and nothing it held waits any more.
    closed = true;
    p2pPeers.clear();
    PeerTables::get().clear(PeerTables::Owner::Links);
    if (expiryTimer) expiryTimer->stop();
    if (bridge::Bridge::available()) bridge::Bridge::call("rtcXirsys.disconnect");
}

void PeerController::expire(int64_t now) {
    auto self = shared_from_this();
    // Messages of a sender whose link has not opened in time will not count.
    std::vector<std::string> expired;
    for (const auto& [peer, held] : pendingMessages)
        if (!linkedPeer(peer) && now - held.since >= HOLD_SECONDS * 1000) expired.push_back(peer);
    for (const auto& peer : expired) {
        util::log::SourceScope scope(peer, now);
        dropHeld(peer, "its link did not open in time");
    }
    // Users whose link never opened hold no place in the list.
    auto& tables = PeerTables::get();
    std::vector<std::string> silent;
    for (const auto& [peer, since] : tables.listedSince)
        if (now - since >= LINK_WAIT_SECONDS * 1000 && !linkedPeer(peer) && !tables.waitingLinks.count(peer))
            silent.push_back(peer);
    if (silent.empty()) return;
    {
        util::log::SourceScope scope("unanswered listings", now);
        for (const auto& peer : silent) unlist(peer, "its link did not open in time");
    }
    dumpPeers();
}

void PeerController::unlist(const std::string& peer, const char* why) {
    LOG("user ", peer, " leaves the signalling list: ", why);
    std::erase(signalPeers, peer);
    dropHeld(peer, why);
    auto& tables = PeerTables::get();
    if (!linkedPeer(peer)) tables.release(peer, PeerTables::Scope::Listing);
    auto& lapsed = tables.lapsedListings;
    if (!lapsed.count(peer) && lapsed.size() >= PeerTables::MAX_LAPSED)
        lapsed.erase(std::min_element(lapsed.begin(), lapsed.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; }));
    lapsed[peer] = display::Clock::getTimer();
}

void PeerController::scheduleExpiry() {
    if (closed || (expiryTimer && expiryTimer->get_running())) return;
    std::weak_ptr<PeerController> weak = std::static_pointer_cast<PeerController>(shared_from_this());
    expiryTimer = display::Timer::delay(
        [weak] {
            auto me = weak.lock();
            if (!me) return;
            me->expire(display::Clock::getTimer());
            auto& tables = PeerTables::get();
            if (!me->pendingMessages.empty() || !tables.listedSince.empty()) me->scheduleExpiry();
        },
        1000);
}

}  // namespace server
