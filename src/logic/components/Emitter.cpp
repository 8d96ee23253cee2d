/*
 * Gives each emitting object its own particle emitter, kept in a map under a weak key, and throws
 * particles through it. The first signal on either input builds the emitter from the node's
 * settings, and the map then supplies it until a reset drops it. A static registry of weak node
 * pointers lets resetAllNodes reach every live node; create enters a node there and cleanup takes
 * it out.
 */
#include "logic/components/Emitter.h"

#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/ParticleEmitter.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {
using E = Emitter;
const Node::Setting emitterSettings[] = {intRow<E, &E::entityClassId>("entityClassId"), intRow<E, &E::maxAge>("maxAge"),
                                  realRow<E, &E::force>("force"),                flagRow<E, &E::rotate>("rotate"),
                                  intRow<E, &E::angle>("angle"),                 flagRow<E, &E::independent>("independent")};
}  // namespace

std::set<std::weak_ptr<Emitter>, std::owner_less<std::weak_ptr<Emitter>>> Emitter::emitterNodes;

std::shared_ptr<Emitter> Emitter::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Emitter>(cls);
    n->name = "Emitter";
    n->iconName = "emitter.png";
    n->behaviorType = PATH;
    n->passIndices = {true, false};
    n->inputNames = {"emit", "angle"};
    n->outputNames = {"out"};
    n->setup(record, 2, 1);
    n->serializable(record, emitterSettings);
    resetOnToggleMode[n] = true;
    emitterNodes.insert(n);
    if (auto found = n->particleClass()) n->set_status(found->get_name().value_or(""));
    return n;
}

std::shared_ptr<core::EntityClass> Emitter::particleClass() const {
    auto library = game::World::get_instance()->library;
    return library ? library->byId(entityClassId) : nullptr;
}

void Emitter::syncState() {
    auto found = particleClass();
    set_status(found ? found->get_name().value_or("") : std::string());
}

void Emitter::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    fwdVec.validate();
    if (!entity) {
        endProfile();
        return;
    }
    // The settings are copied only when the entry is new. A later change to force or maxAge
    // reaches this object only after a reset has dropped its emitter.
    auto& emitter = emitters[entity];
    if (!emitter) {
        emitter = core::ParticleEmitter::create(entityClassId);
        emitter->maxAge = maxAge;
        emitter->emitForce = force;
        emitter->rotate = rotate;
        emitter->emitAngle = angle;
    }
    if (index == 1) {
        // Changes the angle for this object alone, until its emitter is dropped; a signal without
        // a value sets 0.
        emitter->emitAngle = util::toInt32Checked(value.value_or(0.0));
        endProfile();
        return;
    }
    if (index != 0) {
        endProfile();
        return;
    }
    // With independent set and an angle of 90, the direction starts as (1, 0) and turns by 90 *
    // 0.01745329 = 1.5707961 radians, a quarter turn.
    if (independent)
        fwdVec = {1, 0};
    else
        fwdVec = entity->forward;
    // This factor, not pi/180: emission angles were tuned with it.
    if (emitter->emitAngle != 0) fwdVec.rotate(emitter->emitAngle * 0.01745329);
    endProfile();
    auto held = emitter;  // the emission may run behaviours that reset this node
    held->emit(entity, fwdVec, independent, value.value_or(0.0));
    evaluateOutputs(entity, 0, value, text, list);
}

void Emitter::resetEntity(const EntityPtr& entity) {
    auto it = emitters.find(entity);
    if (it == emitters.end()) return;
    LOG("CLEAN UP EMITTER:", it->second->toString());
    // The emitter is told to wind up before the map lets go of it; the object's next signal builds
    // a fresh one.
    it->second->cleanupOnExpire();
    emitters.erase(it);
}

void Emitter::reset(bool) {
    for (auto& [owner, emitter] : emitters) {
        LOG("CLEAN UP EMITTER:", emitter->toString());
        emitter->cleanupOnExpire();
    }
    emitters.clear();
}

void Emitter::cleanup(Json* removedNodes, Json* removedLinks) {
    // The registry compares by owner, so this needs the node to be still held by a shared pointer,
    // as shared_from_this requires.
    emitterNodes.erase(std::static_pointer_cast<Emitter>(shared_from_this()));
    Node::cleanup(removedNodes, removedLinks);
}

void Emitter::resetAllNodes(bool editing) {
    // A snapshot: a reset may run behaviours that make or clean up nodes.
    std::vector<std::shared_ptr<Emitter>> live;
    for (auto it = emitterNodes.begin(); it != emitterNodes.end();) {
        if (auto n = it->lock()) {
            // The strong pointer keeps the node alive until its turn, even if an earlier reset
            // releases it elsewhere.
            live.push_back(std::move(n));
            ++it;
        } else {
            it = emitterNodes.erase(it);
        }
    }
    for (const auto& n : live) n->reset(editing);
}

}  // namespace logic::components
