#pragma once
// Whose objects the words that waited for this player's level name is told
// as the load ends, but not all in one frame: with thousands waiting that
// frame would stall. The inboxes are sorted a bounded number of words a
// frame, the believed host's first, then the ones holding least, so an
// honest sender's few words are not sorted after a flood's many. Until an
// inbox is sorted its content waits (Inbox::firstOf); its control messages
// pass as ever.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "server/Inbox.h"

namespace server {

class LaneSorting {
public:
    // Words sorted a frame: a game of many senders sorts a flood of tens of
    // thousands within seconds, each frame looking at a few hundred entries.
    static constexpr size_t WORDS_PER_FRAME = 64;

    // The inbox is to be sorted again, from its first waiting word.
    void mark(Inbox& box, const std::string& peer, bool believedHost);
    // Sorts up to `most` words in the queue's order; the senders whose
    // inboxes are sorted now, in that order.
    std::vector<std::string> step(std::map<std::string, Inbox>& inboxes, const Inbox::Sorter& sorter, size_t most);
    // A level left: what waits is sorted again as the next one loads.
    void clear() { queue.clear(); }
    bool empty() const { return queue.empty(); }
    // Whether what the sorted inbox holds first is spawns (made a few a
    // frame from the backlog) rather than words that go in now.
    static bool spawnsFirst(Inbox& box);

private:
    // (the believed host's first, words held when marked, sender)
    std::set<std::tuple<bool, size_t, std::string>> queue;
};

}  // namespace server
