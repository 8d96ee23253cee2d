/*
 * Divides the incoming percentage by 100, writes it to the colour multiplier chosen by the input
 * number, and passes the signal out of the output with that number.
 */
#include "logic/properties/Colors.h"

#include <cmath>

#include "core/Entity.h"
#include "display/Tile.h"

namespace logic::properties {

std::shared_ptr<Colors> Colors::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Colors>(cls);
    node->frame(PATH, "Colors", "color_swatch.png", {"red", "green", "blue", "alpha"}, {"out", "out", "out", "out"},
                record);
    return node;
}

void Colors::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    double f = number(value) / 100;
    if (entity && entity->tile && index >= 0 && index <= 3 && std::isfinite(f)) {
        auto& tile = *entity->tile;
        display::ColorTransform ct = tile.colorTransform.get().value_or(display::ColorTransform());
        // The array follows the order of the inputs. ct is written back whole, so the other
        // channels keep their values; 150 on input 1 sets green to 1.5.
        double* channel[] = {&ct.redMultiplier, &ct.greenMultiplier, &ct.blueMultiplier, &ct.alphaMultiplier};
        *channel[index] = f;
        tile.colorTransform = ct;
    }
    fire(entity, index, value, text, list);
}

}  // namespace logic::properties
