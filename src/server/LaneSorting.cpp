#include "server/LaneSorting.h"

#include "server/MultiplayerController.h"
#include "server/Work.h"

namespace server {

void LaneSorting::mark(Inbox& box, const std::string& peer, bool believedHost) {
    box.markUnsorted();
    queue.emplace(!believedHost, box.size(), peer);
}

std::vector<std::string> LaneSorting::step(std::map<std::string, Inbox>& inboxes, const Inbox::Sorter& sorter,
                                           size_t most) {
    std::vector<std::string> sorted;
    while (!queue.empty()) {
        work::look();
        const std::string peer = std::get<2>(*queue.begin());
        auto box = inboxes.find(peer);
        // One that went meanwhile has nothing to sort; one made again came after the load.
        if (box != inboxes.end() && !box->second.sortSome(sorter, most)) break;
        queue.erase(queue.begin());
        if (box != inboxes.end()) sorted.push_back(peer);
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
void MultiplayerController::sortSomeLanes() {
    auto links = peerController;
    if (laneSorting.empty() || !links || !levelDataLoaded) return;
    auto self = shared_from_this();
    auto& inboxes = PeerTables::get().inboxes;
    auto sorter = [this](const Inbox* box, const Inbox::Item& item, const std::string& peer,
                         std::vector<uint8_t>* shared) { return owners.laneOf(box, item, peer, shared); };
    for (const auto& peer : laneSorting.step(inboxes, sorter, LaneSorting::WORDS_PER_FRAME))
        if (auto box = inboxes.find(peer); box != inboxes.end() && box->second.backlog && LaneSorting::spawnsFirst(box->second))
            backlogged.insert(peer);
        else
            links->releaseHeld(peer);
}

}  // namespace server
