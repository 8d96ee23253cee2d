/*
 * Gives the property nodes their common steps: a kind's make calls frame to set its card and
 * ports, and its evaluate ends in fire, which passes the signal on. The static helpers convert
 * units and reach the engine body.
 */
#include "logic/properties/PropertyNode.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "display/Sprite.h"
#include "game/Level.h"
#include "game/World.h"
#include "appstate/Grid.h"
#include "util/Numbers.h"

namespace logic::properties {

int32_t PropertyNode::whole(double value) { return util::toInt32Checked(value); }

// With cells of 32 pixels and no layer offset, cell 2 gives 2 * 32 + 16 = 80, the middle of the
// cell.
double PropertyNode::cellToPixels(double cells, bool alongX) {
    double size = Grid::get_size();
    double offset = 0;
    const auto& level = game::World::get_instance()->get_currentLevel();
    if (level && level->bgLayer) offset = alongX ? level->bgLayer->get_x() : level->bgLayer->get_y();
    return cells * size + offset + size / 2;
}

// The cast gives null both for an object without physics and for physics of another class, so
// callers must test the result.
std::shared_ptr<physics::Body> PropertyNode::engineBody(const core::Entity& entity) {
    auto* wrapper = dynamic_cast<core::NapePhysics*>(entity.physics.get());
    return wrapper ? wrapper->body : nullptr;
}

void PropertyNode::frame(const std::string& classPath, const std::string& display, const std::string& icon,
                         std::vector<std::string> ins, std::vector<std::string> outs, const Json* record,
                         std::optional<std::vector<bool>> pass) {
    behaviorType = classPath;
    name = display;
    iconName = icon;
    // The sizes are taken before the name lists are moved from.
    auto nIn = static_cast<int32_t>(ins.size());
    auto nOut = static_cast<int32_t>(outs.size());
    passIndices = pass ? *pass : std::vector<bool>(ins.size(), true);
    inputNames = std::move(ins);
    outputNames = std::move(outs);
    setup(record, nIn, nOut);
}

void PropertyNode::fire(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    // With no output to fire, the profile must be closed here.
    if (index < 0 || static_cast<size_t>(index) >= outputs.size()) return endProfile();
    evaluateOutputs(entity, index, value, text, list);
}

void PropertyNode::makeClassDynamic() {
    if (auto cls = entityClass.lock()) cls->makeDynamic();
}

}  // namespace logic::properties
