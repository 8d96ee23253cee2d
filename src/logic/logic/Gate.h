#pragma once
// The Logic Gate node: combines signals into "a" and "b" that reach it for the
// same placed object within one frame, and sends the integer 1 from "out"
// when its type says so. An input holds a value only from its signal to the
// end of that frame. The negated and exclusive types are also ticked once per
// frame for every object, like a trigger: NAND and XOR fire only there, NOR
// and XNOR also there when nothing arrived before the tick.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace logic::logic {

enum class GateType : int32_t { AND = 0, OR = 1, NAND = 2, NOR = 3, XOR = 4, XNOR = 5 };

// One object's inputs in the frame stamped.
struct FrameData {
    int32_t _frame = 0;
    std::optional<int32_t> a = 0;
    std::optional<int32_t> b = 0;

    // A new frame forgets both inputs.
    int32_t set_frame(int32_t n) {
        if (n != _frame) {
            _frame = n;
            a.reset();
            b.reset();
        }
        return n;
    }
    bool get_hasBoth() const { return a && b; }
    bool aOn() const { return a && *a != 0; }
    bool bOn() const { return b && *b != 0; }
    bool aOff() const { return !aOn(); }
    bool bOff() const { return !bOn(); }
};

class Gate : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Gate";

    using LogicNode::LogicNode;
    static std::shared_ptr<Gate> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    EntityStates<FrameData> states;

    GateType get_gateType() const { return _gateType; }
    // Ticked each frame exactly while the type is NAND, NOR, XOR or XNOR.
    std::optional<GateType> set_gateType(std::optional<GateType> type);
    // "AND", "OR", ...; and back (none for a name that is none of them).
    static std::string typeName(GateType type);
    static std::optional<GateType> typeNamed(const std::string& name);
    // The icon shows the picture of the type once the node is drawn.
    void updateIcon();
    void addImage(display::Event& event) override;

    // Reads "gateType" only; an unknown name keeps the type it has (logged).
    void readSettings(const Json& record) override;
    Json data(Json record = Json::object(), bool withState = false) const override;

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;

private:
    GateType _gateType = GateType::AND;
};

}  // namespace logic::logic
