/*
 * Turns a per-object view test into change events. trigger compares the test with the state stored
 * under the object's id and calls evaluate with 1 or 0 only when it differs; evaluate maps that
 * number to port 0 or port 1. Erasing a stored state makes the object count as never seen.
 */
#include "logic/triggers/InView.h"

#include <algorithm>

#include "core/Entity.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"

namespace logic::triggers {

namespace {
const Node::Setting inViewSettings[] = {intRow<InView, &InView::buffer>("buffer")};
}

std::shared_ptr<InView> InView::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<InView>(cls);
    n->name = "In View";
    n->outputNames = {"in", "out"};
    n->iconName = "monitor_lightning.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 2);
    n->isTrigger = true;
    n->_active = true;
    n->serializable(record, inViewSettings);
    resetOnToggleMode[n] = true;
    viewInUse = true;
    return n;
}

void InView::trigger(const EntityPtr& entity, double) {
    if (!entity) return;
    auto level = game::World::get_instance()->currentLevel;
    math::Bounds view = level ? level->viewBounds : math::Bounds();
    // A negative buffer counts as 0, so it cannot shrink the view.
    bool in = entity->isInView(view, std::max(buffer, 0));
    auto it = entities.find(entity->get_id());
    if (it != entities.end() && it->second == in) return;
    // An object first met outside the view is not even stored, so it stays silent until it enters.
    if (it == entities.end() && !in) return;
    // Stored before the outputs run, so a nested trigger for the same object sees the new state
    // and does not fire twice.
    entities[entity->get_id()] = in;
    evaluate(entity, -1, in ? 1.0 : 0.0, std::nullopt, nullptr);
}

void InView::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Only an explicit 0 means "out"; a missing value goes to "in".
    bool out = value && *value == 0;
    evaluateOutputs(entity, out ? 1 : 0, 1.0, std::nullopt, nullptr);
}

// Objects in view at the next trigger report "in" again.
void InView::reset(bool) { entities.clear(); }

void InView::resetEntity(const EntityPtr& entity) {
    if (entity) entities.erase(entity->get_id());
}

}  // namespace logic::triggers
