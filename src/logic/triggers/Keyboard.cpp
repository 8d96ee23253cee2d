/*
 * Turns recorded key events into signals on two outputs, 0 for a press and 1 for a release.
 * setKeyDown stores events between frames, the first trigger call of a new frame moves them into
 * _frameKeys through beginFrame, and evaluate then decides for one object whether to call fire.
 * Local objects depend on _active and _keyDown, while another player's objects depend on
 * remoteActive and the key state KeyHandler holds for their peer. The states map links calls
 * across frames: an entry is written after a press fires and erased on release, despawn or reset.
 */
#include "logic/triggers/Keyboard.h"

#include <string>

#include "core/Entity.h"
#include "display/Keyboard.h"
#include "core/EntityClass.h"
#include "events/DespawnEvent.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/triggers/SettingRows.h"
#include "logic/triggers/KeyHandler.h"
#include "util/Log.h"
#include "server/NetworkDebugDraw.h"
#include "server/ObjectOwners.h"

namespace logic::triggers {

namespace {
// keyCode has a hand-written row because a new value must go through set_keyCode, which also
// updates the router and the output types.
const Node::Setting keyboardSettings[] = {
    {"keyCode", [](const Node& n) { return Node::Json(static_cast<const Keyboard&>(n)._keyCode); },
     [](Node& n, const Node::Json& v) { static_cast<Keyboard&>(n).set_keyCode(util::loose::toInt(v)); }},
    flagRow<Keyboard, &Keyboard::repeats>("repeats"),
    intRow<Keyboard, &Keyboard::delay>("delay"),
};

// Another player's object, of any class, reads that player's keys alone.
bool remotePawn(const std::shared_ptr<core::Entity>& e) { return server::ObjectOwners::anotherPlayers(e); }

}  // namespace

// The order matters: networkEnabled is set before the settings are read, because set_keyCode
// passes it to the router. ticks copies delay only afterwards, so the first press gets through the
// delay check at once.
std::shared_ptr<Keyboard> Keyboard::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Keyboard>(cls);
    n->name = "Keyboard";
    n->outputNames = {"down", "up"};
    n->iconName = "key.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 2);
    n->isTrigger = true;
    auto c = cls.lock();
    // Any replicated class may be carried by a player object: its keys travel.
    n->networkEnabled = c && c->get_replicationPolicy() != 0;
    n->serializable(record, keyboardSettings);
    n->ticks = n->delay;
    resetOnToggleMode[n] = true;
    return n;
}

std::string Keyboard::handlerClassText() const {
    auto c = entityClass.lock();
    return c ? c->toString() : "null";
}

// Unregisters while get_keyCode() still returns the old key and registers once it returns the new
// one, so each router call sees the key it concerns.
int32_t Keyboard::set_keyCode(int32_t key) {
    auto me = self();
    ui::KeyHandler::unregister(me, networkEnabled);
    _keyCode = key;
    ui::KeyHandler::register_(me, networkEnabled);
    set_status(display::Keyboard::codeToString(key));
    retypeOutputs();
    return key;
}

void Keyboard::retypeOutputs() {
    int32_t type = _keyCode == KEYCODE_ANY ? Port::TEXT : Port::NUMBER;
    for (const auto& port : outputs) {
        port->dataType = type;
        if (type != Port::TEXT) continue;
        // Copied because cleaning up a link may take it out of port->links during the loop. Links
        // into number inputs are cut, since the port now carries text.
        auto links = port->links;
        for (const auto& link : links) {
            auto in = link->input.lock();
            if (in && in->dataType == Port::NUMBER) link->cleanup();
        }
    }
    portsChanged();
}

void Keyboard::setKeyDown(int32_t key, int32_t charCode, bool activate, bool remoteActivate) {
    if (activate && key != _lastLocalKey) {
        // While the world does not run the node is not called; keep the newest events only.
        if (pendingKeys.size() >= 64) pendingKeys.erase(pendingKeys.begin(), pendingKeys.begin() + 32);
        // With 64 events waiting the oldest 32 have just been dropped, so this one becomes the
        // 33rd.
        pendingKeys.push_back({key, charCode});
        _lastLocalKey = key;
    }
    _keyDown = key;
    charCodeDown = charCode;
    if (activate) _active = true;
    if (remoteActivate) remoteActive = true;
}

void Keyboard::clearKeyStates() {
    pendingKeys.clear();
    _frameKeys.clear();
    // Back to the starting value, so pressing the same key again is recorded instead of being
    // taken for a repeat.
    _lastLocalKey = 0;
    _active = false;
    _keyDown = 0;
    charCodeDown = 0;
}

void Keyboard::beginFrame(int32_t frame) {
    bool replayed = _frameKeys.size() > 1;
    _frame = frame;
    // Events that arrive while this frame's signals run go into the emptied pendingKeys and wait
    // for the next frame.
    _frameKeys.swap(pendingKeys);
    pendingKeys.clear();
    // A replaying frame kept the node active for every object; when it ended
    // on a release and nothing new came, every object has had its "up".
    if (replayed && _frameKeys.empty() && _keyDown <= 0) _active = false;
}

