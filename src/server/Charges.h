#pragma once
// What one table entry of the peer tables holds of a budget, and which
// budgets there are (PeerTables.h keeps the running totals).

#include <cstddef>
#include <optional>
#include <string>

namespace server {

class PeerTables;

// What all senders together may have waiting here: one budget, of the
// senders' inboxes.
enum class Budget {
    Inbox,  // messages waiting in their senders' inboxes
};

// What one table entry holds of a budget: how many items and what they cost
// together. Items are charged only by `PeerTables::makeRoom`; each item that
// goes gives its cost back (its owner knows it: an item costs the same when it
// goes as when it was last told), and the entry's end however it goes
// (erased, released, cleared) gives back the rest, each told to the budget's
// running totals at once, so they never miss a drop.
class Charges {
public:
    Charges() = default;
    Charges(const Charges&) = delete;
    Charges& operator=(const Charges&) = delete;
    ~Charges();
    size_t total() const { return sum; }
    size_t count() const { return items; }
    // One item that cost `cost` went (made, handed over, superseded, or cut
    // by a full budget): its cost is given back.
    void give(size_t cost);
    // An item that stays now holds `now` where it held `was` (a newer word
    // took part of it, or it was packed anew).
    void change(size_t was, size_t now);
    // One item that held `was` is now two, holding `first` and `second`.
    void split(size_t was, size_t first, size_t second);

private:
    friend class PeerTables;
    void add(Budget of, const std::string& sender, size_t cost);
    // What the entry itself holds of memory, charged when it is made and
    // given back when it goes: a sender of one tiny message costs this too.
    void addBase(Budget of, const std::string& sender, size_t cost);
    std::optional<Budget> budget;
    std::string peer;
    size_t items = 0;
    size_t sum = 0;
};

}  // namespace server
