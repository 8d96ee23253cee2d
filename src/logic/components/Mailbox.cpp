/*
 * Keeps the node's entry in its class's mailbox list in step with its message name, and passes
 * delivered signals on to the output. Registering and leaving work as a pair around every rename,
 * and cleanup ends the registration.
 */
#include "logic/components/Mailbox.h"

#include "core/EntityClass.h"
#include "logic/components/Rows.h"
#include "core/MailboxList.h"

namespace logic::components {

namespace {
const Node::Setting mailboxSettings[] = {stringRow<Mailbox, &Mailbox::msg>("msg")};
}  // namespace

std::shared_ptr<Mailbox> Mailbox::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Mailbox>(cls);
    n->name = "Mailbox";
    n->iconName = "mailbox.png";
    n->behaviorType = PATH;
    n->outputNames = {"out"};
    n->setup(record, 0, 1);
    n->serializable(record, mailboxSettings);
    // Comes after the settings, so the saved name is registered, and outside the constructor,
    // because shared_from_this needs an owning shared pointer.
    n->enter();
    return n;
}

void Mailbox::enter() {
    set_status(msg);
    auto cls = entityClass.lock();
    if (!msg.empty() && cls && cls->mailboxes)
        cls->mailboxes->addMailboxForMessage(msg, std::static_pointer_cast<Mailbox>(shared_from_this()));
}

void Mailbox::leave() {
    auto cls = entityClass.lock();
    if (cls && cls->mailboxes) cls->mailboxes->removeMailbox(std::static_pointer_cast<Mailbox>(shared_from_this()));
}

void Mailbox::updateMessage(const std::string& newName) {
    // Leaves while msg still holds the old name.
    leave();
    msg = newName;
    enter();
}

// The argument refers to msg itself; the self-assignment inside is harmless, and the node is
// listed anew.
void Mailbox::syncState() { updateMessage(msg); }

void Mailbox::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    evaluateOutputs(entity, index, value, text, list);
}

void Mailbox::cleanup(Json* removedNodes, Json* removedLinks) {
    if (!cleanedUp) leave();
    Node::cleanup(removedNodes, removedLinks);
}

}  // namespace logic::components
