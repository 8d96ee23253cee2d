#include "server/LaneSorting.h"

#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/Work.h"

namespace server {

void LaneSorting::mark(Inbox& box, const std::string& peer, bool believedHost) {
    box.markUnsorted();
    queue.emplace(!believedHost, box.size(), peer);
}

std::vector<std::string> LaneSorting::step(std::map<std::string, Inbox>& inboxes, const Inbox::Sorter& sorter,
                                           size_t most, const std::optional<std::string>& host) {
    std::vector<std::string> sorted;
    // A host known only since the load goes first all the same.
    if (host)
        if (auto box = inboxes.find(*host); box != inboxes.end() && box->second.sorting()) {
            sorted.push_back(*host);
            box->second.sortSome(sorter, most);
            if (most == 0) return sorted;
        }
    while (!queue.empty()) {
        work::look();
        const std::string peer = std::get<2>(*queue.begin());
        auto box = inboxes.find(peer);
        // One that went meanwhile has nothing to sort; one made again came
        // after the load.
        if (box == inboxes.end()) {
            queue.erase(queue.begin());
            continue;
        }
        // Its words sorted so far may go in, those before the rest.
        sorted.push_back(peer);
        if (!box->second.sortSome(sorter, most)) break;
        queue.erase(queue.begin());
        if (most == 0) break;
    }
    return sorted;
}

bool LaneSorting::spawnsFirst(Inbox& box) {
    auto own = box.firstOf(Lane::Own), shared = box.firstOf(Lane::Shared);
    return !box.hasControl() && (own == box.messages.end() || own->spawn) &&
           (shared == box.messages.end() || shared->spawn);
}

// A frame's share, and what the sorted inboxes do next: the level's load
// decides as ever.
Inbox::Sorter MultiplayerController::sorter() {
    return [this](const Inbox* box, const Inbox::Item& item, const std::string& peer, std::vector<uint8_t>* shared) {
        return owners.laneOf(box, item, peer, shared);
    };
}

void MultiplayerController::sortLanesAtLoad() {
    // Each sender's first word is sorted now, so that its inbox goes in, up
    // to its first spawn, which waits for its turn; the rest is sorted a few
    // words at each look of its inbox and a few a frame. One look and one
    // word a sender, once a load.
    auto lanes = sorter();
    std::vector<std::string> now;
    for (auto& [peer, inbox] : PeerTables::get().inboxes) {
        work::look();
        if (inbox.empty()) continue;
        inbox.backlog = true;
        laneSorting.mark(inbox, peer, hostsLevel(peer));
        size_t first = 1;
        inbox.sortSome(lanes, first);
        if (LaneSorting::spawnsFirst(inbox))
            backlogged.insert(peer);
        else
            now.push_back(peer);
    }
    if (auto links = peerController)
        for (const auto& peer : now) links->releaseHeld(peer);
    sortSomeLanes();
}

void MultiplayerController::sortSomeLanes() {
    auto links = peerController;
    if (laneSorting.empty() || !links || !levelDataLoaded) return;
    auto self = shared_from_this();
    auto& inboxes = PeerTables::get().inboxes;
    auto hosting = links->hostController;
    std::optional<std::string> host;
    if (hosting && !hosting->get_isHost()) host = hosting->believedHost;
    for (const auto& peer : laneSorting.step(inboxes, sorter(), LaneSorting::WORDS_PER_FRAME, host))
        if (auto box = inboxes.find(peer); box != inboxes.end() && box->second.backlog && LaneSorting::spawnsFirst(box->second))
            backlogged.insert(peer);
        else
            links->releaseHeld(peer);
}

}  // namespace server
