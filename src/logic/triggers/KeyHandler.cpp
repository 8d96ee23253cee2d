/*
 * Routes keys through two tables, local and networked, which map a key code to weakly held
 * handlers. A stage event goes to the local table, then the networked one, and is broadcast if a
 * networked handler took it during multiplayer. A peer's event enters through remoteKeyHandler, is
 * stored per peer and reaches networked handlers only. Releases are passed to handlers as the
 * negated key code. The tables are static, while the record of keys already sent belongs to the
 * router object.
 */
#include "logic/triggers/KeyHandler.h"

#include <algorithm>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "display/KeyboardEvent.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "game/World.h"
#include "server/MultiplayerController.h"
#include "messages/PeerMsgKeypress.h"
#include "appstate/Grid.h"
#include "logic/triggers/IKeyHandler.h"
#include "util/Log.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"

namespace ui {

std::map<int32_t, KeyHandler::HandlerList> KeyHandler::localHandlers;
std::map<int32_t, KeyHandler::HandlerList> KeyHandler::networkedHandlers;
// A reference bound once at start-up, not a copy: what is stored or erased here changes the peer
// tables themselves.
std::map<std::string, std::map<int32_t, KeyHandler::RemoteKeyState>>& KeyHandler::remoteKeyStates =
    server::PeerTables::get().remoteKeyStates;
bool KeyHandler::shiftDown = false;
std::function<void()> KeyHandler::toggleFullscreen;

namespace {
// Sits in the same tables as real codes, which are not negative, so any-key handlers need no
// separate list.
constexpr int32_t ANY_KEY = -1;

// The live handlers of the key code's list, in order (a copy: handlers may
// register or unregister while they are called).
std::vector<std::shared_ptr<IKeyHandler>> handlersOf(const std::map<int32_t, KeyHandler::HandlerList>& table,
                                                    int32_t keyCode) {
    std::vector<std::shared_ptr<IKeyHandler>> out;
    auto it = table.find(keyCode);
    if (it == table.end()) return out;
    // Expired handlers are skipped. The shared pointers keep the others alive until the caller's
    // loop ends, even if a call drops their last other owner.
    for (const auto& w : it->second)
        if (auto h = w.lock()) out.push_back(h);
    return out;
}
}  // namespace

std::shared_ptr<KeyHandler> KeyHandler::create(const std::shared_ptr<display::Stage>& stage) {
    auto handler = std::make_shared<KeyHandler>();
    handler->_stage = stage;
    // Without a stage the router still works for peer events and registration, but hears no local
    // keys.
    if (stage) {
        // Held weakly: the application controller keeps the one router.
        stage->addEventListener(display::KeyboardEvent::KEY_DOWN, handler, &KeyHandler::keyDownHandler, false, 0, true);
        stage->addEventListener(display::KeyboardEvent::KEY_UP, handler, &KeyHandler::keyUpHandler, false, 0, true);
    }
    return handler;
}

void KeyHandler::register_(const std::shared_ptr<IKeyHandler>& handler, bool networked) {
    if (!handler) return;
    // The handler is filed under the code it has now, and unregister looks under the code it has
    // then. To change a handler's key, unregister it first, change the code, then register it
    // again.
    int32_t key = handler->get_keyCode();
    LOG("register new key handler for:", key, " networked:", networked, " ec:", handler->handlerClassText());
    auto& table = networked ? networkedHandlers : localHandlers;
    auto& list = table[key];
    for (const auto& w : list)
        if (w.lock() == handler) {
            LOG("refusing to duplicate key handler");
            return;
        }
    list.push_back(handler);
}

void KeyHandler::unregister(const std::shared_ptr<IKeyHandler>& handler, bool networked) {
    if (!handler) return;
    int32_t key = handler->get_keyCode();
    LOG("attempt unregister old key handler for '", key, "' networked:", networked);
    auto& table = networked ? networkedHandlers : localHandlers;
    auto it = table.find(key);
    if (it == table.end()) {
        LOG("... no handlers found");
        return;
    }
    if (it->second.size() == 1) {
        LOG("wipe single existing hander:", key);
        table.erase(it);
        return;
    }
    // Rebuilds the list from a copy, keeping the order of the remaining handlers and leaving out
    // expired ones.
    auto copy = it->second;
    it->second.clear();
    bool dropped = false;
    for (const auto& w : copy) {
        auto h = w.lock();
        if (!h) continue;
        LOG("found existing handler:", h->get_keyCode());
        if (h == handler) {
            LOG("removal succeeded, had keyCode:", h->get_keyCode());
            dropped = true;
        } else {
            LOG("reinsert handler:", h->get_keyCode());
            it->second.push_back(h);
        }
    }
    // An empty list must not remain, because remoteKeyHandler takes the mere presence of an entry
    // as a sign that the key is handled.
    if (it->second.empty()) table.erase(it);
    if (!dropped) LOG("Error: unable to find & remove handler");
}

void KeyHandler::sendKey(int32_t keyCode, int32_t charCode, bool down) {
    auto mp = game::World::get_instance()->multiplayer;
    if (!mp) return;
    auto msg = util::NetworkRegistry::makeMessage(server::PeerMsg::KEYBOARD,
                                                  std::make_shared<server::PeerMsgKeypress>(keyCode, charCode, down));
    mp->broadcast(msg, true);
    // Remembers what the peers were last told about this key; the down and up handlers check it
    // before sending.
    sentRemoteInputs[keyCode] = down;
}

void KeyHandler::keyDownHandler(display::KeyboardEvent& event) {
    auto k = static_cast<int32_t>(event.keyCode);
    auto c = static_cast<int32_t>(event.charCode);
    // Handlers of the exact code run before the any-key handlers. The flags true, false mark local
    // activity and leave the remote flag alone.
    for (int32_t code : {k, ANY_KEY})
        for (const auto& h : handlersOf(localHandlers, code)) h->setKeyDown(k, c, true, false);
    bool networked = false;
    for (int32_t code : {k, ANY_KEY})
        for (const auto& h : handlersOf(networkedHandlers, code)) {
            h->setKeyDown(k, c, true, false);
            networked = true;
        }
    // A held key repeats its down event. The first one is broadcast and sets the entry to true, so
    // the repeats reach local handlers but not the network. A key not seen before reads as false.
    if (networked && game::World::get_instance()->multiplayer && !sentRemoteInputs[k]) sendKey(k, c, true);
    editorKeys(event);
}

// Runs after the handlers, so a key used by a game object still performs its editor action as
// well.
void KeyHandler::editorKeys(const display::KeyboardEvent& event) {
    switch (event.keyCode) {
        case 8: {
            // Deleting belongs to editing: never in play, never while typing.
            auto stage = _stage.lock();
            auto focus = stage ? stage->get_focus() : nullptr;
            bool typing = focus && std::dynamic_pointer_cast<display::TextField>(focus);
            if (BuilderState::mode == BuilderState::BUILD_MODE && !typing) {
                LOG("delete key pressed");
                Grid::deleteSelected();
            }
            break;
        }
        case 16:
            shiftDown = true;
            break;
        case 27: {
            LOG("escape key pressed");
            // When only playing there is no mode to change to: the key switches full screen, or
            // does nothing if no function is installed.
            if (BuilderState::playOnly) {
                if (toggleFullscreen) toggleFullscreen();
            } else {
                display::Event e(MODE_CHANGE);
                dispatchEvent(e);
            }
            break;
        }
        case 68:
            // Needs both modifiers, unlike the ping and screenshot keys, which need Ctrl alone.
            if (event.ctrlKey && event.shiftKey) {
                LOG("debug mode");
                display::Event e(DEBUG_MODE);
                dispatchEvent(e);
            }
            break;
        case 69:
            if (event.ctrlKey) {
                LOG("ping...");
                display::Event e(PING);
                dispatchEvent(e);
            }
            break;
        case 77:
            if (event.ctrlKey && event.shiftKey) {
                auto overlay = util::NetworkDebugDraw::get_instance();
                overlay->set_enabled(!overlay->get_enabled());
                LOG("net debug mode:", overlay->get_enabled());
            }
            break;
        case 83:
            if (event.ctrlKey) {
                LOG("screenshot");
                display::Event e(SCREEN_SHOT);
                dispatchEvent(e);
            }
            break;
        default:
            break;
    }
}

void KeyHandler::keyUpHandler(display::KeyboardEvent& event) {
    auto k = static_cast<int32_t>(event.keyCode);
    auto c = static_cast<int32_t>(event.charCode);
    for (int32_t code : {k, ANY_KEY})
        for (const auto& h : handlersOf(localHandlers, code)) h->setKeyDown(-k, c, true, false);
    bool networked = false;
    for (int32_t code : {k, ANY_KEY})
        for (const auto& h : handlersOf(networkedHandlers, code)) {
            h->setKeyDown(-k, c, true, false);
            networked = true;
        }
    // A release is sent only for a press that was sent, so peers get no release without its press.
    // sendKey then stores false, and the next press goes out again.
    if (networked && game::World::get_instance()->multiplayer && sentRemoteInputs[k]) sendKey(k, c, false);
    if (k == 16) shiftDown = false;
}

void KeyHandler::remoteKeyHandler(const std::string& peerId, int32_t k, int32_t c, bool down) {
    // A peer's code keys a table per peer and is negated for a release.
    if (k < 0 || k > MAX_KEY_CODE) {
        LOG("ERROR - remote key code ", k, " from ", peerId, " is out of range, dropped");
        return;
    }
    // Stored before any handler is called, so a handler that asks for the peer's state sees the
    // new one. It is kept even when no handler exists.
    remoteKeyStates[peerId][k] = RemoteKeyState{true, down};
    bool handled = false;
    for (int32_t code : {k, ANY_KEY}) {
        if (networkedHandlers.count(code)) handled = true;
        // The flags are the reverse of those for local keys: only the remote activity changes, so
        // a peer's release does not end a key held here.
        for (const auto& h : handlersOf(networkedHandlers, code)) h->setKeyDown(down ? k : -k, c, false, true);
    }
    if (!handled) LOG("ERROR - got unhandled remote key event:", k);
}

// The pointer leads into the map itself. Adding other keys leaves it valid, but clearKeyState or
// clearPawnKeystates for this entry makes it dangle, so do not keep it across calls.
KeyHandler::RemoteKeyState* KeyHandler::getRemoteKeyState(const std::string& peerId, int32_t keyCode) {
    auto p = remoteKeyStates.find(peerId);
    if (p == remoteKeyStates.end()) return nullptr;
    auto s = p->second.find(keyCode);
    return s == p->second.end() ? nullptr : &s->second;
}

// True if at least one peer has the key active. It looks for the exact code; remoteKeyHandler
// stores 0 to 255, so -1 does not work as "any key" here.
bool KeyHandler::hasActiveKeyState(int32_t keyCode) {
    for (const auto& [_, keys] : remoteKeyStates) {
        auto s = keys.find(keyCode);
        if (s != keys.end() && s->second.active) return true;
    }
    return false;
}

void KeyHandler::clearLocalKeyStates() {
    // Copied because a handler may register or unregister while it clears its state. Networked
    // handlers are not visited.
    auto table = localHandlers;
    for (const auto& [code, _] : table)
        for (const auto& h : handlersOf(table, code)) h->clearKeyStates();
}

// The result says whether the peer has a table, not whether the key was in it. The peer's table
// stays, even when it becomes empty.
bool KeyHandler::clearKeyState(const std::string& peerId, int32_t keyCode) {
    auto p = remoteKeyStates.find(peerId);
    if (p == remoteKeyStates.end()) return false;
    p->second.erase(keyCode);
    return true;
}

// Drops all keys of the peer that the entity belongs to; a null entity or one without a peer id
// changes nothing.
void KeyHandler::clearPawnKeystates(const std::shared_ptr<core::Entity>& entity) {
    if (entity && entity->peerId) remoteKeyStates.erase(*entity->peerId);
}

// sentRemoteInputs is not touched, as it belongs to a router object; a new router starts with an
// empty one.
void KeyHandler::resetForTests() {
    localHandlers.clear();
    networkedHandlers.clear();
    remoteKeyStates.clear();
    shiftDown = false;
    toggleFullscreen = nullptr;
}

}  // namespace ui
