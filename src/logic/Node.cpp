#include "logic/Node.h"

namespace logic {

void Node::trigger(const std::shared_ptr<core::Entity>&, double) {}
void Node::evaluate(const std::shared_ptr<core::Entity>&, int32_t, Value, const std::optional<std::string>&) {}
void Node::resetEntity(const std::shared_ptr<core::Entity>&) {}
void Node::onDespawn(const std::shared_ptr<core::Entity>&) {}

}  // namespace logic
