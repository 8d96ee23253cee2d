#pragma once
// The peer-to-peer links of one multiplayer game. It owns the signalling
// channel and learns from it which users are in the game; of each pair the
// user whose id sorts higher asks the host page to open the link; it sends
// peer messages as Base64 text through the page and turns received text back
// into messages; it holds messages that arrive before a receiver is installed;
// it counts traffic for the overlay; and it owns the host controller.
//
// Dispatches "complete" whenever a link opens, and "p2pConnect" and
// "p2pDisconnect" (events::RtcEvent).
//
// Received text is outside input: it is bounded, and text that is not a whole
// envelope is logged and dropped. A message counts only when a link to its
// sender is open (the sender is the link's id). A link is taken only for a
// user the signalling channel listed, and no more of them than the game has
// other players. A message from a listed user whose link is not open yet (the
// page may report the link after its first message), or one that comes before
// the receiver is installed, waits under its sender, a few of them per sender;
// they go in when the link is open and the receiver installed, and are
// dropped when the link closes or does not open in time. Failed links are
// retried a few times with a growing pause. Without the bridge nothing is
// called and nothing arrives.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/EventDispatcher.h"
#include "serial/Serializer.h"
#include "server/HostController.h"
#include "server/PeerTables.h"
#include "messages/PeerMsg.h"

namespace display {
class Timer;
}
namespace model {
class SignalEvent;
}

namespace server {

class PeerMsgSpawn;
class SignalServer;

// One ICE server as the page's peer transport expects it.
struct ICEServerInfo {
    std::vector<std::string> urls;
    std::optional<std::string> username;
    std::optional<std::string> credential;
};

// The connection info of one attempt. Holds secrets: never logged.
struct RtcConnectionInfo {
    std::optional<std::string> signalToken;
    std::optional<std::string> signalHost;
    std::vector<ICEServerInfo> iceServers;
};

class PeerController : public display::EventDispatcher {
public:
    using Handler = std::function<void(const std::shared_ptr<PeerMsg>&, const std::string&)>;

    // Longest message text taken from the page, in characters.
    static constexpr size_t MAX_MESSAGE_TEXT = 256 * 1024;
    // Messages held for one sender, and their text in characters; a further
    // message of that sender is dropped. An honest peer sends a few before
    // its link is reported open.
    static constexpr size_t MAX_HELD_MESSAGES = 64;
    static constexpr size_t MAX_HELD_TEXT = MAX_MESSAGE_TEXT;
    // Seconds a sender's held messages wait for its link to open.
    static constexpr int64_t HOLD_SECONDS = 10;
    // Seconds a listed user's link may take to open; a user whose link has
    // not opened by then, or whose link failed its retries, leaves the list,
    // so that ids nobody answers for cannot hold places in it.
    static constexpr int64_t LINK_WAIT_SECONDS = 30;
    // Ids listed at most in the peer lines of the log, of each list.
    static constexpr size_t PEERS_LOGGED = 8;
    // Retries of a failed link before it is given up, and the first pause.
    static constexpr int32_t MAX_LINK_RETRIES = 3;
    static constexpr double LINK_RETRY_SECONDS = 0.5;
    // Users kept from signalling, as many as a game may have players;
    // announcements beyond this are refused.
    static constexpr size_t MAX_SIGNAL_PEERS = 1000;
    // Longest user id taken from signalling or the page, in bytes.
    static constexpr size_t MAX_PEER_ID = 128;

    // A user id this program works with: 1 to MAX_PEER_ID bytes, no control
    // characters (ids go into log lines and keys of every table; an empty one
    // would sort below every other and so win every election).
    static bool validPeerId(const std::string& id);
    // The id of the open link to the peer; none when no link to it is open.
    std::optional<std::string> linkedPeer(const std::string& id) const;
    // The signalling channel lists the user.
    bool listedPeer(const std::string& id) const;

