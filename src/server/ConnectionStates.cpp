/*
 * Carries a multiplayer connection from fetching its settings to exchanging messages and back to
 * being closed. ConnectingState asks the back end for signalling and ICE data, builds a
 * PeerController from the reply, stores it in the MultiplayerController and waits for its
 * "complete" event, which sends the machine on to ConnectedState. That state routes messages and
 * link changes to the controller until it is left. DisconnectedState closes whatever links the
 * controller holds. The states share the controller's peerController, and replies or events that
 * arrive late are sorted out by the abort flag and weak pointers.
 */
#include "server/ConnectionStates.h"

#include "appstate/BuilderState.h"
#include "events/RtcEvent.h"
#include "game/World.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "util/Log.h"
#include "server/NetworkDebugDraw.h"

namespace server {

// Each of these is built on its first call and lives until the program ends, so its address can be
// kept.
const model::StateClass& ConnectionStateClasses::Disconnected() {
    static const auto c = model::makeStateClass<DisconnectedState>("server.Disconnected");
    return c;
}
const model::StateClass& ConnectionStateClasses::Connecting() {
    static const auto c = model::makeStateClass<ConnectingState>("server.Connecting");
    return c;
}
const model::StateClass& ConnectionStateClasses::Connected() {
    static const auto c = model::makeStateClass<ConnectedState>("server.Connected");
    return c;
}

namespace {

// The cast is unchecked: these states work only in a machine whose owner pointer was made from a
// MultiplayerController.
MultiplayerController& controller(model::FSMOwner o) { return *static_cast<MultiplayerController*>(o); }

// Needs a controller already held by a shared_ptr, as shared_from_this throws otherwise. So
// Connecting and Connected cannot be entered from the controller's constructor; Disconnected uses
// only the plain reference.
std::shared_ptr<MultiplayerController> shared(model::FSMOwner o) {
    return std::static_pointer_cast<MultiplayerController>(controller(o).shared_from_this());
}

void rtcLine(const std::string& text) { util::NetworkDebugDraw::get_instance()->setRtcState(text); }

using Json = nlohmann::ordered_json;

// Reads a member as text whatever its type: "abc" gives abc, 5 gives "5", an object gives its
// JSON. An absent or null member, or a j that is no object, gives nullopt.
std::optional<std::string> member(const Json& j, const char* name) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

}  // namespace

void DisconnectedState::enter(model::FSMOwner owner) {
    auto& mpc = controller(owner);
    if (!mpc.peerController) return;
    LOG("---------------------");
    LOG("|    DISCONNECT     |");
    LOG("---------------------");
    // This copy keeps the links alive until disconnect returns, even if the controller lets go of
    // them meanwhile.
    auto links = mpc.peerController;
    links->disconnect();
    rtcLine("disconnected");
}

void ConnectingState::enter(model::FSMOwner owner) {
    mpc = shared(owner);
    // Exit leaves the flag set, so an attempt must start by clearing it or its own reply would be
    // dropped.
    abort = false;
    rtcConnectionInfo = std::make_shared<RtcConnectionInfo>();
    loadConnectionInfo();
}

void ConnectingState::loadConnectionInfo() {
    LOG("load Rtc connection info");
    auto self = shared_from_this();
    client = RESTClient::create("rtc", BuilderState::gameId);
    // The reply carries the signalling token and TURN credentials.
    client->verbose = false;
    // Both outcomes share one handler, which judges the reply by its content and not by the
    // event's type.
    client->addEventListener(RESTClientEvent::SUCCESS, self, &ConnectingState::onConnectionInfo);
    client->addEventListener(RESTClientEvent::FAILURE, self, &ConnectingState::onConnectionInfo);
    // Shown before the request: a packaged reply is handled inside invoke, and
    // a failure it reports must stay on the overlay.
    rtcLine("loadConnectionInfo");
    // onConnectionInfo may run inside invoke and moves the member away; this copy keeps the client
    // alive until invoke returns.
    auto c = client;
    c->invoke("combined", Json());
}

void ConnectingState::onConnectionInfo(RESTClientEvent& event) {
    auto self = shared_from_this();
    // One reply per attempt: the client and this state no longer hold each other.
    if (auto c = std::move(client)) {
        c->removeEventListener(RESTClientEvent::SUCCESS, self, &ConnectingState::onConnectionInfo);
        c->removeEventListener(RESTClientEvent::FAILURE, self, &ConnectingState::onConnectionInfo);
    }
    // Checked after the listeners are removed, so an abandoned attempt also lets go of its client.
    if (abort) {
        LOG("connection aborted.");
        return;
    }
    auto owner = mpc.lock();
    if (!owner) return;
    const Json& reply = event.response;
    bool hasTurn = reply.is_object() && reply.contains("turn_hosts") && !reply["turn_hosts"].is_null();
    // Only an "s" of "error" marks a failure; a reply without "s" passes. For
    // {"s":"error","v":"quota"} the overlay shows "error:quota".
    bool good = hasTurn && member(reply["turn_hosts"], "s") != std::optional<std::string>("error");
    if (!good) {
        LOG("ERROR - unable to fetch RTC connection info, abort");
        if (hasTurn) {
            std::string v = member(reply["turn_hosts"], "v").value_or("null");
            LOG("ERROR - ", v);
            rtcLine("error:" + v);
        } else {
            rtcLine("error: info missing");
        }
        owner->disconnect();
        return;
    }
    LOG("Got connection info OK");
    rtcConnectionInfo->signalToken = member(reply, "signal_token");
    rtcConnectionInfo->signalHost = member(reply, "signal_host");
    const Json& turn = reply["turn_hosts"];
    // Servers that are not objects are skipped; a missing list gives none.
    if (turn.contains("v") && turn["v"].is_object() && turn["v"].contains("iceServers") &&
        turn["v"]["iceServers"].is_array()) {
        for (const auto& s : turn["v"]["iceServers"]) {
            // The limit counts servers kept, not entries read: a list of two strings and eight
            // objects yields the first six objects.
            if (static_cast<int32_t>(rtcConnectionInfo->iceServers.size()) >= MAX_ICE) break;
            if (!s.is_object()) continue;
            ICEServerInfo info;
            // A server without a url is kept with an empty one and uses up a place; missing
            // credentials stay unset.
            info.urls.push_back(member(s, "url").value_or(""));
            info.username = member(s, "username");
            info.credential = member(s, "credential");
            rtcConnectionInfo->iceServers.push_back(std::move(info));
        }
    }
    auto links = PeerController::create(rtcConnectionInfo);
    // The links are stored and listened to before connect, so a completion raised inside connect
    // finds both the handler and the controller's pointer in place.
    owner->peerController = links;
    links->addEventListener("complete", self, &ConnectingState::handleConnectionComplete);
    links->connect();
}

void ConnectingState::handleConnectionComplete(display::Event& event) {
    // Leaving this state may drop the machine's hold on it, so this copy keeps it alive until the
    // handler ends.
    auto self = shared_from_this();
    auto owner = mpc.lock();
    if (!owner) return;
    if (owner->peerController)
        owner->peerController->removeEventListener("complete", self, &ConnectingState::handleConnectionComplete);
    // An abandoned attempt only stops listening: telling the controller's
    // listeners that a dropped connection completed would be false.
    if (abort) return;
    owner->fsm.send(MPStateEvents::CONNECTED);
    owner->dispatchEvent(event);
}

// Runs after a successful attempt as well as an abandoned one. The request itself is not
// cancelled; onConnectionInfo discards a reply that comes later.
void ConnectingState::exit(model::FSMOwner) { abort = true; }

void ConnectedState::enter(model::FSMOwner owner) {
    LOG("=======================");
    LOG("MPC CONNECTION COMPLETE");
    LOG("=======================");
    rtcLine("connected");
    auto me = shared(owner);
    mpc = me;
    auto self = shared_from_this();
    auto links = me->peerController;
    if (!links) return;
    // Listening starts before the receiver is installed, so a link that opens or closes while
    // queued messages are replayed is noticed.
    links->addEventListener(events::RtcEvent::P2P_CONNECT, self, &ConnectedState::handleP2pConnect);
    links->addEventListener(events::RtcEvent::P2P_DISCONNECT, self, &ConnectedState::handleP2pDisconnect);
    // The controller holds the links and the links hold these callbacks, so a strong pointer here
    // would keep both alive for good. Once the controller is gone, messages are dropped and the
    // other callbacks answer with fixed defaults.
    std::weak_ptr<MultiplayerController> weak = me;
    // What linked peers sent meanwhile goes in now; what other listed users
    // sent waits for their links.
    links->setReceiver(
        [weak](const std::shared_ptr<PeerMsg>& msg, const std::string& peer) {
            if (auto m = weak.lock()) m->recieve(msg, peer);
        },
        [weak](const PeerTables::Inbox& inbox, const PeerTables::Inbox::Item& item, const std::string& peer) {
            auto m = weak.lock();
            return m ? m->admits(inbox, item, peer) : PeerController::Verdict::Go;
        },
        [weak](const std::string& peer) {
            auto m = weak.lock();
            // The same value PeerController::inboxRank uses for a linked peer when it has no
            // standing function.
            return m ? m->standingOf(peer) : 1;
        },
        [weak](const PeerTables::Inbox* inbox, const PeerTables::Inbox::Item& item, const std::string& peer,
               std::vector<uint8_t>* shared) {
            auto m = weak.lock();
            return m ? m->laneOf(inbox, item, peer, shared) : Lane::Own;
        });
    // Announced once the receiver is in place, so that answers find it. No peer is named here;
    // handleP2pConnect names the one that just linked.
    me->notifyInLevel(game::World::currentLevelId, std::nullopt);
}

void ConnectedState::exit(model::FSMOwner owner) {
    auto& me = controller(owner);
    auto self = shared_from_this();
    // The links may be gone already, and the listeners and receiver with them.
    if (!me.peerController) return;
    me.peerController->removeEventListener(events::RtcEvent::P2P_CONNECT, self, &ConnectedState::handleP2pConnect);
    me.peerController->removeEventListener(events::RtcEvent::P2P_DISCONNECT, self,
                                           &ConnectedState::handleP2pDisconnect);
    // The callbacks check only that the controller lives, not which state it is in, so without
    // this they would go on feeding it after the connection state is left.
    me.peerController->setReceiver(nullptr);
}

void ConnectedState::handleP2pConnect(events::RtcEvent& event) {
    LOG("New peer connected:", event.peer);
    // A peer that links after enter missed the announcement made there, so it is told the level
    // that is current now.
    if (auto me = mpc.lock()) me->notifyInLevel(game::World::currentLevelId, event.peer);
}

void ConnectedState::handleP2pDisconnect(events::RtcEvent& event) {
    LOG("Peer disconnected:", event.peer);
    // What came over the link is the links' to drop, and only when one was
    // open: a close of no link is a claim.
    if (auto me = mpc.lock()) me->releasePeer(event.peer, "its link closed", PeerTables::Scope::Level);
}

}  // namespace server
