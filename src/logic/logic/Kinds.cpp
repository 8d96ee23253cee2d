#include "logic/logic/Kinds.h"

#include "logic/logic/Value.h"

namespace logic::logic {

void Kinds::registerAll() {
    Node::registerKind(Value::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(Value::create(cls, record));
    });
}

}  // namespace logic::logic
