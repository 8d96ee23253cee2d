/*
 * Maps a number to a blend mode on the object's tile and sends the limited number on.
 */
#include "logic/properties/Blending.h"

#include "core/Entity.h"
#include "display/BlendMode.h"
#include "display/Tile.h"

namespace logic::properties {

// These labels follow the order of modeList in make, so 3 is multiply in both; change them
// together.
const std::array<const char*, 5> Blending::modeNames = {"0 - normal", "1 - add", "2 - subtract", "3 - multiply",
                                                         "4 - screen"};

std::shared_ptr<Blending> Blending::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Blending>(cls);
    node->modeList = {display::BlendMode::NORMAL, display::BlendMode::ADD, display::BlendMode::SUBTRACT,
                      display::BlendMode::MULTIPLY, display::BlendMode::SCREEN};
    node->frame(PATH, "Blending", "spectrum_absorption.png", {"mode"}, {"out"}, record);
    return node;
}

void Blending::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    double v = number(value);
    if (v < 0) {
        value = 0.0;
        v = 0;
    }
    // The limit is 6 while the list ends at 4, so 5 and 6 select the empty mode. An incoming 9 is
    // sent on as 6.
    if (v > 6) {
        value = 6.0;
        v = 6;
    }
    int32_t n = whole(v);
    // An empty mode draws the tile with the tile map's own blending.
    std::string mode = n >= 0 && static_cast<size_t>(n) < modeList.size() ? modeList[n] : std::string();
    if (entity && entity->tile) entity->tile->blendMode = mode;
    // Only the number goes on; incoming text and list are dropped here.
    fire(entity, 0, value, std::nullopt, nullptr);
}

}  // namespace logic::properties
