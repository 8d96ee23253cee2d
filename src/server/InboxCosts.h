#pragma once
// What an inbox item and an inbox's entry hold of memory, counted as the
// memory really used: the allocations of the item itself (its node in the
// list, the message and its bytes, a payload read once with its shared
// pointer's block), and of each index that names it; an entry, its nodes in
// every table keyed by its sender. The budget of all senders and each
// sender's own bound count these.

#include <cstddef>
#include <string>

#include "server/Inbox.h"

namespace server {

struct InboxCosts {
    static size_t of(const InboxItem& item);
    static size_t entry(const std::string& peer);
    // What a string's text takes on the heap beyond the string itself.
    static size_t text(const std::string& s);
};

}  // namespace server
