#pragma once
// The Number node: one number per placed object, starting at the node's start
// value. "set" stores a number, "+" adds to it and sends the sum, "get" sends
// the current number. A rounding mode can make every stored number whole.
// On the canvas the node shows its start value, and in the live view the
// number of the watched object.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace ui {
class BitmapLabel;
}

namespace logic::logic {

class Value : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Value";
    static constexpr int32_t ROUND_NONE = 1;
    static constexpr int32_t ROUND_NEAREST = 2;
    static constexpr int32_t ROUND_UP = 3;
    static constexpr int32_t ROUND_DOWN = 4;

    using LogicNode::LogicNode;
    static std::shared_ptr<Value> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t roundMode = ROUND_NONE;
    // Each object's current number; no entry until it was given one.
    EntityStates<double> states;
    // The number drawn on the node; made when the node is drawn.
    std::shared_ptr<ui::BitmapLabel> numberLabel;

    double get_startVal() const { return _startVal; }
    // Stored rounded by the mode in force; in the live view every object
    // that has a number starts over from it.
    double set_startVal(double value);
    // The value rounded by the current mode (none reads as 0).
    double roundForMode(const ::logic::Value& value) const;

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    // A saved start value is taken as saved: the mode read after it is not
    // applied to it, whichever mode the node had before.
    void readSettings(const Json& record) override;
    void syncState() override;
    void makeRenderable(std::optional<bool> force = std::nullopt) override;
    // Shows x on the node ("%.15g"): five characters or fewer large, more small.
    void setNumberText(double x);

private:
    double _startVal = 0;
};

}  // namespace logic::logic
