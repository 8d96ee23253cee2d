/*
 * Lets the first signal for an entity through and swallows later ones, with the entities map as
 * the record of who has fired. evaluate checks and sets the mark; despawning and the two resets
 * take it away.
 */
#include "logic/triggers/Once.h"

#include "core/Entity.h"
#include "logic/triggers/SettingRows.h"

namespace logic::triggers {

namespace {
const Node::Setting onceSettings[] = {flagRow<Once, &Once::resetOnLevelStart>("resetOnLevelStart")};
}

std::shared_ptr<Once> Once::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Once>(cls);
    n->name = "Once";
    n->outputNames = {"out"};
    n->iconName = "lightning.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->isTrigger = true;
    n->_active = true;
    n->serializable(record, onceSettings);
    resetOnToggleMode[n] = true;
    return n;
}

void Once::trigger(const EntityPtr& entity, double) { evaluate(entity, 0, 1.0, std::nullopt, nullptr); }

void Once::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    auto it = entities.find(entity);
    if (it != entities.end() && it->second) return;
    Node::evaluate(entity, index, value, text, list);
    // The mark is set before the output fires, so a signal that loops back here for the same
    // entity stops at the check above.
    entities[entity] = true;
    if (entity && entity->get_id() < 0 && entity->nodeRefs) entity->nodeRefs->push_back(shared_from_this());
    evaluateOutputs(entity, index, 1.0, std::nullopt, nullptr);
}

void Once::onDespawn(const EntityPtr& entity) { entities.erase(entity); }

void Once::reset(bool) {
    for (auto it = entities.begin(); it != entities.end();) {
        // An entity that no longer exists fails to lock, and its entry is dropped too. erase
        // returns the next position, so the iterator advances by hand only when an entry stays.
        auto e = it->first.lock();
        if (resetOnLevelStart || !e || e->get_canReset())
            it = entities.erase(it);
        else
            ++it;
    }
}

void Once::resetEntity(const EntityPtr& entity) {
    if (resetOnLevelStart || !entity || entity->get_canReset()) entities.erase(entity);
}

}  // namespace logic::triggers
