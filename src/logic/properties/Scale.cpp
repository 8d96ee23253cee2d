/*
 * Works out a new scale from the percentage and the object's initial scale, stores it and marks
 * the image so that the physics follows. The signal then goes on, with a negative value replaced
 * by 0.
 */
#include "logic/properties/Scale.h"

#include <cmath>

#include "assets/Image.h"
#include "core/Entity.h"

namespace logic::properties {

std::shared_ptr<Scale> Scale::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Scale>(cls);
    node->frame(PATH, "Size", "transform_scale.png", {"%", "x", "y"}, {"out", "out", "out"}, record);
    node->makeClassDynamic();
    return node;
}

void Scale::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    double v = number(value);
    if (v < 0) {
        value = 0.0;
        v = 0;
    }
    // A scale that is not finite would reach the body; it changes nothing.
    if (entity && index >= 0 && index <= 2 && std::isfinite(v)) {
        // The base is the initial scale, so repeated signals do not build up: 50 on an initial 2
        // gives 1 each time.
        double f = v / 100;
        math::Vector2D next = entity->currentScale;
        if (index != 2) next.x = f * entity->initialScale.x;
        if (index != 1) next.y = f * entity->initialScale.y;
        // An unchanged scale must not mark the physics dirty for nothing.
        if (next.x != entity->currentScale.x || next.y != entity->currentScale.y) {
            entity->currentScale = next;
            if (const auto& image = entity->get_image()) image->physicsDirty = true;
        }
    }
    fire(entity, index, value, text, list);
}

}  // namespace logic::properties
