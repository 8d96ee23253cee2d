/*
 * Records pointer events as they arrive and fires them when a frame calls trigger. A node works
 * per object, where mouseHandler files the event under the object's id, or globally, where
 * mouseHandlerGlobal keeps one last event. _active says that local events wait, netClickEvents
 * that other players' clicks do. The event records are static and shared between nodes, while
 * pending and activeOutputs belong to one node. reset works out which outputs have links before it
 * adds listeners, so it has to run after links change.
 */
#include "logic/triggers/MouseClick.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "display/Multitouch.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Port.h"
#include "logic/triggers/SettingRows.h"
#include "server/MultiplayerController.h"
#include "server/ObjectOwners.h"
#include "messages/PeerMsgMouseClick.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "server/NetworkRegistry.h"

namespace logic::triggers {

namespace {
const Node::Setting mouseClickSettings[] = {
    flagRow<MouseClick, &MouseClick::global>("global"),
    flagRow<MouseClick, &MouseClick::rightClick>("rightClick"),
};

// Gives -1 for an unknown type, so callers check the range before using the result as an index.
int32_t outputOf(const std::string& type) {
    auto it = MouseClick::eventMap().find(type);
    return it == MouseClick::eventMap().end() ? -1 : it->second;
}

// Holds the types of every pair pressPair can return, so listeners can be removed even if
// rightClick changed after they were added.
const char* const allPointerTypes[] = {"mouseDown",  "mouseUp",  "rightMouseDown", "rightMouseUp",
                                       "touchBegin", "touchEnd", "rollOver",       "rollOut"};
}  // namespace

// Several platform types share an output: "touchBegin" and "rightMouseDown" both give 0, and the
// pointer leaving the window counts as "out", 3.
const std::map<std::string, int32_t>& MouseClick::eventMap() {
    static const std::map<std::string, int32_t> map = {
        {"mouseDown", 0}, {"rightMouseDown", 0}, {"touchBegin", 0}, {"mouseUp", 1},      {"rightMouseUp", 1},
        {"touchEnd", 1},  {"rollOver", 2},       {"touchRollOver", 2}, {"rollOut", 3}, {"touchRollOut", 3},
        {"mouseLeave", 3}};
    return map;
}

// Clears only the static records; pending, _active and the listeners of existing nodes stay as
// they are.
void MouseClick::resetForTests() {
    mouseEvents.clear();
    spriteToEntity.clear();
    lastEventFrame = 0;
    lastGlobalEvent.clear();
    netClickEvents = 0;
}

std::shared_ptr<MouseClick> MouseClick::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<MouseClick>(cls);
    n->multiTouchSupported = display::Multitouch::get_supportsTouchEvents();
    LOG("Init MouseClick - multitouch enabled:", n->multiTouchSupported ? "true" : "false");
    if (n->multiTouchSupported) display::Multitouch::set_inputMode(display::MultitouchInputMode::TOUCH_POINT);
    n->name = "MouseClick";
    n->outputNames = {"down", "up", "over", "out"};
    n->iconName = "mouse.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 4);
    n->isTrigger = true;
    n->runWhenPaused = true;
    resetOnToggleMode[n] = true;
    n->serializable(record, mouseClickSettings);
    // Comes after the settings because pressPair reads rightClick. It runs for nodes that are not
    // global too; mouseHandlerGlobal ignores events for those, and reset takes the level listeners
    // away.
    n->initGlobalListener();
    return n;
}

// Touch wins over rightClick: with touch support the right-button types are not used at all.
std::pair<const char*, const char*> MouseClick::pressPair() const {
    if (multiTouchSupported) return {"touchBegin", "touchEnd"};
    if (rightClick) return {"rightMouseDown", "rightMouseUp"};
    return {"mouseDown", "mouseUp"};
}

// Without a level it returns before globalClicksHandled is set, so get_active tries again on a
// later call. The flag is mutable because this is reached from that const method.
void MouseClick::initGlobalListener() const {
    if (globalClicksHandled || leaving) return;
    auto level = game::World::get_instance()->currentLevel;
    auto cls = entityClass.lock();
    if (!level) {
        LOG("Error: Unable to add global click handler (level is null)! for ", cls ? cls->toString() : "null");
        return;
    }
    auto me = self();
    auto [press, release] = pressPair();
    level->addEventListener(press, me, &MouseClick::mouseHandlerGlobal);
    level->addEventListener(release, me, &MouseClick::mouseHandlerGlobal);
    if (auto stage = level->get_stage()) stage->addEventListener("mouseLeave", me, &MouseClick::stageLeaveHandler);
    globalClicksHandled = true;
}

