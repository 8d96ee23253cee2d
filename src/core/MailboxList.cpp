/*
 * Files mailbox nodes under message names, in the order they were added, and takes single nodes
 * out again.
 */
#include "core/MailboxList.h"

#include <algorithm>

#include "logic/components/Mailbox.h"
#include "util/Log.h"

namespace util {

void MailboxList::addMailboxForMessage(const std::string& name, const Box& mailbox) {
    LOG("register mailbox for message:", name);
    boxMap[name].push_back(mailbox);
}

void MailboxList::removeMailbox(const Box& mailbox) {
    if (!mailbox) return;
    // Only the list of the node's present msg is searched, so remove the node before its msg
    // changes.
    auto it = boxMap.find(mailbox->msg);
    if (it == boxMap.end()) return;
    auto& list = it->second;
    auto hit = std::find(list.begin(), list.end(), mailbox);
    if (hit != list.end()) list.erase(hit);
}

void MailboxList::dump() const {
    LOG("-----[MailboxList]------");
    for (const auto& [name, list] : boxMap) LOG(" message:", name, " => ", list.size());
}

}  // namespace util
