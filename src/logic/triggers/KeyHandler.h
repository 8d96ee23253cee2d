#pragma once
// The keyboard router. It hands each key press and release of the stage to the
// key handlers registered for that key code (then to the any-key handlers),
// sends the keys of player-object classes to the other players, applies the
// key events they send, and carries the editor and debug keys.
//
// Handlers only record events here; Keyboard triggers act on them in the next
// processed frame. The handler tables and remote key states are class-wide, so
// handlers may register before the router exists.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/EventDispatcher.h"
#include "server/PeerTables.h"

namespace core {
class Entity;
}
namespace display {
class KeyboardEvent;
class Stage;
}  // namespace display

namespace ui {

class IKeyHandler;

class KeyHandler : public display::EventDispatcher {
public:
    static constexpr const char* MODE_CHANGE = "modeChange";
    static constexpr const char* SCREEN_SHOT = "screenShot";
    static constexpr const char* DEBUG_MODE = "debugMode";
    static constexpr const char* PING = "ping";
    // An event type of the router that no key dispatches in this build.
    static constexpr const char* POST_LOGS = "postLogs";
    // Key codes run from 0 to this; a peer's code outside is dropped.
    static constexpr int32_t MAX_KEY_CODE = 255;

    using RemoteKeyState = server::PeerTables::RemoteKeyState;
    using HandlerList = std::vector<std::weak_ptr<IKeyHandler>>;

    static std::map<int32_t, HandlerList> localHandlers;
    static std::map<int32_t, HandlerList> networkedHandlers;
    // Per peer: the peer tables' (server/PeerTables.h), released with the peer.
    static std::map<std::string, std::map<int32_t, RemoteKeyState>>& remoteKeyStates;
    static bool shiftDown;
    // Switches full screen in a program that only plays games; the application
    // controller installs it.
    static std::function<void()> toggleFullscreen;

    // Listens to the stage's key events.
    static std::shared_ptr<KeyHandler> create(const std::shared_ptr<display::Stage>& stage);

    std::map<int32_t, bool> sentRemoteInputs;

    static void register_(const std::shared_ptr<IKeyHandler>& handler, bool networked);
    static void unregister(const std::shared_ptr<IKeyHandler>& handler, bool networked);
    void keyDownHandler(display::KeyboardEvent& event);
    void keyUpHandler(display::KeyboardEvent& event);
    static void remoteKeyHandler(const std::string& peerId, int32_t keyCode, int32_t charCode, bool down);
    // Null when the peer or the key has no state.
    static RemoteKeyState* getRemoteKeyState(const std::string& peerId, int32_t keyCode);
    static bool hasActiveKeyState(int32_t keyCode);
    static void clearLocalKeyStates();
    static bool clearKeyState(const std::string& peerId, int32_t keyCode);
    static void clearPawnKeystates(const std::shared_ptr<core::Entity>& entity);

    // Empties the class-wide tables (between tests).
    static void resetForTests();

    std::string className() const override { return "KeyHandler"; }

private:
    void sendKey(int32_t keyCode, int32_t charCode, bool down);
    void editorKeys(const display::KeyboardEvent& event);
    std::weak_ptr<display::Stage> _stage;
};

}  // namespace ui
