#include "logic/properties/Position.h"

#include <cmath>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/IPhysics.h"
#include "appstate/Grid.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::properties {

namespace {
const Node::Setting positionSettings[] = {
    {"pixelUnits", [](const Node& n) { return Node::Json(static_cast<const Position&>(n).pixelUnits); },
     [](Node& n, const Node::Json& v) { static_cast<Position&>(n).pixelUnits = util::loose::toInt(v) != 0; }},
    {"resetVelocity", [](const Node& n) { return Node::Json(static_cast<const Position&>(n).resetVelocity); },
     [](Node& n, const Node::Json& v) { static_cast<Position&>(n).resetVelocity = util::loose::toInt(v) != 0; }},
};
}  // namespace

std::shared_ptr<Position> Position::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Position>(cls);
    node->frame(PATH, "Position", "transform_move.png", {"x", "y", "+x", "+y"}, {"x out", "y out"}, record);
    // A saved record without a key reads false, unlike a node from the palette.
    if (record && record->is_object()) {
        node->pixelUnits = false;
        node->resetVelocity = false;
    }
    node->serializable(record, positionSettings);
    node->makeClassDynamic();
    return node;
}

void Position::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity || index < 0 || index > 3) return endProfile();
    double v = number(value);
    // An infinite coordinate is refused like a NaN one: the engine takes neither.
    if (std::isinf(v)) v = std::nan("");
    auto body = entity->physics;
    if (!body) {
        moveSprite(entity, index, v, value);
        return;
    }
    moveBody(*entity, index, v);
    auto p = body->get_pos();
    bool alongX = index == 0 || index == 2;
    fire(entity, alongX ? 0 : 1, whole(alongX ? p.x : p.y), std::nullopt, nullptr);
}

void Position::moveBody(core::Entity& entity, int32_t index, double v) {
    auto& body = *entity.physics;
    double cell = Grid::get_size();
    // Legacy games take the coordinate the input names as it comes, and the
    // other stays where the body is: shifting either by the legacy offset
    // would move an object on every hop of "x out" chained into another
    // Position.
    math::Vector2D p = body.get_pos();
    switch (index) {
        case 0:
            if (pixelUnits)
                body.moveTo(v, p.y, resetVelocity);
            else
                body.moveTo(cellToPixels(v, true), p.y, resetVelocity);
            break;
        case 1:
            if (pixelUnits)
                body.moveTo(p.x, v, resetVelocity);
            else
                body.moveTo(p.x, cellToPixels(v, false), resetVelocity);
            break;
        case 2:
            if (pixelUnits)
                body.moveTo(p.x + v, p.y, resetVelocity);
            else
                body.moveTo(cellToPixels(v + whole(p.x / cell), true), p.y, resetVelocity);
            break;
        default:
            if (pixelUnits)
                body.moveTo(p.x, p.y + v, resetVelocity);
            else
                body.moveTo(p.x, cellToPixels(v + whole(p.y / cell), false), resetVelocity);
            break;
    }
}

void Position::moveSprite(const EntityPtr& entity, int32_t index, double v, const Value& value) {
    math::Vector2D start = entity->displayPos;
    if (!entity->runTimePos) {
        if (const auto& image = entity->get_image()) start.addXY(image->boundCenter.x, image->boundCenter.y);
    }
    // A coordinate that is not a number leaves the object where it is; the
    // output still answers, as it does for an object with a body.
    if (std::isnan(v)) {
        LOG("ERROR - refusing to move object to a coordinate that is not a number");
        const math::Vector2D& at = entity->runTimePos ? *entity->runTimePos : start;
        const bool alongX = index == 0 || index == 2;
        if (index < 2) fire(entity, index, value, std::nullopt, nullptr);
        else fire(entity, alongX ? 0 : 1, alongX ? at.x : at.y, std::nullopt, nullptr);
        return;
    }
    if (!entity->runTimePos) entity->runTimePos = start;
    auto& pos = *entity->runTimePos;
    double cell = Grid::get_size();
    switch (index) {
        case 0:
            pos.x = pixelUnits ? v : cellToPixels(v, true);
            fire(entity, 0, value, std::nullopt, nullptr);
            break;
        case 1:
            pos.y = pixelUnits ? v : cellToPixels(v, false);
            fire(entity, 1, value, std::nullopt, nullptr);
            break;
        case 2:
            pos.x = pixelUnits ? pos.x + v : cellToPixels(v + whole(pos.x / cell), true);
            fire(entity, 0, pos.x, std::nullopt, nullptr);
            break;
        default:
            pos.y = pixelUnits ? pos.y + v : cellToPixels(v + whole(pos.y / cell), false);
            fire(entity, 1, pos.y, std::nullopt, nullptr);
            break;
    }
}

}  // namespace logic::properties
