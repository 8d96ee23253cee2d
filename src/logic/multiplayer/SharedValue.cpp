#include "logic/multiplayer/SharedValue.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "events/DespawnEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"
#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/ObjectOwners.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "server/NetworkRegistry.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace logic::multiplayer {

namespace {
const Node::Setting sharedValueSettings[] = {
    {"startVal", [](const Node& n) { return Node::Json(static_cast<const SharedValue&>(n).startVal); },
     [](Node& n, const Node::Json& v) { static_cast<SharedValue&>(n).set_startVal(util::loose::toInt(v)); }},
    {"uuid", [](const Node& n) { return Node::Json(static_cast<const SharedValue&>(n).uuid); },
     [](Node& n, const Node::Json& v) { static_cast<SharedValue&>(n).uuid = util::loose::toText(v).value_or(""); }},
    triggers::tagRow(),
};

// The whole part of a signal's value, toward zero; no value counts as 0.
int32_t whole(const Value& v) { return v ? util::toInt32(std::trunc(*v)) : 0; }
}  // namespace

std::shared_ptr<SharedValue> SharedValue::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<SharedValue>(cls);
    n->name = "Shared";
    n->inputNames = {"send", "+"};
    n->outputNames = {"sync"};
    n->passIndices = {true, true};
    n->iconName = "update.png";
    n->behaviorType = PATH;
    if (auto c = cls.lock()) c->networkEnabled = true;
    n->setup(record, 2, 1);
    resetOnToggleMode[n] = true;
    n->serializable(record, sharedValueSettings);
    if (n->uuid.empty()) n->uuid = util::UUID::uuid();
    std::weak_ptr<SharedValue> weak = n;
    util::NetworkRegistry::get_instance()->registerNode(n->uuid, n, [weak](int32_t v) {
        if (auto node = weak.lock()) node->set_startVal(v);
    });
    return n;
}

int32_t SharedValue::set_startVal(int32_t value) {
    startVal = value;
    if (BuilderState::live && !BuilderState::playOnly)
        for (auto& [_, v] : states) v = value;
    return value;
}

void SharedValue::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) {
        LOG("ERROR - SharedValue evaluate called with null entity!");
        return;
    }
    LOG("[SharedValue] '", get_tag().value_or("null"), "' eval() - calledFromNetwork:", index == -1);
    // Gone from its level (the node chain that took it out runs on), the
    // object keeps no value: told, or kept for a joiner, it would outlive it.
    auto level = game::World::get_instance()->get_level();
    if (!entity->entityClass || (level && level->removed(entity))) {
        LOG("[SharedValue] object ", entity->get_id(), " is gone: no value kept");
        return;
    }
    // The value of an object whose word is another player's is that player's
    // alone: a change here (a timer of the host's crate running at this
    // player too) would be told to no one and outlive the owner's word.
    auto mp = game::World::get_instance()->multiplayer;
    auto host = mp && mp->peerController ? mp->peerController->hostController : nullptr;
    if (index != -1 && server::ObjectOwners::anothersWord(*entity, host.get())) {
        LOG("Do not evaluate Shared block inside of another player's object");
        return;
    }
    bool changed = false;
    auto it = states.find(entity);
    if (it == states.end())
        entity->entityClass->addEventListener(events::DespawnEvent::DESPAWNED,
                                              std::static_pointer_cast<SharedValue>(shared_from_this()),
                                              &SharedValue::despawned, false, 0, true);
    if (index == 0 || index == -1) {
        changed = it == states.end() || static_cast<double>(it->second) != value.value_or(0);
        states[entity] = whole(value);
    } else if (index == 1) {
        if (it == states.end()) it = states.emplace(entity, startVal).first;
        it->second = util::toInt32(static_cast<double>(it->second) + whole(value));
        changed = true;
    }
    LOG("[SharedValue] val:", value ? util::numberToText(*value) : std::string("null"), " skip:false changed:",
        changed, " eid:", entity->get_id());
    int32_t stored = states.count(entity) ? states[entity] : startVal;
    if (changed) {
        auto registry = util::NetworkRegistry::get_instance();
        registry->updateNodeValue(entity->get_id(), uuid, stored);
        if (mp && mp->peerController) {
            // Only the object's owner tells its value: a copy's id here names
            // nothing at the others, and their word is the owner's anyway.
            const bool tell = index != -1 && server::ObjectOwners::toldHere(*entity, mp->isHost());
            auto peers = mp->peerController->p2pPeers;
            for (const auto& peer : peers) registry->sendNodeValue(entity->get_id(), uuid, stored, tell, peer);
        } else {
            LOG("Error - cannot update shared value without MultiplayerController & PeerController");
        }
    } else {
        LOG("**** SKIP SharedValue UPDATE ****");
    }
    evaluateOutputs(entity, 0, static_cast<double>(stored), std::nullopt, nullptr);
}

void SharedValue::reset(bool) {
    std::vector<EntityPtr> keys;
    for (const auto& [e, _] : states) keys.push_back(e);
    for (const auto& e : keys)
        if (!e || e->get_canReset()) states.erase(e);
}

void SharedValue::despawned(events::DespawnEvent& event) { states.erase(event.entity); }

void SharedValue::resetEntity(const EntityPtr& entity) {
    auto it = states.find(entity);
    if (it != states.end()) it->second = startVal;
}

}  // namespace logic::multiplayer
