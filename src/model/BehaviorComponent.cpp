#include "model/BehaviorComponent.h"

#include <algorithm>

#include "core/EntityClass.h"
#include "logic/Node.h"
#include "logic/components/Mailbox.h"
#include "util/MailboxList.h"

namespace model {

namespace {
bool triggerOrder(const logic::Node& a, const logic::Node& b) {
    if (a.x != b.x) return a.x < b.x;
    return a.y < b.y;
}
}  // namespace

void BehaviorComponent::sortTriggers(core::EntityClass& cls) {
    auto byOrder = [](const auto& a, const auto& b) { return triggerOrder(*a, *b); };
    std::stable_sort(cls.triggers.begin(), cls.triggers.end(), byOrder);
    if (cls.children)
        for (const auto& child : *cls.children) std::stable_sort(child->triggers.begin(), child->triggers.end(), byOrder);
    if (cls.mailboxes)
        for (auto& [name, list] : cls.mailboxes->boxMap) std::stable_sort(list.begin(), list.end(), byOrder);
}

void BehaviorComponent::save(int32_t) { ++saveCount; }

void BehaviorComponent::cleanup() {
    nodes.clear();
    globalTags.clear();
}

}  // namespace model
