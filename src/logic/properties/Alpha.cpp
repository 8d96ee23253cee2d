/*
 * Limits an incoming number to the range 0 to 100, sets it as the alpha of the object's image and
 * sends the limited number on.
 */
#include "logic/properties/Alpha.h"

#include "assets/Image.h"
#include "core/Entity.h"

namespace logic::properties {

std::shared_ptr<Alpha> Alpha::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Alpha>(cls);
    node->frame(PATH, "Alpha", "alpha.png", {"%"}, {"out"}, record);
    node->makeClassDynamic();
    return node;
}

void Alpha::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    double v = number(value);
    // Both value and v are limited, so the output follows the sprite: 150 sets an alpha of 1.0 and
    // sends 100.
    if (v > 100) {
        value = 100.0;
        v = 100;
    }
    if (v < 0) {
        value = 0.0;
        v = 0;
    }
    // NaN passes both tests; an opacity that is not a number changes nothing.
    if (entity && entity->get_image() && v == v) entity->get_image()->set_alpha(v / 100);
    fire(entity, 0, value, text, list);
}

}  // namespace logic::properties
