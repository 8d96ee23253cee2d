/*
 * Collects an x and a y for each object and, once both carry the same frame number, turns the
 * object toward that point and reports the angle. The pair is not cleared after use, so a further
 * signal in the same frame turns the object again with the updated pair. An entry lasts from the
 * object's first signal until its despawn.
 */
#include "logic/components/PointAt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Entity.h"
#include "core/NapePhysics.h"
#include "game/World.h"
#include "physics/Body.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

std::shared_ptr<PointAt> PointAt::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<PointAt>(cls);
    n->name = "PointAt";
    n->iconName = "hand_point.png";
    n->behaviorType = PATH;
    n->inputNames = {"x", "y"};
    n->outputNames = {"rot"};
    n->passIndices = {true, true};
    n->setup(record, 2, 1);
    return n;
}

void PointAt::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) {
        endProfile();
        return;
    }
    auto found = states.find(entity->get_id());
    if (found == states.end()) {
        found = states.emplace(entity->get_id(), FrameData()).first;
        // Objects with negative ids note this node in their nodeRefs. The search avoids a
        // duplicate when the pair was erased but the node is still listed.
        if (entity->get_id() < 0 && entity->nodeRefs) {
            auto me = shared_from_this();
            auto& refs = *entity->nodeRefs;
            if (std::find(refs.begin(), refs.end(), me) == refs.end()) refs.push_back(me);
        }
    }
    FrameData& pair = found->second;
    // Must precede the store below: a new frame number clears both values and would wipe the one
    // just written.
    pair.set_frame(game::World::frame);
    (index == 0 ? pair.x : pair.y) = value;
    // A signal without a value empties its half, so the pair stays incomplete.
    if (!pair.get_ready()) {
        endProfile();
        return;
    }
    double tx = *pair.x, ty = *pair.y;
    if (auto wrapper = std::dynamic_pointer_cast<core::NapePhysics>(entity->physics))
        if (wrapper->body && wrapper->body->get_type() == physics::BodyType::STATIC) {
            LOG("Make static body kinematic so it can rotate to PointAt");
            wrapper->body->set_type(physics::BodyType::KINEMATIC);
        }
    auto origin = entity->get_origin();
    double a = std::atan2(ty - origin.y, tx - origin.x);
    int32_t deg = util::toInt32Checked(a / std::numbers::pi * 180);
    // Example: cur 350 and deg 10 give 350 - 10 + 180 = 520, which is outside, so deg becomes 370
    // and the turn is 20 degrees instead of 340 back.
    int32_t cur = entity->get_rot();
    // Within 180 degrees of the current rotation (the test reads the
    // difference as an unsigned number, so any negative sum is "outside").
    if (uint32_t(int64_t(cur) - deg + 180) > 360u) deg = cur >= 0 ? deg + 360 : deg - 360;
    // Takes off the forward direction, converted from radians to degrees: a forward of pi/2 and
    // deg 90 give rotation 0. The output below sends deg without this correction.
    entity->rotate(util::toInt32Checked(deg + entity->forwardRadians * -57.2958), false, true);
    evaluateOutputs(entity, 0, double(deg), std::nullopt, nullptr);
}

void PointAt::onDespawn(const EntityPtr& entity) {
    if (entity) states.erase(entity->get_id());
}

}  // namespace logic::components
