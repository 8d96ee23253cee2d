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
// sender is taken (the sender is the link's id). A link is taken only for a
// user on the signalling list (listed by the channel or, with the list full,
// by its own link), never for this player's own id, and no more of them than
// the game has other players. Failed links are retried a few times with a
// growing pause. Without the bridge nothing is called and nothing arrives.
//
// Claims cost nothing to make (a join, a leave, a listing); an open link
// does, as the page opens one only to a peer that answered. So what each id
// holds is ranked: a taken link; an open link that waits (its user listed, or
// not); a listing alone; a lapsed or refused listing. A claim never costs a
// higher rank its listing, its link or its place:
// - the list full, a new listing takes the place of the oldest listing alone,
//   and one whose link waits also that of the oldest listing whose link
//   waits; a listing that gets no place is kept as refused, and is listed
//   when a place frees or its link opens;
// - the list full, a link that waits unlisted (its listing lapsed, was
//   refused or forgotten, or never came) takes the place of the oldest
//   listing alone, when its link opens and, one an event (a claim, a link
//   closing, a listing leaving), while a full list holds a listing alone: a
//   full list may have refused or forgotten its user, and a link outranks a
//   listing alone;
// - links that wait are bounded per kind (a listed user's by the list, an
//   unlisted one's with a record by the records, others by
//   MAX_UNLISTED_LINKS, the oldest making way), taken oldest first when a
//   place frees; one that waited LINK_WAIT_SECONDS goes to the back, so a
//   newcomer is not behind the same ids for ever; of the records, at most
//   MAX_LINKED_LAPSES rank as links (the oldest ranks by what it was kept
//   for), so that claims still find room among them;
// - a listing of a user whose link this player asks for is asked for also
//   when it is refused or pushed out by a full list, and asked again when its
//   link fails, with the retries of a listed one, as long as its record is
//   kept; given up after them, it is not asked for again;
// - a leave naming a user whose link is open, taken or waiting, changes
//   nothing until the link itself closes; one naming a listing alone takes
//   it off the list but keeps a record of it, so that its link, should it
//   open, lists it again, and what it sent meanwhile waits out its time;
// - what comes over a link that waits is held for when it is taken, within
//   the sender's bytes (updates superseded), in the order sent: nothing of a
//   sender overtakes what it sent before.
// Every event costs at most a logarithm of the tables' sizes: the tables
// have ordered or hashed indexes (by time, by id), and nothing is sorted or
// searched entry by entry; the signalling list takes a user out by its number
// (Listings.h), and only the open links, at most the game's players and kept
// as a vector in id order, shift their entries on a removal. Lines that tie
// on time keep the order they were filed in, so that a batch of ids filed in
// one millisecond costs no comparisons of the ids.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "display/EventDispatcher.h"
#include "serial/Serializer.h"
#include "server/HostController.h"
#include "server/Listings.h"
#include "server/PeerTables.h"
#include "server/ToldSpawns.h"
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
    // Seconds a sender's held messages wait for its link to open; over a link
    // that waits, as long again each time while the budget has room for one
    // sender's bound, so that links that wait cannot hold it full for good.
    // Once the link is taken they wait for the receiver.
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
    // Users kept from signalling, as many as a game may have players; beyond
    // this a listing takes the place of a lower one, or is kept as refused.
    static constexpr size_t MAX_SIGNAL_PEERS = 1000;
    // Links that wait whose user the channel has not listed and of which no
    // lapsed or refused listing is kept; the oldest makes way for a new one.
    static constexpr size_t MAX_UNLISTED_LINKS = 1000;
    // Lapsed or refused listings whose link waits rank above every other
    // record, at most this many: beyond, the oldest of them ranks by what it
    // was kept for, so that links reported for a flood of records do not take
    // every record's place from the claims of newcomers.
    static constexpr size_t MAX_LINKED_LAPSES = MAX_UNLISTED_LINKS;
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

    // What one sender sent that is not handled yet, oldest first.
    using Inbox = PeerTables::Inbox;
    // Whether the receiver takes a sender's next message now (Inbox.h).
    using Verdict = server::Verdict;
    using Gate = Inbox::Gate;
    // The receiver's word on a sender whose link is taken, when a full budget
    // picks who gives way: 0 to 3, the lowest first.
    using Ranking = std::function<int(const std::string&)>;

    // Registers the page callbacks (when the bridge is available) and hands
    // the ICE servers to the page.
    static std::shared_ptr<PeerController> create(std::shared_ptr<RtcConnectionInfo> info);
    explicit PeerController(std::shared_ptr<RtcConnectionInfo> info = nullptr);
    ~PeerController() override;

    Handler peerMsgHandler;
    Gate peerMsgGate;
    Ranking peerMsgStanding;
    Inbox::Sorter peerMsgLanes;
    std::shared_ptr<HostController> hostController;
    // Open links, in id order.
    std::vector<std::string> p2pPeers;
    // Users known from signalling, in the order learned.
    Listings signalPeers;
    std::shared_ptr<SignalServer> signalServer;
    std::shared_ptr<RtcConnectionInfo> rtcConnectionInfo;
    std::shared_ptr<serial::Serializer> serializer;
    // The spawns of its run-time objects this player told the others, which
    // its full state repeats (ToldSpawns.h).
    ToldSpawns toldSpawns;
    // The level's placed shared objects that are gone (the host's game
    // despawned them): a joiner's level still has them, so the full state
    // names each with its despawn. Bounded by what the level places.
    std::set<int32_t> placedDespawns;
    // The per-peer tables are the peer tables' (PeerTables.h).
    std::map<std::string, Inbox>& pendingMessages = PeerTables::get().inboxes;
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
    // Installs the receiver (none removes it) with the gate that says when it
    // takes a message, and hands it what linked senders sent meanwhile.
    void setReceiver(Handler handler, Gate gate = {}, Ranking standing = {}, Inbox::Sorter lanes = {});
    // Sorts what waits into its lanes again, now that the receiver can tell
    // whose objects each word names (its level has loaded).
    void sortLanes();
    // Hands the receiver what the sender sent before, in the order sent, when
    // its link is taken and a receiver installed, up to a message the gate
    // says must wait (control messages after it still go).
    void releaseHeld(const std::string& peer);
    // Hands over what every linked sender's inbox may give now.
    void releaseAllHeld();
    // Forgets what the sender sent before.
    void dropHeld(const std::string& peer, const char* why);
    // Forgets the level's part of what waits: of the sender (none: of every
    // sender), the content ahead of its first control message, which is what
    // a leave or a level change makes moot.
    void dropLevelContent(const std::optional<std::string>& peer, const char* why);
    // The page reports a link open. It is taken when its user is listed and
    // there is room for one more; otherwise it waits (waitingLinks) and is
    // taken as soon as that changes: a user listed, a link closed.
    void onPeerConnect(const std::string& peer);
    // Takes the waiting links of listed users that may be taken now, oldest first.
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
    // A state naming every shared object (when `shared`) and every player
    // object of this player's, at rest or not, sent to the peer alone over
    // the channel that loses nothing: the one state a peer that just came,
    // or that just got a new host, must have whole. What the regular states
    // owe the others (objects marked to be named) stays owed.
    void sendWholeState(const std::string& peer, bool shared);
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
    using Lapse = PeerTables::Lapse;
    std::unordered_map<std::string, Retry>& retries = PeerTables::get().retries;
    // Where an id stands, and so which line it is in.
    enum class Standing : uint8_t {
        None,      // nothing kept but, perhaps, a lapsed listing
        Taken,     // its link is taken
        Turn,      // listed, its link waits for a place
        Stray,     // its link waits, its listing lapsed or was refused
        Stranger,  // its link waits, no listing of its user is kept
        Alone,     // listed, no link open
    };
    // Ids by (time, the order filed), the oldest first. The order filed
    // breaks ties, so that ids are never compared.
    using Queue = std::map<std::pair<int64_t, uint64_t>, std::string>;
    // Ids by a time, the oldest first (held messages, retries).
    using Line = std::set<std::pair<int64_t, std::string>>;
    struct Filing {
        Standing standing = Standing::None;
        int64_t key = 0;
        uint64_t order = 0;
    };
    Standing standingOf(const std::string& peer) const;
    Queue* lineOf(Standing standing);
    // The time that orders the line of the standing (not None or Taken).
    int64_t keyOf(const std::string& peer, Standing standing) const;
    // Puts the id in the line its tables say, out of the one it was in, and
    // ranks its record; run after every change of what it holds.
    void refile(const std::string& peer);
    // The first id of the line that is still where the tables say (others
    // are filed anew on the way), with its time; none when the line is empty.
    std::optional<std::pair<int64_t, std::string>> firstOf(Standing standing);
    // The links' side of a link that may be taken: listed, with room.
    bool mayTakeLink(const std::string& peer) const;
    void takeLink(const std::string& peer);
    // Takes the link of a listed user that waits, when there is room.
    void takeIfRoom(const std::string& peer);
    // Lists the user, with room in the list.
    void listPeer(const std::string& peer, bool list);
    // The list is full: the lowest listing makes way for the claimant, when
    // one ranks no higher than it. False when none does.
    bool makeWayFor(const std::string& claimant);
    // Lists waiting links of unlisted users, oldest first: those of lapsed or
    // refused listings while the list has room; with the list full, one of
    // them (of any kind) in place of the oldest listing alone.
    void admitStrays();
    // Asks the page for the link (this player's to ask for), listed or not.
    void requestLink(const std::string& peer);
    // A listing of the user was refused by the full list: its link is asked
    // for all the same when the request is this player's, once while one is
    // under way.
    void askRefused(const std::string& peer);
    // A record of the user is kept whose link may be asked for again: not
    // given up after its retries, and no link of it is open.
    bool mayAskAgain(const std::string& peer) const;
    // Lists again a user of such a record when a place can be had (a request
    // of ours was under way or due when its listing lapsed, was pushed out or
    // refused, or a leave named it); false for any other.
    bool listAgainToAsk(const std::string& peer);
    // The users (distinct) leave the list, and whatever their listing kept
    // (a link of theirs that is open stays); each is kept as lapsed, of the
    // rank. With `keepHeld`, what they sent waits out its own time.
    void unlist(const std::vector<std::string>& peers, const char* why, Lapse::Rank rank, bool keepHeld = false);
    // `none`: the caller knows that no record of it is kept.
    void keepLapsed(const std::string& peer, Lapse::Rank rank, bool none = false);
    void forgetLapsed(const std::string& peer);
    void forgetLapsed(std::unordered_map<std::string, Lapse>::iterator lapse);
    // Moves the record in the line of the records to the rank.
    void rankLapse(const std::string& peer, Lapse& lapse, Lapse::Rank ranked);
    // The oldest link that waits unlisted with no record makes way while
    // more than `keep` of them wait.
    void boundStrangers(size_t keep);
    void unindexListings(const std::vector<std::string>& peers);
    // Runs expire a second from now while anything may expire.
    void scheduleExpiry();
    std::shared_ptr<display::Timer> expiryTimer;
    bool closed = false;
    // admitStrays is running: what it lists does not run it again.
    bool admitting = false;
    std::unordered_map<std::string, Filing> filed;
    uint64_t nextFiling = 0;
    Queue alone, turns, strays, strangers;
    // Lapsed listings by (rank, time, the order kept): the first makes way.
    std::map<std::tuple<Lapse::Rank, int64_t, uint64_t>, std::string> lapsedLine;
    uint64_t nextLapse = 0;
    // Records ranked Linked now.
    size_t linkedLapses = 0;
    // Senders whose link is not taken, by the time of their first held message.
    Line heldLine;
    // Senders whose inbox is being handed over: a hand-over asked for inside
    // it is the running one's to make.
    std::set<std::string> releasing;
    // Where a sender stands when the inboxes' budget is full.
    int inboxRank(const std::string& peer) const;
    // A message of the sender goes into its inbox, within its own bound and
    // the budget of all; false when it is dropped.
    bool hold(Inbox::Item item, const std::string& from, bool linked, bool waits);
    // The budget cut a word of the sender: remembered among the cut when it
    // has a link, else in its inbox (`Inbox::cut`) until its link is taken.
    // A cut end of an answer still ends its ask (AskAgain::endCut).
    static void markCut(const std::string& peer, bool hasLink, const Inbox::Item* cut = nullptr);
    // A link taken: it leaves the lines of links that wait and of listings
    // without a link, and a cut of its words before it is owed now.
    static void leaveLines(const std::string& peer);
    // Link requests of ours due later, by their clock time.
    Line retryLine;
};

}  // namespace server
