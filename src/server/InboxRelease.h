#pragma once
// What a sender's inbox hands over, and when, with the receiver's gate
// passed in: its head, when the gate lets it go (or drops it); else, while
// the head waits, the oldest control message, which passes content that
// waits. A waiting state is handed over with only the entries that are still
// its objects' newest words, packed into its envelope again.

#include <memory>
#include <optional>
#include <string>
#include <utility>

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
    // when nothing may go now.
    static std::optional<std::pair<Inbox::Items::iterator, Verdict>> next(Inbox& box, const Inbox::Gate& gate,
                                                                          const std::string& peer);
    // Takes the item out as the receiver is to see it.
    static InboxItem handOut(Inbox& box, Inbox::Items::iterator item, serial::Serializer& s);
};

}  // namespace server
