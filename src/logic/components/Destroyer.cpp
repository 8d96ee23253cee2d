/*
 * Removes the evaluating object by the route that fits how it is held, then passes the signal on.
 */
#include "logic/components/Destroyer.h"

#include "core/Entity.h"
#include "core/Particle.h"
#include "game/Level.h"
#include "game/World.h"

namespace logic::components {

std::shared_ptr<Destroyer> Destroyer::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Destroyer>(cls);
    n->name = "Destroyer";
    n->iconName = "cross.png";
    n->behaviorType = PATH;
    n->inputNames = {"destroy"};
    n->outputNames = {"out"};
    n->passIndices = {true};
    n->setup(record, 1, 1);
    return n;
}

void Destroyer::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // The level refuses an object it removed already, so a second signal for
    // the same object removes nothing.
    if (entity && entity->entityClass) {
        // The first match wins, so the order matters: a particle goes back through deactivate even
        // if it has a carrier, and a carried object leaves through its carrier, not through the
        // level's despawn.
        if (entity->particle)
            std::static_pointer_cast<core::Particle>(entity->particle)->deactivate();
        else if (auto carrier = entity->attachedTo.lock())
            carrier->detach(entity);
        else if (auto level = game::World::get_instance()->get_level())
            level->despawn(entity);
    }
    // Fires even when there was nothing to remove.
    evaluateOutputs(entity, index, value, text, list);
}

}  // namespace logic::components
