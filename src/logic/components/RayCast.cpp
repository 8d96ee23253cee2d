/*
 * Turns three input signals into a ray query against the level's simulator. The first two inputs
 * store an angle or a length for the object in the entities map; the third builds a direction
 * vector, asks raycast2 and sends on either a distance or the arriving signal. Stored rays last
 * until reset() or resetEntity() drops them, after which the settings apply again.
 */
#include "logic/components/RayCast.h"

#include <cmath>
#include <numbers>

#include "core/Entity.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "ui/GridPreviews.h"

namespace logic::components {

namespace {
using R = RayCast;
const Node::Setting rayCastSettings[] = {intRow<R, &R::targetClassId>("targetClassId"), intRow<R, &R::direction>("direction"),
                                  intRow<R, &R::length>("length"), flagRow<R, &R::earlyOut>("earlyOut")};
}  // namespace

std::shared_ptr<RayCast> RayCast::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<RayCast>(cls);
    n->name = "RayCast";
    n->iconName = "arrow_out.png";
    n->behaviorType = PATH;
    n->inputNames = {"angle", "length", "cast"};
    n->outputNames = {"hit", "miss"};
    n->passIndices = {false, false, true};
    n->setup(record, 3, 2);
    n->serializable(record, rayCastSettings);
    resetOnToggleMode[n] = true;
    return n;
}

void RayCast::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) {
        endProfile();
        return;
    }
    auto it = entities.find(entity->get_id());
    // The first override copies both settings, so with length 32 and direction 0 an arriving angle
    // of 90 stores {32, 90}, and later changes to the settings no longer reach this object.
    Ray ray = it != entities.end() ? it->second : Ray{double(length), double(direction)};
    if (index == 0 || index == 1) {
        (index == 0 ? ray.direction : ray.length) = value;
        entities[entity->get_id()] = ray;
        endProfile();
        return;
    }
    if (index != 2) {
        endProfile();
        return;
    }
    // The start is the caster's origin in level coordinates, where the bodies
    // are, whatever the camera shows.
    rayStart = entity->get_fastOrigin();
    math::Vector2D dir{1, 0};
    // 90 degrees become about 1.571 radians and turn (1, 0) into (0, 1). An angle or length stored
    // as null counts as 0 here, not as the setting.
    dir.rotate(ray.direction.value_or(0.0) * std::numbers::pi / 180.0);
    auto level = game::World::get_instance()->get_level();
    EntityPtr hit;
    if (level && level->simulator)
        hit = level->simulator->raycast2(rayStart, dir, ray.length.value_or(0.0), targetClassId, entity->get_id(),
                                         earlyOut);
    if (hit) {
        auto a = entity->get_fastOrigin();
        auto b = hit->get_fastOrigin();
        // Origins at (0, 0) and (30, 40) give 50, wherever the ray met the body.
        evaluateOutputs(entity, 0, std::hypot(b.x - a.x, b.y - a.y), std::nullopt, nullptr);
    } else {
        evaluateOutputs(entity, 1, value, text, list);
    }
}

void RayCast::reset(bool) { entities.clear(); }

void RayCast::cleanup(Json* removedNodes, Json* removedLinks) {
    Node::cleanup(removedNodes, removedLinks);
    ui::GridPreviews::rayCastIndicator(0, 0);
}

void RayCast::resetEntity(const EntityPtr& entity) {
    if (entity) entities.erase(entity->get_id());
}

}  // namespace logic::components
