// Where a sender stands when the inboxes' budget is full, and the mark of a
// sender whose words the budget cut.

#include <algorithm>

#include "messages/PeerMsgEvent.h"
#include "server/AskAgain.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace server {

int PeerController::inboxRank(const std::string& peer) const {
    // An open link outranks a claim, a taken one a waiting one.
    if (linkedPeer(peer))
        return PeerTables::TAKEN_RANK + (peerMsgStanding ? std::clamp(peerMsgStanding(peer), 0, 3) : 1);
    return PeerTables::get().waitingLinks.count(peer) ? 1 : 0;
}

void PeerController::markCut(const std::string& peer, bool hasLink, const Inbox::Item* cut) {
    if (cut && cut->event == PeerMsgEvent::ANSWER_END) AskAgain::endCut(peer);
    // A sender without a link is marked in its inbox only (ids without links
    // would grow the table): its mark is owed once its link is taken.
    auto& tables = PeerTables::get();
    if (hasLink)
        tables.cutWords.insert(peer);
    else if (auto box = tables.inboxes.find(peer); box != tables.inboxes.end())
        box->second.cut = true;
}

void PeerController::leaveLines(const std::string& peer) {
    auto& tables = PeerTables::get();
    tables.waitingLinks.erase(peer);
    tables.listedSince.erase(peer);
    // What the budget cut of it before it had a link is owed now: its full
    // state is asked for again once nothing of it waits.
    if (auto box = tables.inboxes.find(peer); box != tables.inboxes.end() && box->second.cut)
        tables.cutWords.insert(peer);
}

}  // namespace server
