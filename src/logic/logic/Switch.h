#pragma once
// The Switch node: an on/off gate per placed object. "on" and "off" set the
// object's state, and a signal into "in" leaves through "out" unchanged while
// the object's switch is on. "in" and "out" take the data type chosen in the
// editor, so numbers, texts and lists pass alike.

#include <cstdint>
#include <memory>

#include "logic/Port.h"
#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace widgets {
class RadioButton;
}

namespace logic::logic {

class Switch : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Switch";

    using LogicNode::LogicNode;
    static std::shared_ptr<Switch> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The start state of every object: 1 on, 0 off.
    int32_t _startVal = 0;
    EntityStates<int32_t> states;

    // The on/off mark on the node (it cannot be clicked); made when drawn.
    std::shared_ptr<widgets::RadioButton> onBtn;

    // In the live view the state shown for the watched object.
    bool get_on() const;
    // Changes the start state; every object that may start over does so.
    bool set_on(bool on);
    int32_t get_dataType() const { return _dataType; }
    // Keeps 1, 3 and 4, makes anything else 2; retypes "in" and "out".
    int32_t set_dataType(int32_t type);
    // Before a change of type: deletes every link of "in" and "out".
    void invalidateLinks(int32_t type);
    // On: the icon upside down and the mark set; off: upright and clear.
    void updateIcon(bool on);
    void makeRenderable(std::optional<bool> force = std::nullopt) override;
    void syncState() override;

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    int32_t _dataType = Port::NUMBER;
};

}  // namespace logic::logic
