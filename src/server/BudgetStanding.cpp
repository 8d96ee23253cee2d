// Where a sender stands when the inboxes' budget is full, and the mark of a
// sender whose words the budget cut.

#include <algorithm>

#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace server {

int PeerController::inboxRank(const std::string& peer) const {
    // An open link outranks a claim, a taken one a waiting one.
    if (linkedPeer(peer)) return 2 + (peerMsgStanding ? std::clamp(peerMsgStanding(peer), 0, 3) : 1);
    return PeerTables::get().waitingLinks.count(peer) ? 1 : 0;
}

void PeerController::markCut(const std::string& peer, bool hasLink) {
    // Only over a link: what a sender without one says is no host's yet,
    // and ids without links would grow the table.
    if (hasLink) PeerTables::get().cutWords.insert(peer);
}

}  // namespace server
