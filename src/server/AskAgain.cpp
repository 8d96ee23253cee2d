#include "server/AskAgain.h"

#include <algorithm>
#include <vector>

#include "game/World.h"
#include "messages/PeerMsgEvent.h"
#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/PeerTables.h"
#include "util/Log.h"

namespace server {

void AskAgain::think(int64_t nowMs) {
    auto& tables = PeerTables::get();
    auto links = mpc.peerController;
    if (!links || !mpc.levelDataLoaded) return;
    // Only players of this level and its host are asked: a handful, looked
    // up in the cut ones, however many senders were cut.
    if (!tables.cutWords.empty() || !tables.doubtedHosts.empty()) {
        std::vector<std::string> asked = mpc.levelPeers;
        if (auto host = links->hostController; host && host->believedHost && !mpc.isLevelPeer(*host->believedHost))
            asked.push_back(*host->believedHost);
        for (const auto& peer : asked) {
            // A host whose objects this player filed on its own belief is asked too.
            const bool doubted = tables.doubtedHosts.count(peer) && mpc.hostsLevel(peer);
            if ((!tables.cutWords.count(peer) && !doubted) || !links->linkedPeer(peer)) continue;
            // What of it still waits would hold the answer behind it, and the
            // answer would make it moot.
            if (tables.waitingOf(peer)) continue;
            if (auto a = tables.askedAgain.find(peer);
                a != tables.askedAgain.end() && nowMs - a->second.atMs < MultiplayerController::FULL_STATE_INTERVAL_MS)
                continue;
            ask(peer, nowMs);
        }
    }
    for (auto& [peer, a] : tables.askedAgain) {
        if (!a.answered || a.healed || tables.waitingOf(peer)) continue;
        a.healed = true;
        // Cut again meanwhile, the answer may lack what it had: the next ask
        // makes it good.
        if (tables.cutWords.count(peer) || !mpc.hostsLevel(peer)) continue;
        heal(peer);
        break;  // the despawns may have changed the tables: the others next frame
    }
}

void AskAgain::ask(const std::string& peer, int64_t nowMs) {
    auto& tables = PeerTables::get();
    const bool cut = tables.cutWords.erase(peer) > 0;
    tables.doubtedHosts.erase(peer);
    // Asked again before the last answer ended (cut again meanwhile): that
    // answer's end still comes, first, and ends only its own ask.
    uint32_t owed = 0;
    if (auto a = tables.askedAgain.find(peer); a != tables.askedAgain.end())
        owed = a->second.earlier + (a->second.answered ? 0 : 1);
    tables.askedAgain[peer] = PeerTables::AskedAgain{nowMs, {}, std::min(owed, MAX_OPEN_ASKS), false, false};
    LOG(cut ? "words of " : "shared objects filed under ", peer,
        cut ? " were cut, or an object it names never came" : " on this player's belief", ": asked again for its full state");
    mpc.sendEvent(PeerMsgEvent::ASK_AGAIN, game::World::currentLevelId, peer);
}

void AskAgain::metWinner(const std::string& host) {
    if (PeerTables::get().cutWords.insert(host).second)
        LOG(host, " won a meeting of two hosts: to be asked for its full state, which may name objects not here");
}

void AskAgain::asked(const std::string& peer) {
    if (!mpc.isLevelPeer(peer)) {
        LOG("ERROR - ", peer, ", who is not in this level, asked for the full state again: nothing sent");
        return;
    }
    LOG(peer, " asked for the full state again");
    auto& asks = PeerTables::get().answering[peer];
    asks = std::min(asks + 1, MAX_OPEN_ASKS);
    mpc.sendFullGameState(peer);
}

void AskAgain::fullStateSent(const std::string& peer) {
    auto& answering = PeerTables::get().answering;
    auto a = answering.find(peer);
    if (a == answering.end()) return;
    // Asks that came close together share the one full state, each ended.
    const uint32_t asks = a->second;
    answering.erase(a);
    for (uint32_t i = 0; i < asks; ++i) mpc.sendEvent(PeerMsgEvent::ANSWER_END, game::World::currentLevelId, peer);
}

namespace {

// Which ask an end of the peer ends: ends come in the order asked.
enum class AskEnd { Earlier, Last, BeforeLeaving, None };

AskEnd useAskEnd(PeerTables& tables, const std::string& peer) {
    auto a = tables.askedAgain.find(peer);
    if (a != tables.askedAgain.end() && a->second.earlier > 0) {
        --a->second.earlier;
        return AskEnd::Earlier;
    }
    if (a != tables.askedAgain.end() && !a->second.answered) {
        a->second.answered = true;
        return AskEnd::Last;
    }
    // The peer answered an ask before one of the two left the level.
    if (auto b = tables.askedBeforeLeaving.find(peer); b != tables.askedBeforeLeaving.end()) {
        if (--b->second == 0) tables.askedBeforeLeaving.erase(b);
        return AskEnd::BeforeLeaving;
    }
    return AskEnd::None;
}

}  // namespace

void AskAgain::answerEnded(const std::string& peer) {
    switch (useAskEnd(PeerTables::get(), peer)) {
        case AskEnd::Earlier:
            LOG("end of an earlier full state from ", peer, ": the answer to the last ask is still to come");
            break;
        case AskEnd::Last:
            break;
        case AskEnd::BeforeLeaving:
            LOG("end of a full state from ", peer, " asked for before a leave of the level: moot");
            break;
        case AskEnd::None:
            LOG("ERROR - end of a full state from ", peer, ", which was not asked for, ignored");
            break;
    }
}

void AskAgain::endCut(const std::string& peer) {
    auto& tables = PeerTables::get();
    if (useAskEnd(tables, peer) != AskEnd::Last) return;
    tables.askedAgain[peer].healed = true;
    LOG("the end of the full state from ", peer, " was cut: that answer heals nothing, the next ask's does");
}

void AskAgain::spawnHandled(const std::string& peer, int32_t remoteId) {
    auto& tables = PeerTables::get();
    auto a = tables.askedAgain.find(peer);
    // Also after its end: a spawn of the answer that waited comes after it.
    if (a == tables.askedAgain.end() || a->second.healed) return;
    // Only what names an object here: what the heal looks at, at most the
    // sender's cap of live objects.
    auto m = mpc.netIdMap.find(peer);
    if (m != mpc.netIdMap.end() && m->second.count(remoteId)) a->second.named.insert(remoteId);
}

void AskAgain::heal(const std::string& peer) {
    auto& tables = PeerTables::get();
    auto a = tables.askedAgain.find(peer);
    auto m = mpc.netIdMap.find(peer);
    if (a == tables.askedAgain.end() || m == mpc.netIdMap.end()) return;
    // The host's full state names every object it made while the game ran:
    // one made here that it no longer names went at the host, its despawn
    // cut here.
    std::vector<int32_t> gone;
    for (const auto& [remote, local] : m->second)
        if (remote < 0 && !a->second.named.count(remote)) gone.push_back(remote);
    a->second.named.clear();
    if (gone.empty()) return;
    LOG("the full state of ", peer, " no longer names ", gone.size(), " of its objects here: despawned");
    for (int32_t remote : gone) mpc.handleRemoteDespawn(peer, remote);
}

void AskAgain::levelLeft() {
    auto& tables = PeerTables::get();
    for (const auto& [peer, a] : tables.askedAgain)
        if (const uint32_t owed = a.earlier + (a.answered ? 0 : 1); owed > 0)
            tables.askedBeforeLeaving[peer] += owed;
    tables.askedAgain.clear();
    tables.answering.clear();
}

void AskAgain::peerLeft(const std::string& peer) {
    auto& tables = PeerTables::get();
    if (auto a = tables.askedAgain.find(peer); a != tables.askedAgain.end())
        if (const uint32_t owed = a->second.earlier + (a->second.answered ? 0 : 1); owed > 0)
            tables.askedBeforeLeaving[peer] += owed;
}

}  // namespace server
