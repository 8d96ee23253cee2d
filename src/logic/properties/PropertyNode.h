#pragma once
// What the property node kinds share: construction from the card (name,
// labels, icon, pass-through inputs), reading signal values, the checked
// float-to-int rule, grid cells to pixels, reaching an object's engine body,
// and the status and error texts the behaviour editor shows on a node.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace physics {
class Body;
}

namespace logic::properties {

class PropertyNode : public Node {
public:
    using Node::Node;

    // A signal's value as a number: none reads as 0 (NaN stays NaN).
    static double number(const Value& value) { return value.value_or(0.0); }
    // Truncation toward zero; NaN and infinities give 0, the rest wraps to 32 bits.
    static int32_t whole(double value);
    // The pixel centre of grid cell `cells` along x or y, offset by the current
    // level's background layer.
    static double cellToPixels(double cells, bool alongX);
    // The engine body behind the object's physics, or none.
    static std::shared_ptr<physics::Body> engineBody(const core::Entity& entity);

protected:
    // Sets the card and builds the ports; every input passes through unless
    // `pass` says otherwise.
    void frame(const std::string& classPath, const std::string& display, const std::string& icon,
               std::vector<std::string> ins, std::vector<std::string> outs, const Json* record,
               std::optional<std::vector<bool>> pass = std::nullopt);
    // Fires the output numbered like the input, when the node has one.
    void fire(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list);
    // Marks the node's object class dynamic, so its bodies draw where they are.
    void makeClassDynamic();
};

}  // namespace logic::properties