void Keyboard::trigger(const EntityPtr& entity, double) {
    int32_t frame = game::World::frame;
    if (_frame != frame) beginFrame(frame);
    // A tap of key 65 gives _frameKeys {65, -65}: the first pass fires output 0, the second output
    // 1. A single event needs no replay, because _keyDown already holds it.
    if (_frameKeys.size() > 1 && !remotePawn(entity)) {
        auto me = self();  // a signal may clean the node up
        // Loops over a copy, so a signal that leads to clearKeyStates cannot empty the list being
        // walked.
        for (const auto& e : std::vector<KeyEvent>(_frameKeys)) {
            _keyDown = e.key;
            charCodeDown = e.charCode;
            _active = true;
            evaluate(entity, 0, 1.0, std::nullopt, nullptr);
        }
        // The class's other objects replay the same events in this frame.
        _active = true;
        return;
    }
    evaluate(entity, 0, 1.0, std::nullopt, nullptr);
}

// With KEYCODE_ANY the outputs carry the character's text in place of the number, matching the
// type retypeOutputs gave them.
void Keyboard::fire(const EntityPtr& entity, int32_t output, int32_t index, Value value, const Text& text,
                    const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (_keyCode == KEYCODE_ANY)
        evaluateOutputs(entity, output, std::nullopt, display::Keyboard::charText(charCodeDown), list);
    else
        evaluateOutputs(entity, output, value, text, list);
}

void Keyboard::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    int32_t k = _keyDown;
    bool remote = remotePawn(entity);
    ui::KeyHandler::RemoteKeyState* s = nullptr;
    bool held;
    if (remote) {
        if (!remoteActive) return;
        // _keyDown is negative after a release, so the sign is dropped to look up the key itself;
        // whether it is held comes from the peer's state.
        s = ui::KeyHandler::getRemoteKeyState(entity->peerId.value_or(""), k < 0 ? -k : k);
        if (!s) return;
        s->active = false;
        held = s->down;
        util::NetworkDebugDraw::get_instance()->eventHandled(entity->peerId.value_or(""));
    } else {
        if (!_active) return;
        held = k > 0;
    }
    if (held) {
        auto it = states.find(entity);
        // A key already fired for this object stays quiet, but another key does not: with any key
        // allowed, an entry of 65 lets 66 fire.
        if (!repeats && it != states.end() && it->second == k) return;
        // With delay 3 and ticks at 3 the press fires and ticks becomes 0. The next three calls
        // see 0, 1 and 2 and return, and the fourth fires again.
        if (delay > 0) {
            int32_t t = ticks;
            ticks = t + 1;
            if (t < delay) return;
            ticks = 0;
        }
        fire(entity, 0, index, value, text, list);
        states[entity] = k;
        if (entity && entity->entityClass)
            entity->entityClass->addEventListener(events::DespawnEvent::DESPAWNED, self(), &Keyboard::despawnHandler,
                                                  false, 0, true);
        return;
    }
    fire(entity, 1, index, value, text, list);
    // Refilled so that the next press does not have to wait out the delay.
    ticks = delay;
    states.erase(entity);
    // Local and remote objects are counted apart, so the last local release does not switch off
    // remote handling, nor the other way round.
    int32_t sameSide = 0;
    for (const auto& [e, _] : states)
        if (remotePawn(e.lock()) == remote) ++sameSide;
    if (sameSide == 0) {
        if (!remote) {
            _active = false;
        } else {
            // The signal may have replaced the state: read it again.
            auto* now = ui::KeyHandler::getRemoteKeyState(entity->peerId.value_or(""), k < 0 ? -k : k);
            if (now) now->active = false;
            if (!ui::KeyHandler::hasActiveKeyState(_keyCode)) remoteActive = false;
        }
    }
}

// Drops the entry without firing "up", since the object is leaving.
void Keyboard::despawnHandler(events::DespawnEvent& event) {
    auto it = states.find(event.entity);
    if (it == states.end()) return;
    if (event.entity->entityClass) {
        LOG("entity removed while key down - clean up.");
        event.entity->entityClass->removeEventListener(events::DespawnEvent::DESPAWNED, self(),
                                                       &Keyboard::despawnHandler);
        states.erase(it);
    } else {
        LOG("Error - cleaned entity in despawn handler");
    }
}

void Keyboard::dumpStates() const {
    LOG("--- active keypresses ---");
    for (const auto& [w, _] : states) {
        auto e = w.lock();
        LOG("entity:", e ? e->get_id() : 0, " (", remotePawn(e) ? "remote" : "local", ")");
    }
}

void Keyboard::cleanup(Json* removedNodes, Json* removedLinks) {
    ui::KeyHandler::unregister(self(), networkEnabled);
    Node::cleanup(removedNodes, removedLinks);
}

void Keyboard::reset(bool editing) {
    // The keys are gathered first because erasing from the map while walking it would invalidate
    // the iterator. An object that cannot reset keeps its entry; for one that can, a key still
    // held counts as a new press.
    std::vector<std::weak_ptr<core::Entity>> keys;
    for (const auto& [w, _] : states) keys.push_back(w);
    for (const auto& w : keys) {
        auto e = w.lock();
        if (!e) states.erase(w);
        else if (e->get_canReset()) resetEntity(e);
    }
    Node::reset(editing);
}

void Keyboard::resetEntity(const EntityPtr& entity) { states.erase(entity); }

}  // namespace logic::triggers
