/*
 * Decides, per placed object, whether the inputs gathered in the current frame make the gate send
 * 1. Signals and the per-frame tick share one path: trigger calls evaluate with index -1, which
 * stores no input and only tests the state. The chosen type sets the test, the icon, the status
 * text and, through _active, whether the tick is wanted.
 */
#include "logic/logic/Gate.h"

#include "game/World.h"
#include "util/Log.h"

namespace logic::logic {

namespace {
// Indexed by the numeric value of GateType, so both must keep the same order; the names are also
// what data writes and readSettings looks up.
const char* const NAMES[] = {"AND", "OR", "NAND", "NOR", "XOR", "XNOR"};
}

std::shared_ptr<Gate> Gate::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Gate>(cls);
    n->name = "Logic Gate";
    n->behaviorType = PATH;
    n->passIndices = {false, false, true};
    n->inputNames = {"a", "b"};
    n->outputNames = {"out"};
    n->iconName = "AND.png";
    n->setup(record, 2, 1);
    n->serializable(record, {});
    n->updateIcon();
    n->isTrigger = true;
    n->set_status(typeName(n->_gateType));
    resetOnToggleMode[n] = true;
    return n;
}

void Gate::updateIcon() { showIcon(typeName(_gateType) + ".png"); }

void Gate::addImage(display::Event& event) {
    Node::addImage(event);
    updateIcon();
}

std::string Gate::typeName(GateType type) {
    const auto i = static_cast<int32_t>(type);
    return i >= 0 && i < 6 ? NAMES[i] : "AND";
}

std::optional<GateType> Gate::typeNamed(const std::string& name) {
    for (int32_t i = 0; i < 6; ++i)
        if (name == NAMES[i]) return static_cast<GateType>(i);
    return std::nullopt;
}

std::optional<GateType> Gate::set_gateType(std::optional<GateType> type) {
    // No type changes nothing, so the result of typeNamed can be passed straight in.
    if (!type) return std::nullopt;
    _gateType = *type;
    // The flag itself: the base setter's log line is not wanted here.
    _active = _gateType == GateType::NAND || _gateType == GateType::NOR || _gateType == GateType::XOR ||
              _gateType == GateType::XNOR;
    set_status(typeName(_gateType));
    updateIcon();
    return type;
}

void Gate::readSettings(const Json& record) {
    Node::readSettings(record);
    if (!record.is_object()) return;
    auto it = record.find("gateType");
    if (it == record.end() || it->is_null()) return;
    // A value that is not a string is turned into its JSON text: the number 2 becomes "2", matches
    // no name and is logged.
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    if (auto type = typeNamed(text))
        set_gateType(type);
    else
        LOG("ERROR - unknown gate type '", text, "' in ", toString(), "; keeping AND");
}

Node::Json Gate::data(Json record, bool withState) const {
    record = Node::data(std::move(record), withState);
    record["gateType"] = typeName(_gateType);
    return record;
}

void Gate::trigger(const EntityPtr& entity, double) { evaluate(entity, -1, 0, std::nullopt); }

void Gate::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!states.has(entity)) {
        states.set(entity, FrameData{});
        noteRuntimeObject(entity);
    }
    FrameData& f = *states.find(entity);
    // Must run before the input is stored, since a new frame clears both inputs and would wipe the
    // one just received.
    f.set_frame(game::World::frame);
    // Whole numbers toward zero: 0.7 is off, 1.9 on.
    if (index == 1) f.b = value.toInt();
    if (index == 0) f.a = value.toInt();
    bool fire = false;
    // AND with a = 1 stays silent until b = 1 arrives in the same frame. NAND and XOR wait for
    // index -1 because the other input may still come: with a = 1 and b = 1 both in before the
    // tick, XOR sends nothing, while a = 1 alone fires.
    switch (_gateType) {
        case GateType::AND: fire = f.aOn() && f.bOn(); break;
        case GateType::OR: fire = true; break;
        case GateType::NAND: fire = index < 0 && !(f.aOn() && f.bOn()); break;
        case GateType::NOR: fire = f.aOff() && f.bOff(); break;
        case GateType::XOR: fire = index < 0 && f.aOn() != f.bOn(); break;
        case GateType::XNOR: fire = f.aOn() == f.bOn(); break;
    }
    if (fire)
        evaluateOutputs(entity, 0, 1, std::nullopt, nullptr);
    else
        endProfile();
}

void Gate::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Gate::reset(bool) { states.dropResettable(); }

}  // namespace logic::logic
