#pragma once
// The Mailbox nodes of one object class, by the message name they listen for.
// A name once entered stays, even when its last node leaves.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace logic::components {
class Mailbox;
}

namespace util {

class MailboxList {
public:
    using Box = std::shared_ptr<logic::components::Mailbox>;

    std::map<std::string, std::vector<Box>> boxMap;

    void addMailboxForMessage(const std::string& name, const Box& mailbox);
    // True for every name ever entered, also when its list is empty.
    bool has(const std::string& name) const { return boxMap.count(name) > 0; }
    // Removes the node from the list of its current message name.
    void removeMailbox(const Box& mailbox);
    void dump() const;
};

}  // namespace util
