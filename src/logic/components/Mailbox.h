#pragma once
// The Mailbox node: listens, for the objects of its class and of the classes
// below it, for one message name; each message delivered to such an object
// fires "out" for that object with the message's value. The node enters
// itself in its class's mailbox list under its name when made, moves when
// renamed, and leaves the list when cleaned up, so a deleted node never fires.

#include <memory>
#include <string>

#include "logic/Node.h"

namespace logic::components {

class Mailbox : public Node {
public:
    static constexpr const char* PATH = "logic.components.Mailbox";

    using Node::Node;
    static std::shared_ptr<Mailbox> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The message name listened for; an empty name registers nowhere.
    std::string msg = "Hello";

    // Leaves the list under the current name, takes the new one and registers
    // under it when it is not empty.
    void updateMessage(const std::string& name);
    void syncState() override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

private:
    void enter();
    void leave();
};

}  // namespace logic::components
