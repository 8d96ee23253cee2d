#include "server/PeerController.h"

#include <algorithm>
#include <limits>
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
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"
#include "server/InboxCosts.h"
#include "server/InboxRelease.h"
#include "server/InboxWords.h"
#include "server/JoinerDespawns.h"
#include "server/SignalServer.h"
#include "server/Work.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "util/LogText.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"

namespace server {

namespace {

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

bool PeerController::listedPeer(const std::string& id) const { return signalPeers.contains(id); }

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
            if (linkedPeer(id) || PeerTables::get().waitingLinks.count(id)) {
                LOG("link to ", id, " is open already");
            } else if (id < me) {
                LOG("Connect to joining peer:", id);
                connectPeer(id);
            } else {
                LOG("wait for joining peer to connect", id);
            }
        } else if (event.fromUsername && !listedPeer(id)) {
            askRefused(id);
        }
    } else if (type == model::SignalEvent::PEERS) {
        bool added = false;
        for (const auto& id : event.users) {
            if (id == me || !acceptedId(id, "a signalling list")) continue;
            LOG("Peer:", id, "(peer)");
            if (!addSignalPeer(id, false)) {
                if (!listedPeer(id)) askRefused(id);
                continue;
            }
            added = true;
            if (linkedPeer(id) || PeerTables::get().waitingLinks.count(id)) {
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
    if (listedPeer(peer)) return false;
    if (signalPeers.size() >= MAX_SIGNAL_PEERS) {
        // Links that wait unlisted come before any claim: they take the
        // places of listings alone first (this one too, if it is one).
        admitStrays();
        if (listedPeer(peer)) return true;
        if (signalPeers.size() >= MAX_SIGNAL_PEERS && !makeWayFor(peer)) {
            LOG("ERROR - ", MAX_SIGNAL_PEERS, " signalling users known already, ", peer, " refused");
            // Looked at again when a place frees, or when its link opens.
            keepLapsed(peer, Lapse::Refused);
            refile(peer);
            return false;
        }
    }
    listPeer(peer, list);
    return true;
}

void PeerController::listPeer(const std::string& peer, bool list) {
    signalPeers.push_back(peer);
    LOG("added peer to signal peers list:", peer);
    if (list) dumpPeers();
    auto& tables = PeerTables::get();
    const auto now = display::Clock::getTimer();
    forgetLapsed(peer);
    if (!linkedPeer(peer)) {
        tables.listedSince[peer] = now;
        scheduleExpiry();
    }
    // A link that waited unlisted for long waits its turn at the back, as
    // one that waited listed does.
    if (auto waits = tables.waitingLinks.find(peer);
        waits != tables.waitingLinks.end() && now - waits->second >= LINK_WAIT_SECONDS * 1000)
        waits->second = now;
    refile(peer);
    // Its link may have been reported before its user was.
    takeIfRoom(peer);
}

void PeerController::unindexListings(const std::vector<std::string>& peers) {
    // Each by its number: a log of the list's size, whatever its place.
    for (const auto& id : peers) {
        work::look();
        signalPeers.erase(id);
    }
}

void PeerController::connectPeer(const std::string& peer) {
    // Listed first: the page may report the link failed, and given up, before
    // the call returns, which takes the user off the list again.
    addSignalPeer(peer);
    requestLink(peer);
}

void PeerController::requestLink(const std::string& peer) {
    if (bridge::Bridge::available()) {
        LOG("to JS: rtcXirsys.connectPeer (", peer, ") >>>>>>>>");
        bridge::Bridge::call("rtcXirsys.connectPeer", peer);
    }
}

void PeerController::askRefused(const std::string& peer) {
    auto& tables = PeerTables::get();
    if (closed || !(peer < localUser()) || linkedPeer(peer) || tables.waitingLinks.count(peer)) return;
    auto lapse = tables.lapsedListings.find(peer);
    if (lapse != tables.lapsedListings.end()) {
        if (lapse->second.gaveUp || retries.count(peer)) return;  // given up, or a request is under way or due
        // Its record counts the failures of its requests from now on.
        retries.emplace(peer, Retry{});
    }
    LOG("the list is full, but the link to ", peer, " is this player's to ask for: asked");
    requestLink(peer);
}

void PeerController::removePeer(const model::SignalEvent& event) {
    std::string id = event.fromUsername.value_or("");
    LOG("peer has left -> [", id, "] signal peers:", signalPeers.size(), " p2p:", p2pPeers.size());
    auto& tables = PeerTables::get();
    // Any user of the channel can send a "leave" naming another, and a leave
    // is a claim like a join: while a link to the user is open, taken or
    // waiting, the link's own close is what drops the user, listing and all.
    if (linkedPeer(id) || tables.waitingLinks.count(id)) {
        LOG("signalling reports ", id, " gone, but its link is open: kept until the link closes");
        return;
    }
    if (listedPeer(id)) {
        // The listing goes, but a record of it stays, as of a listing that
        // lapsed: a link of the user's that opens after all lists it again,
        // and what it sent meanwhile waits out its time.
        unlist({id}, "signalling reports it left", Lapse::Left, true);
        admitStrays();
    } else {
        LOG("ERROR: leaving user not found in SIGNAL peer list:", id);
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
    auto& tables = PeerTables::get();
    // Any id may be named as the sender: only a taken link vouches for one.
    // A link may be reported open just after its first message, and before
    // its user is listed: what comes before that waits, a few seconds and
    // within the sender's share, and what comes over a link that waits is
    // kept for when it is taken.
    auto sender = linkedPeer(from);
    bool waits = tables.waitingLinks.count(from) > 0;
    if (from == localUser()) {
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
    auto item = InboxRelease::read(*serializer, std::move(msg));
    // Whose objects it names decides what it may wait behind.
    std::vector<uint8_t> shared;
    if (peerMsgLanes && !item.control()) {
        auto box = pendingMessages.find(from);
        item.lane = peerMsgLanes(box == pendingMessages.end() ? nullptr : &box->second, item, from, &shared);
    }
    // The common case: nothing of the sender waits, and the receiver takes it.
    if (peerMsgHandler && sender && !pendingMessages.count(from)) {
        static const Inbox none;
        auto verdict = peerMsgGate ? peerMsgGate(none, item, *sender) : Verdict::Go;
        if (verdict == Verdict::Go) {
            auto handler = peerMsgHandler;
            handler(item.msg, *sender);
            return;
        }
        if (verdict == Verdict::Drop) return;
    }
    if (!peerMsgHandler)  // a peer's link may open at its end before any here: held for the receiver
        LOG("got message before handler installed:", item.msg->msgType, " from ", from, ", held");
    else if (!sender)
        LOG("peer message from ", from, waits ? ", whose link waits, held" : ", whose link is not reported open yet, held");
    // A state of the sender's own objects and of shared ones waits as two:
    // its own objects' part never waits for the shared objects' host.
    std::optional<Inbox::Item> sharedPart;
    if (item.lane == Lane::Both) sharedPart = InboxRelease::split(item, shared);
    bool held = hold(std::move(item), from, sender.has_value(), waits);
    if (sharedPart) held = hold(std::move(*sharedPart), from, sender.has_value(), waits) || held;
    if (!held) return;
    scheduleExpiry();
    // A control message may pass what waits; what waited may go now.
    if (sender) releaseHeld(from);
}

bool PeerController::hold(Inbox::Item item, const std::string& from, bool linked, bool waits) {
    auto& tables = PeerTables::get();
    item.sinceMs = display::Clock::getTimer();
    // A waiting state keeps its entries, read once, not its bytes.
    if (item.state) item.msg->data.reset();
    auto earlier = pendingMessages.find(from);
    // A despawn that meets its spawn still waiting needs no room: neither is
    // handled. One that waits its turn takes its object's words once it is taken.
    if (earlier != pendingMessages.end() && InboxWords::cancels(earlier->second, item)) {
        LOG("despawn of ", item.eventValue, " from ", from, " meets its spawn still waiting: neither is handled");
        if (earlier->second.empty()) dropHeld(from, "nothing of it waits");
        return true;
    }
    item.cost = InboxCosts::of(item);
    // A taken link's newest ping and announcement each take the place of
    // the older one, so they hold little, once each, for each of a bounded
    // number of links: no budget refuses them, or a full one would keep the
    // host from being known and its words would wait for nothing.
    const bool mustTake = linked && item.latestOnly() && item.msg->msgType != PeerMsg::MOUSE_MOVE;
    // What the newer word will take out of what waits, so that a sender at
    // its bound may still replace its words; nothing is taken before the
    // budget said yes, so that a refused word never takes its older one.
    const size_t frees = earlier != pendingMessages.end() ? InboxWords::frees(earlier->second, item) : 0;
    const size_t bound = PeerTables::MAX_INBOX;
    if (mustTake) {
        // Charged all the same: the bound of all may be passed by these only.
    } else if (earlier != pendingMessages.end()) {
        auto& box = earlier->second;
        if (box.charges.total() + item.cost > bound + frees) {
            LOG("ERROR - ", box.size(), " messages from ", from, " wait already, this one is dropped");
            markCut(from, linked || waits, &item);
            return false;
        }
    } else if (PeerTables::entryCost(from) + item.cost > bound) {
        LOG("ERROR - a message from ", from, " is larger than what one sender may have waiting, dropped");
        markCut(from, linked || waits, &item);
        return false;
    }
    // All senders together hold a few MB at most: the sender furthest above
    // its share makes room, those without an open link first, then those
    // whose link waits, so that a peer with a few messages keeps them.
    if (!tables.makeRoom(pendingMessages, from, item.cost, [this](const std::string& p) { return inboxRank(p); },
                         frees, mustTake, hostController ? &hostController->believedHost : nullptr)) {
        LOG("ERROR - the inboxes of all peers are at their bound, this one from ", from, " is dropped");
        markCut(from, linked || waits, &item);
        return false;
    }
    auto& box = pendingMessages[from];
    if (box.owner.empty()) box.owner = from;
    // A newer word takes the place of the older one that waits.
    if (!InboxWords::supersede(box, item)) {
        // Said already: what the budget charged for it goes back.
        box.charges.give(item.cost);
        if (box.empty()) dropHeld(from, "nothing of it waits");
        return true;
    }
    if (box.empty()) {
        box.since = item.sinceMs;
        if (!linked) heldLine.emplace(box.since, from);
    }
    box.push(std::move(item));
    return true;
}

void PeerController::setReceiver(Handler handler, Gate gate, Ranking standing, Inbox::Sorter lanes) {
    peerMsgHandler = std::move(handler);
    peerMsgGate = std::move(gate);
    peerMsgStanding = std::move(standing);
    peerMsgLanes = std::move(lanes);
    if (!peerMsgHandler) return;
    // What came before had no receiver to say whose objects it names.
    sortLanes();
    releaseAllHeld();
}

void PeerController::sortLanes() {
    if (!peerMsgLanes) return;
    for (auto& [peer, box] : pendingMessages) box.sortLanes(peerMsgLanes);
}

void PeerController::releaseAllHeld() {
    auto self = shared_from_this();
    std::vector<std::string> linked;
    work::look(pendingMessages.size());
    for (const auto& [peer, box] : pendingMessages)
        if (linkedPeer(peer)) linked.push_back(peer);
    for (const auto& peer : linked) releaseHeld(peer);
}

void PeerController::releaseHeld(const std::string& peer) {
    if (!linkedPeer(peer) || !peerMsgHandler) return;
    // Asked for while its messages are handed over: the running loop looks again.
    if (!releasing.insert(peer).second) return;
    auto self = shared_from_this();
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    // One at a time from the front, the rest staying held: what the sender
    // sends while these are handled goes behind them. Handling one may close
    // the link (which drops the rest) or remove the receiver (the rest wait
    // for the next).
    while (peerMsgHandler && linkedPeer(peer)) {
        work::look();
        auto it = pendingMessages.find(peer);
        if (it == pendingMessages.end()) break;
        auto& box = it->second;
        if (box.empty()) {
            pendingMessages.erase(it);
            break;
        }
        auto pick = InboxRelease::next(box, peerMsgGate, peer, peerMsgLanes);
        if (!pick) break;
        auto item = InboxRelease::handOut(box, pick->first, *serializer);
        if (box.empty()) pendingMessages.erase(it);
        if (pick->second == Verdict::Drop) continue;
        if (game::World::get_instance()->get_level() && item.msg->levelId != game::World::currentLevelId) {
            LOG("Ignore messages from level:", item.msg->levelId);
            continue;
        }
        LOG("*****************************");
        LOG(" PENDING QUEUED MESSAGE FOUND");
        LOG("*****************************");
        auto handler = peerMsgHandler;
        handler(item.msg, peer);
    }
    releasing.erase(peer);
}

void PeerController::dropHeld(const std::string& peer, const char* why) {
    auto it = pendingMessages.find(peer);
    if (it == pendingMessages.end()) return;
    size_t n = it->second.size();
    heldLine.erase({it->second.since, peer});
    pendingMessages.erase(it);
    if (n) LOG("dropped ", n, " messages held from ", peer, ": ", why);
}

void PeerController::dropLevelContent(const std::optional<std::string>& peer, const char* why) {
    auto dropIn = [&](std::map<std::string, Inbox>::iterator it) {
        auto& box = it->second;
        size_t n = 0;
        // Control messages stay, in their order: they say who plays and who hosts.
        while (!box.empty() && box.hasControl() && box.messages.begin() != box.firstControl()) {
            work::look();
            box.take(box.messages.begin());
            ++n;
        }
        if (!box.hasControl()) {
            n += box.size();
            while (!box.empty()) box.take(box.messages.begin());
        }
        if (n) LOG("dropped ", n, " messages waiting from ", it->first, ": ", why);
        if (box.empty()) {
            heldLine.erase({box.since, it->first});
            return pendingMessages.erase(it);
        }
        return std::next(it);
    };
    if (peer) {
        if (auto it = pendingMessages.find(*peer); it != pendingMessages.end()) dropIn(it);
        return;
    }
    // A level change: what linked senders sent is all of the level left, and
    // what others sent of it is moot too; nothing waits for that level's load.
    for (auto it = pendingMessages.begin(); it != pendingMessages.end();) {
        auto& box = it->second;
        box.backlog = false;
        size_t n = 0;
        for (auto item = box.messages.begin(); item != box.messages.end();) {
            work::look();
            auto next = std::next(item);
            if (linkedPeer(it->first) || item->msg->levelId == game::World::currentLevelId) {
                box.take(item);
                ++n;
            }
            item = next;
        }
        if (n) LOG("dropped ", n, " messages waiting from ", it->first, ": ", why);
        if (box.empty()) {
            heldLine.erase({box.since, it->first});
            it = pendingMessages.erase(it);
        } else {
            ++it;
        }
    }
}

void PeerController::onPeerConnect(const std::string& peer) {
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    if (!acceptedId(peer, "a link opening")) return;
    if (closed) {
        LOG("link to ", peer, " reported after the links were closed, refused");
        return;
    }
    if (peer == localUser()) {
        // Listing the own id is harmless; a link to it would make this
        // player a peer of itself.
        LOG("ERROR - link to this player's own id ", peer, " refused");
        return;
    }
    if (linkedPeer(peer)) {
        LOG("peer already exists in p2p list:", peer);
        return;
    }
    auto& tables = PeerTables::get();
    if (tables.waitingLinks.count(peer)) {
        LOG("the link to ", peer, " waits already");
        return;
    }
    const auto now = display::Clock::getTimer();
    if (!listedPeer(peer)) {
        // Each link may bring a player's objects, messages and held state:
        // only users of this game's channel. A link that opens after its
        // listing lapsed, was refused or was named in a leave is the answer
        // those waited for; one whose user is not known at all waits for its
        // listing, unless the list is full: a full list may have refused or
        // forgotten its user, and a link outranks a listing alone.
        const bool record = tables.lapsedListings.count(peer) > 0;
        if (!record) {
            LOG("ERROR - link to '", util::log::shown(peer, 40),
                "', whom the signalling channel has not listed, refused until it is");
            // Of links whose user is not known, the oldest makes way.
            boundStrangers(MAX_UNLISTED_LINKS - 1);
        }
        tables.waitingLinks.emplace(peer, now);
        retries.erase(peer);  // a request of ours is answered
        refile(peer);
        if (!record && signalPeers.size() < MAX_SIGNAL_PEERS) return;
        if (addSignalPeer(peer))
            LOG("the link to ", peer, record ? " opened after its listing lapsed: listed again"
                                             : " opened with the list full: listed in place of a listing alone");
        else
            LOG("the link to ", peer, " opened with the list full: it waits for a place in the list");
        return;
    }
    // No more links than the game has other players. A link refused for now
    // waits for what refused it to change.
    if (mayTakeLink(peer)) {
        takeLink(peer);
        return;
    }
    tables.waitingLinks.emplace(peer, now);
    retries.erase(peer);
    refile(peer);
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
    leaveLines(peer);
    retries.erase(peer);
    p2pPeers.insert(std::lower_bound(p2pPeers.begin(), p2pPeers.end(), peer), peer);
    refile(peer);
    LOG("peer connected -> [", peer, "] peers connected:", p2pPeers.size(), "( out of ", signalPeers.size(), ")");
    dumpPeers();
    auto self = shared_from_this();  // listeners may drop the controller's reference
    onConnected();
    hostController->onConnected();
    events::RtcEvent e(events::RtcEvent::P2P_CONNECT, peer);
    dispatchEvent(e);
    releaseHeld(peer);
}

void PeerController::takeIfRoom(const std::string& peer) {
    if (closed || standingOf(peer) != Standing::Turn) return;
    if (p2pPeers.size() >= MultiplayerController::maxLevelPeers()) return;
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    LOG("the link to ", peer, " that waited is taken now");
    takeLink(peer);
}

void PeerController::reconsiderLinks() {
    if (closed) return;
    auto self = shared_from_this();
    // Oldest first; taking one runs listeners, which may change the lines.
    while (!closed && p2pPeers.size() < MultiplayerController::maxLevelPeers()) {
        auto first = firstOf(Standing::Turn);
        if (!first) return;
        takeIfRoom(first->second);
    }
}

void PeerController::onPeerConnectFailed(const std::string& peer) {
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    if (!acceptedId(peer, "a link failure")) return;
    auto& tables = PeerTables::get();
    if (linkedPeer(peer) || tables.waitingLinks.count(peer)) {
        LOG("P2P FAILED:", peer, ", whose link is open: nothing to retry");
        return;
    }
    const bool ours = peer < localUser();
    if (listedPeer(peer)) {
        LOG("P2P FAILED:", peer);
    } else if (ours && listAgainToAsk(peer)) {
        // Our own wait, a full list, or a leave that anyone may send took it
        // off the list, or kept it off, while a request of ours was under
        // way: it is made after all, with the retries of a listed one.
        LOG("P2P FAILED:", peer, ", whose listing lapsed or was refused while its link was tried: asked again");
    } else {
        LOG("Warning: user failed to P2P connect, but they left - so give up:", peer);
        dropHeld(peer, "it left");
        dumpPeers();
        return;
    }
    if (!ours) {
        LOG("wait for them to call me back...");
        dumpPeers();
        return;
    }
    auto& r = retries[peer];
    if (r.failures >= MAX_LINK_RETRIES) {
        LOG("ERROR - link to ", peer, " failed ", r.failures + 1, " times, given up");
        if (listedPeer(peer)) unlist({peer}, "its link was given up", Lapse::Refused);
        retries.erase(peer);
        // Not asked for again, unless a claim lists it anew.
        if (auto lapse = tables.lapsedListings.find(peer); lapse != tables.lapsedListings.end())
            lapse->second.gaveUp = true;
        admitStrays();
        dumpPeers();
        return;
    }
    LOG("my job to reconnect...");
    // The first retry goes at once; later ones wait longer each time.
    const auto now = display::Clock::getTimer();
    const auto waitMs = r.failures == 0 ? 0 : static_cast<int64_t>(LINK_RETRY_SECONDS * 1000) << (r.failures - 1);
    ++r.failures;
    // The request is made again: the listing waits for it anew, or a retry
    // still due would find its user gone.
    if (auto since = tables.listedSince.find(peer); since != tables.listedSince.end()) {
        since->second = now;
        refile(peer);
    }
    if (waitMs == 0) {
        r.dueMs = -1;
        requestLink(peer);
    } else {
        r.dueMs = now + waitMs;
        retryLine.emplace(r.dueMs, peer);
    }
    dumpPeers();
}

bool PeerController::mayAskAgain(const std::string& peer) const {
    const auto& tables = PeerTables::get();
    auto lapse = tables.lapsedListings.find(peer);
    return lapse != tables.lapsedListings.end() && !lapse->second.gaveUp && !linkedPeer(peer) &&
           !tables.waitingLinks.count(peer);
}

bool PeerController::listAgainToAsk(const std::string& peer) {
    // Given up after its retries, it is not asked for again.
    if (!mayAskAgain(peer)) return false;
    // Listed again if a place can be had; otherwise its record stays, and
    // its link, when it opens, lists it.
    addSignalPeer(peer);
    return true;
}

void PeerController::onPeerDisconnect(const std::string& peer) {
    util::log::SourceScope scope(peer, display::Clock::getTimer());
    if (!acceptedId(peer, "a link closing")) return;
    auto& tables = PeerTables::get();
    auto it = std::lower_bound(p2pPeers.begin(), p2pPeers.end(), peer);
    bool wasLinked = it != p2pPeers.end() && *it == peer;
    bool wasOpen = wasLinked;
    if (wasLinked)
        p2pPeers.erase(it);
    else if (tables.waitingLinks.erase(peer))
        wasOpen = true;
    else  // known: closed first, or a listed user's link that closed before it opened (its user gone)
        LOG(tables.lapsedListings.count(peer) || listedPeer(peer) ? "" : "ERROR: ", "leaving user not found in P2P peer list:", peer);
    // A close of no link is a claim: what the user sent before its link
    // opens waits out its own time.
    if (wasOpen) dropHeld(peer, "its link closed");
    auto self = shared_from_this();
    events::RtcEvent e(events::RtcEvent::P2P_DISCONNECT, peer);
    dispatchEvent(e);
    // Whatever else came over the link; a user still listed may link again.
    if (wasOpen) tables.release(peer, PeerTables::Scope::Link);
    if (wasLinked && listedPeer(peer)) {
        tables.listedSince[peer] = display::Clock::getTimer();
        scheduleExpiry();
    }
    refile(peer);
    dumpPeers();
    // Room for a link that waited.
    if (wasLinked) reconsiderLinks();
    // Its user, still listed, is a listing alone now: in a full list, a link
    // that waits unlisted takes its place.
    if (wasOpen) admitStrays();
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
    if (hostController->get_isHost()) JoinerDespawns::send(*this, peer);
    toldSpawns.each([&](const ToldSpawns::Spawn& payload) {
        LOG("Send serialized dynamic spawn state to peer:", peer, " -> ", payload->toString());
        auto msg = MultiplayerController::newMsg(PeerMsg::SPAWN);
        msg->data = serializer->serialize(payload);
        sendSerializedPeerMsg(serializer->serializeInPlace(msg), true, peer);
    });
    auto registry = util::NetworkRegistry::get_instance();
    const bool hosting = hostController->get_isHost();
    if (hosting)
        registry->syncAllNodes(peer);
    else
        registry->syncMyNodes(peer);
    for (const auto& e : registry->pawnEntities) {
        LOG("---- sync pawns ----");
        if (e->isMine) LOG("send pawn state:", e->toString());
    }
    sendWholeState(peer, hosting);
}

void PeerController::sendWholeState(const std::string& peer, bool shared) {
    auto registry = util::NetworkRegistry::get_instance();
    std::vector<std::shared_ptr<core::Entity>> named;
    if (shared) named = registry->sharedEntities;
    for (const auto& e : registry->pawnEntities)
        if (e && e->isMine) named.push_back(e);
    if (named.empty()) return;
    // Each is named whether it moved or not; the mark it had stays for the
    // regular state, which the other peers still need.
    std::vector<uint8_t> marked;
    marked.reserve(named.size());
    for (const auto& e : named) {
        marked.push_back(e && e->netStateDirty ? 1 : 0);
        if (e) e->netStateDirty = true;
    }
    PeerMsgState::Sources sources(named.begin(), named.end());
    auto payload = std::make_shared<PeerMsgState>(game::World::frame, &sources, PeerMsgState::Sources{});
    for (size_t i = 0; i < named.size(); ++i)
        if (named[i]) named[i]->netStateDirty = marked[i] != 0;
    if (!payload->eid || payload->eid->empty()) return;
    auto msg = MultiplayerController::newMsg(PeerMsg::ENTITY_STATE);
    msg->data = serializer->serialize(payload);
    sendSerializedPeerMsg(serializer->serializeInPlace(msg), true, peer);
}

void PeerController::think(double dt) {
    auto self = shared_from_this();
    hostController->think(dt);
    // Collected first: the page may answer a request at once, which changes
    // the table. The line is by due time, so only what is due is looked at;
    // an entry whose retry went or was put off meanwhile is passed over.
    std::vector<std::string> due;
    const auto now = display::Clock::getTimer();
    while (!retryLine.empty() && retryLine.begin()->first <= now) {
        auto [at, peer] = *retryLine.begin();
        retryLine.erase(retryLine.begin());
        auto r = retries.find(peer);
        if (r == retries.end() || r->second.dueMs != at) continue;
        r->second.dueMs = -1;
        due.push_back(peer);
    }
    for (const auto& peer : due)
        if (!linkedPeer(peer) && !PeerTables::get().waitingLinks.count(peer) &&
            (listedPeer(peer) || listAgainToAsk(peer)))
            requestLink(peer);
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
    auto some = [](const auto& list) {
        size_t n = 0;
        for (auto it = list.begin(); it != list.end() && n < PEERS_LOGGED; ++it, ++n) LOG(*it);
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
    filed.clear();
    for (auto* line : {&alone, &turns, &strays, &strangers}) line->clear();
    for (auto* line : {&heldLine, &retryLine}) line->clear();
    lapsedLine.clear();
    linkedLapses = 0;
    if (expiryTimer) expiryTimer->stop();
    if (bridge::Bridge::available()) bridge::Bridge::call("rtcXirsys.disconnect");
}

void PeerController::expire(int64_t now) {
    auto self = shared_from_this();
    auto& tables = PeerTables::get();
    const int64_t holdMs = HOLD_SECONDS * 1000, waitMs = LINK_WAIT_SECONDS * 1000;
    // Held words of a sender whose link is not taken in time run out, oldest first.
    while (!heldLine.empty()) {
        work::look();
        auto [since, peer] = *heldLine.begin();
        auto held = pendingMessages.find(peer);
        if (held == pendingMessages.end() || held->second.since != since || linkedPeer(peer)) {
            heldLine.erase(heldLine.begin());  // gone, or its link was taken: it waits for the receiver
            continue;
        }
        if (now - since < holdMs) break;
        const bool waits = tables.waitingLinks.count(peer) > 0;
        // Over a link that waits they run out only as they hold the budget
        // near full (less room than one sender's bound): else another while.
        if (waits && tables.inboxBytes() + PeerTables::MAX_INBOX <= PeerTables::MAX_INBOX_ALL) {
            heldLine.erase(heldLine.begin());
            heldLine.emplace(held->second.since = now, peer);
            continue;
        }
        util::log::SourceScope scope(peer, now);
        markCut(peer, waits);  // its host is asked again once its link is taken
        dropHeld(peer, waits ? "its link was not taken in time" : "its link did not open in time");
    }
    // A link that waited its turn for long goes to the back of the line, so
    // that ids which wait for ever do not take every place that frees.
    std::vector<std::string> restarted;
    while (auto first = firstOf(Standing::Turn)) {
        if (now - first->first < waitMs) break;
        tables.waitingLinks[first->second] = now;
        tables.listedSince[first->second] = now;
        refile(first->second);
        restarted.push_back(first->second);
    }
    if (!restarted.empty()) {
        util::log::SourceScope scope("unanswered listings", now);
        LOG(restarted.size(), " links that waited ", LINK_WAIT_SECONDS, " s for a place wait at the back again, ",
            restarted.front(), " first");
    }
    // Users without an open link hold no place in the list; what they sent
    // waits out its own time, as the page may report their link late.
    std::vector<std::string> silent;
    while (auto first = firstOf(Standing::Alone)) {
        if (now - first->first < waitMs) break;
        silent.push_back(first->second);
        // Out of the line now, so that the next is looked at.
        auto f = filed.find(first->second);
        alone.erase({f->second.key, f->second.order});
        filed.erase(f);
    }
    if (silent.empty()) return;
    {
        util::log::SourceScope scope("unanswered listings", now);
        unlist(silent, "its link did not open in time", Lapse::TimedOut, true);
        admitStrays();
    }
    dumpPeers();
}

void PeerController::unlist(const std::vector<std::string>& peers, const char* why, Lapse::Rank rank,
                            bool keepHeld) {
    auto& tables = PeerTables::get();
    std::vector<std::string> leaving;
    leaving.reserve(peers.size());
    for (const auto& peer : peers) {
        work::look();
        if (!listedPeer(peer)) continue;
        // A few by name: a line for each of a thousand lapsing together
        // would cost more than their lapse.
        if (leaving.size() < PEERS_LOGGED) LOG("user ", peer, " leaves the signalling list: ", why);
        leaving.push_back(peer);
    }
    if (leaving.size() > PEERS_LOGGED)
        LOG("... and ", leaving.size() - PEERS_LOGGED, " more users leave the signalling list: ", why);
    unindexListings(leaving);
    const auto me = localUser();
    for (const auto& peer : leaving) {
        work::look();
        if (linkedPeer(peer)) {
            // The link stays; only what the listing kept goes.
        } else if (tables.waitingLinks.count(peer)) {
            // Its link waits on, now for a place in the list.
            retries.erase(peer);
            tables.listedSince.erase(peer);
        } else if (keepHeld) {
            // A retry of ours that is due still goes (listAgainToAsk).
            tables.listedSince.erase(peer);
        } else {
            // A request of ours under way or due stays with its record: it
            // is made, and counted, whatever became of the listing.
            std::optional<Retry> kept;
            if (peer < me)
                if (auto r = retries.find(peer); r != retries.end()) kept = r->second;
            dropHeld(peer, why);
            tables.release(peer, PeerTables::Scope::Listing);
            if (kept) retries.emplace(peer, *kept);
        }
        // A listed user has no record: it is forgotten when the user is listed.
        keepLapsed(peer, rank, true);
        // Retries live as long as a listing or a record (one may not be kept).
        if (!tables.lapsedListings.count(peer)) retries.erase(peer);
        // Out of its line, if a line still holds it; its record ranked.
        if (filed.count(peer) || tables.waitingLinks.count(peer) || linkedPeer(peer)) refile(peer);
    }
}

void PeerController::keepLapsed(const std::string& peer, Lapse::Rank rank, bool none) {
    auto& tables = PeerTables::get();
    auto& lapsed = tables.lapsedListings;
    // A claim made again keeps what was kept of it, if that ranks higher.
    if (auto it = none ? lapsed.end() : lapsed.find(peer); it != lapsed.end()) {
        if (it->second.rank >= rank) return;
        forgetLapsed(it);
    }
    Lapse entry{display::Clock::getTimer(), rank, rank, nextLapse++};
    decltype(tables.lapsedListings)::node_type reused;
    while (lapsed.size() >= PeerTables::MAX_LAPSED && !lapsedLine.empty()) {
        work::look();
        // The lowest rank makes way, the oldest first; never a higher one.
        auto first = lapsedLine.begin();
        auto gone = lapsed.find(first->second);
        if (gone == lapsed.end() || gone->second.ranked != std::get<0>(first->first) ||
            gone->second.since != std::get<1>(first->first) || gone->second.order != std::get<2>(first->first)) {
            lapsedLine.erase(first);  // released under it (a disconnect)
            continue;
        }
        if (std::get<0>(first->first) > rank) {
            LOG("ERROR - ", lapsed.size(), " lapsed listings are kept already, that of ", peer, " is not");
            return;
        }
        if (gone->second.ranked == Lapse::Linked) --linkedLapses;
        lapsedLine.erase(first);
        reused = lapsed.extract(gone);
        const std::string& id = reused.key();
        // What counted its requests goes with it (a kept record is never of
        // a listed user). Its link, if one waits, waits now as a stranger's.
        retries.erase(id);
        if (tables.waitingLinks.count(id)) {
            refile(id);
            boundStrangers(MAX_UNLISTED_LINKS);
        }
        break;
    }
    Lapse* kept = nullptr;
    if (reused) {
        // The node of the one that made way holds the new one: no allocation.
        reused.key() = peer;
        reused.mapped() = entry;
        kept = &lapsed.insert(std::move(reused)).position->second;
    } else {
        kept = &lapsed.emplace(peer, entry).first->second;
    }
    lapsedLine.emplace(std::make_tuple(kept->ranked, kept->since, kept->order), peer);
}

void PeerController::forgetLapsed(const std::string& peer) {
    auto& lapsed = PeerTables::get().lapsedListings;
    if (auto it = lapsed.find(peer); it != lapsed.end()) forgetLapsed(it);
}

void PeerController::forgetLapsed(std::unordered_map<std::string, Lapse>::iterator it) {
    lapsedLine.erase({it->second.ranked, it->second.since, it->second.order});
    if (it->second.ranked == Lapse::Linked) --linkedLapses;
    PeerTables::get().lapsedListings.erase(it);
}

void PeerController::rankLapse(const std::string& peer, Lapse& lapse, Lapse::Rank ranked) {
    if (ranked == lapse.ranked) return;
    lapsedLine.erase({lapse.ranked, lapse.since, lapse.order});
    if (lapse.ranked == Lapse::Linked) --linkedLapses;
    lapse.ranked = ranked;
    if (ranked == Lapse::Linked) ++linkedLapses;
    lapsedLine.emplace(std::make_tuple(ranked, lapse.since, lapse.order), peer);
}

void PeerController::boundStrangers(size_t keep) {
    auto& tables = PeerTables::get();
    while (strangers.size() > keep) {
        auto oldest = firstOf(Standing::Stranger);
        if (!oldest) return;
        LOG("ERROR - ", strangers.size(), " links of unlisted users wait already, the oldest (", oldest->second,
            ") is given up");
        tables.waitingLinks.erase(oldest->second);
        dropHeld(oldest->second, "its link waited unlisted while newer ones came");
        refile(oldest->second);
    }
}

bool PeerController::makeWayFor(const std::string& claimant) {
    // A listing alone makes way for any; one whose link waits only for a
    // claimant whose link waits too and whose listing lapsed or was refused.
    // The oldest first.
    const auto& tables = PeerTables::get();
    auto victim = firstOf(Standing::Alone);
    if (!victim && tables.waitingLinks.count(claimant) && tables.lapsedListings.count(claimant))
        victim = firstOf(Standing::Turn);
    if (!victim || victim->second == claimant) return false;
    // What it sent waits out its own time: its link, should it open, lists it again.
    unlist({victim->second}, "the list is full and a newer claim takes its place", Lapse::Refused, true);
    return signalPeers.size() < MAX_SIGNAL_PEERS;
}

void PeerController::admitStrays() {
    if (closed || admitting) return;
    admitting = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{admitting};
    // With room, as many as the event freed places for; with the list full,
    // one swap an event, so that no event costs more than a few steps.
    bool swapped = false;
    while (!closed) {
        work::look();
        const bool room = signalPeers.size() < MAX_SIGNAL_PEERS;
        // With room, the links of lapsed or refused listings; with the list
        // full, also those of users not known at all, each in place of a
        // listing alone.
        auto first = firstOf(Standing::Stray);
        if (!first && !room) first = firstOf(Standing::Stranger);
        if (!first) return;
        util::log::SourceScope scope(first->second, display::Clock::getTimer());
        if (room) {
            LOG("a place in the list is free: ", first->second, ", whose link waits, is listed again");
        } else {
            if (swapped) return;
            swapped = true;
            auto victim = firstOf(Standing::Alone);
            if (!victim) return;
            LOG("the list is full: ", first->second, ", whose link waits, takes the place of ", victim->second,
                ", listed alone");
            // Its user's link may be open at the page and reported later:
            // what it sent meanwhile waits out its own time.
            unlist({victim->second}, "the list is full and a link that waits takes its place", Lapse::Refused, true);
            if (signalPeers.size() >= MAX_SIGNAL_PEERS || listedPeer(first->second)) return;
        }
        listPeer(first->second, true);
    }
}

PeerController::Standing PeerController::standingOf(const std::string& peer) const {
    if (linkedPeer(peer)) return Standing::Taken;
    const auto& tables = PeerTables::get();
    bool listed = listedPeer(peer);
    if (tables.waitingLinks.count(peer)) {
        if (listed) return Standing::Turn;
        return tables.lapsedListings.count(peer) ? Standing::Stray : Standing::Stranger;
    }
    if (listed && tables.listedSince.count(peer)) return Standing::Alone;
    return Standing::None;
}

int64_t PeerController::keyOf(const std::string& peer, Standing standing) const {
    const auto& tables = PeerTables::get();
    return standing == Standing::Alone ? tables.listedSince.at(peer) : tables.waitingLinks.at(peer);
}

PeerController::Queue* PeerController::lineOf(Standing standing) {
    switch (standing) {
        case Standing::Turn: return &turns;
        case Standing::Stray: return &strays;
        case Standing::Stranger: return &strangers;
        case Standing::Alone: return &alone;
        default: return nullptr;
    }
}

void PeerController::refile(const std::string& peer) {
    auto& tables = PeerTables::get().restand(peer, inboxRank(peer));
    const auto standing = standingOf(peer);
    auto* line = lineOf(standing);
    const int64_t key = line ? keyOf(peer, standing) : 0;
    auto it = filed.find(peer);
    if (it != filed.end() && (it->second.standing != standing || it->second.key != key || !line)) {
        if (auto* was = lineOf(it->second.standing)) was->erase({it->second.key, it->second.order});
        filed.erase(it);
        it = filed.end();
    }
    if (line && it == filed.end()) {
        Filing f{standing, key, nextFiling++};
        line->emplace(std::make_pair(key, f.order), peer);
        filed.emplace(peer, f);
    }
    // A lapsed listing whose link waits ranks above the others, so many of
    // them at most: beyond, the oldest ranks by what it was kept for.
    auto lapse = tables.lapsedListings.find(peer);
    if (lapse == tables.lapsedListings.end()) return;
    const bool stray = standing == Standing::Stray;
    if (!stray) lapse->second.demoted = false;
    const auto ranked = stray && !lapse->second.demoted ? Lapse::Linked : lapse->second.rank;
    if (ranked == lapse->second.ranked) return;
    rankLapse(peer, lapse->second, ranked);
    if (ranked != Lapse::Linked || linkedLapses <= MAX_LINKED_LAPSES) return;
    auto oldest = lapsedLine.lower_bound({Lapse::Linked, std::numeric_limits<int64_t>::min(), 0});
    if (oldest == lapsedLine.end()) return;
    std::string id = oldest->second;
    auto demoted = tables.lapsedListings.find(id);
    if (demoted == tables.lapsedListings.end()) {
        lapsedLine.erase(oldest);
        return;
    }
    demoted->second.demoted = true;
    rankLapse(id, demoted->second, demoted->second.rank);
}

std::optional<std::pair<int64_t, std::string>> PeerController::firstOf(Standing standing) {
    auto* line = lineOf(standing);
    while (line && !line->empty()) {
        work::look();
        auto first = line->begin();
        const auto [key, order] = first->first;
        std::string peer = first->second;
        auto it = filed.find(peer);
        const bool current = it != filed.end() && it->second.standing == standing && it->second.key == key &&
                             it->second.order == order;
        if (current && standingOf(peer) == standing && keyOf(peer, standing) == key)
            return std::make_pair(key, std::move(peer));
        // The tables changed under it (another owner released the peer): file it anew.
        line->erase(first);
        if (current) filed.erase(it);
        refile(peer);
    }
    return std::nullopt;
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