// Asking a global node for its state also attaches its listeners when they are absent, which is
// how they come back after reset clears globalClicksHandled.
bool MouseClick::get_active() const {
    if (global && !globalClicksHandled) initGlobalListener();
    // Remote clicks fire only on other players' objects, which are of player
    // classes: nodes of other classes have nothing to do for them.
    return _active || (networkEnabled && netClickEvents >= 1);
}

void MouseClick::removeLevelListeners() {
    auto level = game::World::get_instance()->currentLevel;
    if (!level) return;
    auto me = self();
    for (const char* type : allPointerTypes) level->removeEventListener(type, me, &MouseClick::mouseHandlerGlobal);
}

void MouseClick::reset(bool editing) {
    if (outputs.empty() || leaving) return;
    auto cls = entityClass.lock();
    networkEnabled = cls && cls->get_replicationPolicy() != 0;
    activeOutputs.assign(outputs.size(), false);
    // Must come before addListeners, which reads these flags. With only "down" linked they are
    // true, false, false, false, and only the press type is listened to on each target.
    for (size_t i = 0; i < outputs.size(); ++i) activeOutputs[i] = outputs[i] && !outputs[i]->links.empty();
    removeLevelListeners();
    globalClicksHandled = false;
    // A global node needs no mouse targets on objects. Its level listeners, just removed, are
    // added again by get_active.
    if (global) return;
    auto level = game::World::get_instance()->currentLevel;
    if (level && cls) {
        for (auto* layer : {&level->entities, &level->uiEntities}) {
            // Works on a copy, so changes to the level's own list during the loop do not disturb
            // it.
            auto list = *layer;
            for (const auto& [_, e] : list) {
                if (!e || !e->entityClass) continue;
                // Objects of classes that inherit from this node's class count as well.
                if (e->entityClass != cls && !e->entityClass->inheritsFrom(cls->get_id())) continue;
                if (editing)
                    removeListeners(e);
                else
                    addListeners(e);
            }
        }
    }
    if (cls) {
        auto me = self();
        // Removing before adding keeps repeated resets from piling up spawn and despawn listeners.
        cls->removeEventListener(events::SpawnEvent::SPAWNED, me, &MouseClick::spawnHandler);
        cls->removeEventListener(events::DespawnEvent::DESPAWNED, me, &MouseClick::despawnHandler);
        cls->addEventListener(events::SpawnEvent::SPAWNED, me, &MouseClick::spawnHandler);
        cls->addEventListener(events::DespawnEvent::DESPAWNED, me, &MouseClick::despawnHandler);
    }
}

void MouseClick::cleanup(Json* removedNodes, Json* removedLinks) {
    // Take back everything this node registered, so a removed node is not kept
    // alive; the base clean-up's reset must not listen again.
    leaving = true;
    removeLevelListeners();
    auto me = self();
    if (auto level = game::World::get_instance()->currentLevel)
        if (auto stage = level->get_stage()) stage->removeEventListener("mouseLeave", me, &MouseClick::stageLeaveHandler);
    if (auto cls = entityClass.lock()) {
        cls->removeEventListener(events::SpawnEvent::SPAWNED, me, &MouseClick::spawnHandler);
        cls->removeEventListener(events::DespawnEvent::DESPAWNED, me, &MouseClick::despawnHandler);
    }
    auto targets = spriteToEntity;
    // The map is shared by the nodes of this type, so entries whose object is gone or belongs to
    // another class are passed over.
    for (const auto& [target, weak] : targets) {
        auto e = weak.lock();
        if (e && e->entityClass == entityClass.lock()) removeListeners(e);
    }
    resetOnToggleMode.erase(me);
    Node::cleanup(removedNodes, removedLinks);
}

// Prepares one object's mouse target: enables it, listens for the linked outputs, puts it in the
// level's top layer and records whose it is. Called for existing objects by reset and for new ones
// by spawnHandler.
void MouseClick::addListeners(const EntityPtr& entity) {
    if (!entity) return;
    const auto& target = entity->get_mouseTarget();
    target->set_mouseEnabled(true);
    auto me = self();
    auto [press, release] = pressPair();
    for (const char* type : {press, release, "rollOver", "rollOut"}) {
        int32_t index = outputOf(type);
        if (index >= 0 && static_cast<size_t>(index) < activeOutputs.size() && activeOutputs[index])
            target->addEventListener(type, me, &MouseClick::mouseHandler, false, 0, true);
    }
    if (auto level = game::World::get_instance()->currentLevel)
        if (level->uiLayer) level->uiLayer->addChild(target);
    // mouseHandler finds the object through this entry. The object is held weakly, so the map does
    // not keep it alive.
    spriteToEntity[target] = entity;
}

