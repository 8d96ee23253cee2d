#pragma once
// Whose objects the words that waited for this player's level name is told
// as the load ends, but not all in one frame: with thousands waiting that
// frame would stall. The inboxes are sorted a bounded number of words a
// frame, the believed host's first (the one known now, though it was not
// at the load), then the ones holding least, so an honest sender's few
// words are not sorted after a flood's many; and an inbox that hands over
// sorts a few more words at each look (InboxRelease::next). A lane's
// words past an inbox's first unsorted one wait (Inbox::firstOf); those
// before it, and control messages, go in as ever.

#include <cstddef>
#include <map>
#include <optional>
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
    // inboxes it sorted, wholly or in part, in that order: what each holds
    // before its first unsorted word may go in now.
    std::vector<std::string> step(std::map<std::string, Inbox>& inboxes, const Inbox::Sorter& sorter, size_t most,
                                  const std::optional<std::string>& host);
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
