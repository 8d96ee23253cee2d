#pragma once
// The Impulse node: each signal on "x", "y" or "forward" kicks the evaluating
// object's body by the arriving value (world x, world y upward, or along the
// object's forward direction) and passes the signal on unchanged. The Motor
// node is the same with the body's weaker force operation; it is usually fed
// every frame.

#include <memory>
#include <string>

#include "logic/Node.h"

namespace core {
class IPhysics;
}

namespace logic::components {

class Impulse : public Node {
public:
    static constexpr const char* PATH = "logic.components.Impulse";
    static constexpr const char* NOT_MOVABLE = "This object is not movable, so Impulse will have no effect.";

    using Node::Node;
    static std::shared_ptr<Impulse> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Sets the node's error message when the class's objects do not move.
    void validate() override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;

protected:
    // Sets the name, icon and ports shared by the family.
    static void shape(Node& node, const char* name, const char* icon, const Json* record);
    virtual void push(core::IPhysics& body, double x, double y);
    virtual const char* notMovable() const { return NOT_MOVABLE; }
    virtual const char* noBody() const { return "ERROR - cannot add impluse to non-physical object"; }
};

}  // namespace logic::components