void MouseClick::removeListeners(const EntityPtr& entity) {
    if (!entity) return;
    const auto& target = entity->get_mouseTarget();
    auto level = game::World::get_instance()->currentLevel;
    // The check covers a target that is not in the layer, as when an editing reset reaches an
    // object that never had listeners added.
    if (level && level->uiLayer && level->uiLayer->contains(target)) level->uiLayer->removeChild(target);
    auto me = self();
    std::vector<const char*> types;
    // Both mouse buttons are covered whatever rightClick says now, since the setting may differ
    // from the one in force when the listeners were added.
    if (multiTouchSupported)
        types = {"touchBegin", "touchEnd"};
    else
        types = {"mouseDown", "mouseUp", "rightMouseDown", "rightMouseUp"};
    types.push_back("rollOver");
    types.push_back("rollOut");
    for (const char* type : types) target->removeEventListener(type, me, &MouseClick::mouseHandler);
    // A despawned object gets no more trigger calls to empty its place in pending, and a leftover
    // id would hold _active up.
    pending.erase(entity->get_id());
}

void MouseClick::mouseHandler(display::Event& event) {
    LOG("[*CLICK*] local handler:", event.toString());
    if (global) return;
    auto sprite = std::dynamic_pointer_cast<display::Sprite>(event.get_currentTarget());
    if (!sprite) {
        LOG("ERROR: invalid *type* passed to mouse handler", event.get_currentTarget() ? "object" : "null");
        return;
    }
    auto it = spriteToEntity.find(sprite);
    auto entity = it == spriteToEntity.end() ? nullptr : it->second.lock();
    if (!entity) {
        LOG("ERROR: invalid target passed to mouse handler", sprite->toString());
        return;
    }
    // A later event overwrites an earlier one for the same object: "mouseDown" then "mouseUp"
    // before the next trigger leaves "mouseUp".
    mouseEvents[entity->get_id()] = event.get_type();
    pending.insert(entity->get_id());
    lastEventFrame = game::World::frame;
    _active = true;
    // Sends only events on objects marked isMine whose class has replication policy 2.
    // replicateClick further requires networkEnabled.
    if (entity->entityClass && entity->entityClass->get_replicationPolicy() == 2 && entity->isMine)
        replicateClick(outputOf(event.get_type()), entity);
}

// Keeps a single event for the whole level, so the latest before the next frame wins. Types whose
// output has no links are dropped here and are not sent to other players either.
void MouseClick::mouseHandlerGlobal(display::Event& event) {
    if (!global) return;
    int32_t index = outputOf(event.get_type());
    if (index < 0 || static_cast<size_t>(index) >= activeOutputs.size() || !activeOutputs[index]) return;
    LOG("[*CLICK*] store global mouse event [", event.get_type(), "] at frame:", game::World::frame);
    lastEventFrame = game::World::frame;
    lastGlobalEvent = event.get_type();
    _active = true;
    replicateClick(index, nullptr);
}

void MouseClick::stageLeaveHandler(display::Event& event) {
    // The timer holds the node weakly, so a waiting callback does not keep a removed node alive
    // and simply returns if it is gone.
    std::weak_ptr<MouseClick> weak = self();
    display::Timer::delay(
        [weak] {
            auto me = weak.lock();
            if (!me) return;
            // The level is looked up again because it may have changed or gone during the wait.
            // Listening starts late, so moves that arrive before then do not count as coming back.
            auto level = game::World::get_instance()->currentLevel;
            if (auto stage = level ? level->get_stage() : nullptr)
                stage->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &MouseClick::mouseMoveHandler);
        },
        250);
    // The leave event itself is not delayed: it is recorded at once as "out".
    mouseHandlerGlobal(event);
}

// Works once per leave: the first move removes this listener, then a made-up roll-over event is
// recorded as "over". Without the removal each further move would record another.
void MouseClick::mouseMoveHandler(display::Event&) {
    auto level = game::World::get_instance()->currentLevel;
    if (auto stage = level ? level->get_stage() : nullptr)
        stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, self(), &MouseClick::mouseMoveHandler);
    display::MouseEvent over(display::MouseEvent::ROLL_OVER);
    mouseHandlerGlobal(over);
}

void MouseClick::spawnHandler(events::SpawnEvent& event) { addListeners(event.entity); }

void MouseClick::despawnHandler(events::DespawnEvent& event) { removeListeners(event.entity); }

