/*
 * Sends a pointer position out as two numbers, read from the current level's newMouse or, for an
 * entity that belongs to another player, from the network registry. get_active is the gate for the
 * whole node and also asks the level for its pointer listeners. Since that gate opens for either
 * source, evaluate looks again at the one source that applies to its entity and stops if nothing
 * new is there. Both branches end in output 0 for x, then output 1 for y.
 */
#include "logic/triggers/MouseMove.h"

#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"
#include "server/NetworkRegistry.h"
#include "server/ObjectOwners.h"

namespace logic::triggers {

namespace {
const Node::Setting mouseMoveSettings[] = {flagRow<MouseMove, &MouseMove::gameCoords>("gameCoords")};

// Drops the fraction toward zero: 3.9 gives 3 and -3.9 gives -3.
double whole(double v) { return std::trunc(v) + 0.0; }  // + 0.0 turns -0 into 0
}  // namespace

std::shared_ptr<MouseMove> MouseMove::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<MouseMove>(cls);
    n->name = "MouseMove";
    n->outputNames = {"x", "y"};
    n->iconName = "cursor.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 2);
    n->isTrigger = true;
    resetOnToggleMode[n] = true;
    auto c = cls.lock();
    // Any replicated class may be carried by a player object: its pointer travels.
    if (c && c->get_replicationPolicy() != 0) util::NetworkRegistry::get_instance()->replicateMouseMove = true;
    n->serializable(record, mouseMoveSettings);
    return n;
}

bool MouseMove::get_active() const {
    auto level = game::World::get_instance()->currentLevel;
    if (!initialized && level) {
        // The level installs its pointer listeners once; asking again is free.
        level->initMouse();
        initialized = true;
    }
    if (level && level->newMouse) return true;
    return util::NetworkRegistry::get_instance()->isNetMouseInDirty();
}

void MouseMove::trigger(const EntityPtr& entity, double) { evaluate(entity, 0, 1.0, std::nullopt, nullptr); }

void MouseMove::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) return;
    double x = 0, y = 0;
    if (server::ObjectOwners::anotherPlayers(entity)) {
        auto registry = util::NetworkRegistry::get_instance();
        std::string peer = entity->peerId.value_or("");
        // get_active may have passed because of the local mouse, so the entity's own peer has to
        // be checked here.
        if (!registry->isPeerNetMouseInDirty(peer)) return;
        auto* m = registry->getNetMouseIn(peer);
        if (!m) return;
        x = whole(m->x);
        y = whole(m->y);
        if (gameCoords) {
            x -= m->sx;
            y -= m->sy;
        }
    } else {
        auto level = game::World::get_instance()->currentLevel;
        if (!level || !level->newMouse) return;
        double px = level->newMouse->x;
        double py = level->newMouse->y;
        // The scroll comes off before truncation: 100.7 with a scroll of 10.5 gives 90.2 and goes
        // out as 90. Without a render surface the position stays in screen coordinates.
        if (gameCoords && level->renderSurface) {
            px -= level->renderSurface->scroll.x;
            py -= level->renderSurface->scroll.y;
        }
        x = whole(px);
        y = whole(py);
    }
    evaluateOutputs(entity, 0, x, std::nullopt, nullptr);
    evaluateOutputs(entity, 1, y, std::nullopt, nullptr);
}

// Lowering the flag makes the next get_active call initMouse on whichever level is current by
// then.
void MouseMove::reset(bool) { initialized = false; }

}  // namespace logic::triggers
