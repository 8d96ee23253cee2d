#pragma once
// What a sender's inbox hands over, and when, with the receiver's gate
// passed in: of the heads of its own lane, its shared lane and its control
// messages, the one sent first that the gate lets go (or drops): a lane that
// waits holds up only itself, and control messages pass content that waits. A waiting state is handed over with only the entries that are still
// its objects' newest words, packed into its envelope again.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/Inbox.h"

namespace serial {
class Serializer;
}

namespace server {

struct InboxRelease {
    // A message as it comes in, read once for what the inbox and the gate
    // look at: a spawn's and a state's payload, a value's node and object,
    // an event's code, and whether it is a control message.
    static InboxItem read(serial::Serializer& s, std::shared_ptr<PeerMsg> msg);
    // The item the inbox hands over next and the gate's word on it; none
    // when nothing may go now. Of an inbox whose lanes are still sorted after
    // a load, a few more words are sorted first (LaneSorting.h): what a look
    // sorts is paid by what it hands over.
    static std::optional<std::pair<Inbox::Items::iterator, Verdict>> next(Inbox& box, const Inbox::Gate& gate,
                                                                          const std::string& peer,
                                                                          const Inbox::Sorter& lanes = {});
    static constexpr size_t SORTED_A_LOOK = 4;
    // A state of both lanes keeps the entries of the sender's own objects and
    // gives back those of the shared ones as an item of their own (`shared`:
    // one flag an entry); none when all its entries are of one lane, whose
    // lane it is then given.
    static std::optional<InboxItem> split(InboxItem& item, const std::vector<uint8_t>& shared);
    // Takes the item out as the receiver is to see it.
    static InboxItem handOut(Inbox& box, Inbox::Items::iterator item, serial::Serializer& s);
};

}  // namespace server