// Sends the output index, not the event type, and takeRemoteClick uses it unchanged, so the output
// order must agree between players. A null entity means a global click and is sent with target 0.
// Nothing goes out before reset has set networkEnabled.
void MouseClick::replicateClick(int32_t eventIndex, const EntityPtr& entity) {
    auto mp = game::World::get_instance()->multiplayer;
    if (!mp || !networkEnabled) return;
    int32_t target = entity ? entity->get_id() : 0;
    LOG("replicate CLICK type:", eventIndex, " global:", !entity, " target:", target);
    auto msg = util::NetworkRegistry::makeMessage(
        server::PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(eventIndex, !entity, target));
    mp->broadcast(msg, true);
}

// Local events come first: while _active is set, another player's object returns without firing
// and its stored click waits for a later call. A null entity fires nothing.
void MouseClick::trigger(const EntityPtr& entity, double) {
    bool remote = server::ObjectOwners::anotherPlayers(entity);
    if (!_active) {
        // Only remote clicks wait, and only the other players' objects take
        // them: the rest have nothing to do. What such a frame logs is the
        // object's player's doing, and counts against it.
        if (netClickEvents <= 0 || !remote) return;
        util::log::SourceScope scope(entity->peerId.value_or(""), display::Clock::getTimer());
        traceCall(entity);
        takeRemoteClick(entity);
        return;
    }
    traceCall(entity);
    if (!entity) return;
    if (remote) {
        LOG("ignore local click vs remote pawn");
        return;
    }
    if (global) {
        // The event is not cleared when it fires, so each local object of the class can receive
        // it. Recorded at frame 10, it still fires in calls at frames 10 and 11; the first call at
        // frame 12 switches the node off.
        if (lastEventFrame + 1 < game::World::frame) {
            _active = false;
            return;
        }
        auto cls = entityClass.lock();
        LOG("fire global mouse event '", lastGlobalEvent, "' for ", cls ? cls->toString() : "null");
        evaluate(entity, outputOf(lastGlobalEvent), 1.0, std::nullopt, nullptr);
        return;
    }
    auto it = mouseEvents.find(entity->get_id());
    // An object without a record does not switch the node off while others wait.
    if (it == mouseEvents.end()) {
        LOG("no mouse event found for id:", entity->get_id());
        pending.erase(entity->get_id());
        if (pending.empty()) _active = false;
        return;
    }
    // Copied because erasing the entry destroys the string. Record and flag are cleared before
    // evaluate, so an event recorded while the signals run is kept for a later call.
    std::string type = it->second;
    mouseEvents.erase(it);
    pending.erase(entity->get_id());
    LOG("fire mouse event type:", type, " for entity:", entity->name, " (id:", entity->get_id(), ")");
    // If objects 7 and 9 were both pressed, the call for 7 leaves 9 in pending and the node stays
    // active; the call for 9 empties it and clears the flag.
    if (pending.empty()) _active = false;
    evaluate(entity, outputOf(type), 1.0, std::nullopt, nullptr);
}

void MouseClick::traceCall(const EntityPtr& entity) const {
    LOG("---------------------");
    LOG("click trigger - active:", _active, " nce:", netClickEvents);
    LOG("---------------------");
    if (!entity) return;
    LOG("click entity:", entity->get_id());
    LOG("pawn:", entity->get_isPawn(), " mine:", entity->isMine);
}

// A click naming a different object is left in the registry, so the peer's other objects can still
// claim it. A global click is accepted by whichever of the peer's objects is called first.
void MouseClick::takeRemoteClick(const EntityPtr& entity) {
    auto registry = util::NetworkRegistry::get_instance();
    std::string peer = entity->peerId.value_or("");
    auto it = registry->netMouseClicks.find(peer);
    if (it == registry->netMouseClicks.end()) {
        LOG("ERROR! peer click null for peer:", peer);
        return;
    }
    // Another object of the same peer may be the one it names.
    auto click = it->second;
    if (click.entityId != entity->get_id() && !click.global) return;
    // Taken before evaluate, so the click is already claimed when its signals run; click is a copy
    // and stays valid.
    registry->takeNetClick(peer);
    evaluate(entity, click.event, 1.0, std::nullopt, nullptr);
}

// Here index is the output number as well: 0 down, 1 up, 2 over, 3 out. Local and remote clicks
// both end up here.
void MouseClick::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    LOG("eval mouse click for entity:", entity ? entity->toString() : "null");
    Node::evaluate(entity, index, value, text, list);
    evaluateOutputs(entity, index, value, text, list);
}

}  // namespace logic::triggers
