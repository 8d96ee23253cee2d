#pragma once
// The Message node: any signal on "send" delivers the message `msg` with the
// arriving value to a set of objects, which run their Mailbox nodes for it at
// once, inside this evaluation. Targets, by the flags: the object itself
// (alone), the objects attached to it, the last object that messaged it, and
// one of the object it last collided with, one object by id, or the objects of
// a class (also when no flag is set). A loop of messages stops at the signal
// nesting limit with one log line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace logic::components {

class Message : public Node {
public:
    static constexpr const char* PATH = "logic.components.Message";

    using Node::Node;
    static std::shared_ptr<Message> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::string msg = "Hello";
    int32_t targetEntityId = 0;
    int32_t targetClassId = 0;
    bool sendToEntity = false;
    bool sendToSelf = false;
    bool sendToLastContacted = false;
    bool sendToAttached = false;
    bool sendReply = false;
    // Reused for class delivery; only the first n entries of a delivery count.
    std::vector<EntityPtr> entityList;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    // The status line shows the message name again (after undo or redo).
    void syncState() override { set_status(msg); }
    // One log line with the settings.
    void dumpState() const;

private:
    void deliver(const EntityPtr& to, Value value, const EntityPtr& from);
};

}  // namespace logic::components
