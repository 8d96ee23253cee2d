/*
 * Pauses or resumes the shared world and forwards the signal on the output matching the input.
 * Separately, the rwp setting is copied to the behavior component of the node's class, so it
 * affects that class and not just this node.
 */
#include "logic/gameflow/Pause.h"

#include "core/EntityClass.h"
#include "game/World.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::gameflow {

namespace {
const Node::Setting pauseSettings[] = {
    {"rwp", [](const Node& n) { return Node::Json(static_cast<const Pause&>(n).rwp); },
     [](Node& n, const Node::Json& v) {
         // Accepts a boolean or anything readable as an integer, where nonzero means true. It goes
         // through set_rwp() because writing the field alone would not reach the class.
         static_cast<Pause&>(n).set_rwp(v.is_boolean() ? v.get<bool>() : util::loose::toInt(v) != 0);
     }},
};
}

std::shared_ptr<Pause> Pause::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Pause>(cls);
    n->name = "Pause";
    n->inputNames = {"pause", "play"};
    n->outputNames = {"out", "out"};
    n->passIndices = {true, true};
    n->iconName = "pause.png";
    n->behaviorType = PATH;
    n->setup(record, 2, 2);
    n->serializable(record, pauseSettings);
    return n;
}

bool Pause::set_rwp(bool flag) {
    rwp = flag;
    LOG("SET RWP:", flag);
    auto cls = entityClass.lock();
    // Without a class or component the flag is kept on the node only.
    if (cls && cls->behaviorComponent) {
        LOG("RWP OK! for eclass:", cls->get_name().value_or("null"));
        cls->behaviorComponent->runWhenPaused = flag;
    }
    return flag;
}

void Pause::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    auto world = game::World::get_instance();
    if (index == 0)
        world->pause();
    else
        world->play();
    LOG("[Paused]:", index == 0 ? "pause" : "play");
    // Fires after the world call, so the nodes behind it run once the change was requested.
    evaluateOutputs(entity, index, value, text, list);
}

void Pause::reset(bool) { set_active(true); }

}  // namespace logic::gameflow