    // Messages of one sender waiting for its link or for the receiver, oldest first.
    using Held = PeerTables::Held;

    // Registers the page callbacks (when the bridge is available) and hands
    // the ICE servers to the page.
    static std::shared_ptr<PeerController> create(std::shared_ptr<RtcConnectionInfo> info);
    explicit PeerController(std::shared_ptr<RtcConnectionInfo> info = nullptr);
    ~PeerController() override;

    Handler peerMsgHandler;
    std::shared_ptr<HostController> hostController;
    // Open links, in id order.
    std::vector<std::string> p2pPeers;
    // Users known from signalling, in the order learned.
    std::vector<std::string> signalPeers;
    std::shared_ptr<SignalServer> signalServer;
    std::shared_ptr<RtcConnectionInfo> rtcConnectionInfo;
    std::shared_ptr<serial::Serializer> serializer;
    std::vector<std::shared_ptr<PeerMsgSpawn>> dynamicSpawnList;
    // The per-peer tables are the peer tables' (PeerTables.h).
    std::map<std::string, Held>& pendingMessages = PeerTables::get().pendingMessages;
    int32_t inBytes = 0;
    int32_t outBytes = 0;
    double ioTime = 0;

    void connect();
    void signalEventHandler(const model::SignalEvent& event);
    // Lists the peers afterwards unless `list` is false (a "peers" message
    // lists them once, after the last).
    bool addSignalPeer(const std::string& peer, bool list = true);
    void connectPeer(const std::string& peer);
    void removePeer(const model::SignalEvent& event);
    void onPeerMsg(const std::string& text, const std::string& from);
    // Installs the receiver (none removes it) and hands it what linked
    // senders sent meanwhile.
    void setReceiver(Handler handler);
    // Hands the receiver what the sender sent before, when its link is open
    // and a receiver installed.
    void releaseHeld(const std::string& peer);
    // Forgets what the sender sent before.
    void dropHeld(const std::string& peer, const char* why);
    // The page reports a link open. It is taken when its user is listed and
    // there is room for one more; otherwise it waits (waitingLinks) and is
    // taken as soon as that changes: a user listed, a link closed.
    void onPeerConnect(const std::string& peer);
    // Takes the waiting links that may be taken now, oldest first.
    void reconsiderLinks();
    void onPeerConnectFailed(const std::string& peer);
    void onPeerDisconnect(const std::string& peer);
    static void sortPeers(std::vector<std::string>& peers);
    void onConnected();
    void sendPeerMsg(const std::shared_ptr<PeerMsg>& msg, bool reliable, const std::optional<std::string>& peer);
    // Sends bytes already written; they are encoded before anything else runs,
    // so they may be a serializer's own buffer.
    void sendSerializedPeerMsg(std::span<const uint8_t> bytes, bool reliable, const std::optional<std::string>& peer);
    void sendFullGameState(const std::string& peer);
    void think(double dt);
    void dumpPeers();
    // Forgets every link and what came over them; nothing arrives after.
    void disconnect();
    // Drops what has waited too long: messages of senders whose link did not
    // open, users whose link did not open. Runs from the multiplayer tick
    // and from a timer, so also while no level is loaded.
    void expire(int64_t nowMs);
    // The local user's id on the signalling channel; empty before connect.
    std::string localUser() const;

    std::string className() const override { return "PeerController"; }

private:
    using Retry = PeerTables::Retry;
    std::map<std::string, Retry>& retries = PeerTables::get().retries;
    // The links' side of a link that may be taken: listed, with room.
    bool mayTakeLink(const std::string& peer) const;
    void takeLink(const std::string& peer);
    // The user leaves the list, and whatever its listing kept.
    void unlist(const std::string& peer, const char* why);
    // Runs expire a second from now while anything may expire.
    void scheduleExpiry();
    std::shared_ptr<display::Timer> expiryTimer;
    bool closed = false;
};

}  // namespace server
