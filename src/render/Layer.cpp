/*
 * Keeps a set for quick membership tests and a vector for order, changed together so both hold the
 * same objects.
 */
#include "render/Layer.h"

#include <algorithm>

#include "core/Entity.h"
#include "util/Log.h"

namespace render {

void Layer::add(const EntityPtr& entity) {
    if (entityMap.insert(entity).second) entityArray.push_back(entity);
}

void Layer::remove(const EntityPtr& entity) {
    if (entityMap.find(entity) == entityMap.end()) {
        LOG("WARNING: attempted to remove entity from layer, but it's not here:",
            entity ? entity->toString() : std::string("null"));
        return;
    }
    // The set check above guarantees that find succeeds; erase keeps the remaining order.
    entityArray.erase(std::find(entityArray.begin(), entityArray.end(), entity));
    entityMap.erase(entity);
}

}  // namespace render
