#pragma once
// What the level editor calls in its neighbours that are built elsewhere: the
// tutorial of the front screens and the behaviour window. Each is a hook those
// pieces install when they exist; until then the tutorial never runs (every
// step hook does nothing) and the behaviour window does not open (its opener
// returns none, and the object-class window stays as it is).

#include <functional>
#include <memory>
#include <string>

#include "bridge/Bridge.h"

namespace core {
class Entity;
class EntityClass;
}  // namespace core
namespace display {
class DisplayObject;
class DisplayObjectContainer;
class EventDispatcher;
}  // namespace display

namespace ui {

struct TutorialHooks {
    // Target names the editor registers its elements under.
    static constexpr const char* ENTITY_WINDOW = "entityWin";
    static constexpr const char* PLAY_BUTTON = "playBtn";
    static constexpr const char* CLONE_BUTTON = "cloneBtn";
    static constexpr const char* LEVELS_BUTTON = "levelsBtn";
    static constexpr const char* SETTINGS_BUTTON = "settingsBtn";
    static constexpr const char* LEVELS_WINDOW = "levelsWin";
    static constexpr const char* SETTINGS_WINDOW = "settingsWin";

    // True while a tutorial step runs.
    static inline std::function<bool()> running;
    // Whether a release at the stage point hits what the tutorial points at.
    static inline std::function<bool(int, int)> isValidClick;
    // Registers an editor element under a target name.
    static inline std::function<void(const std::string&, const std::shared_ptr<display::DisplayObject>&)> setTarget;
    // One step hook by name ("editSprite", "doneCloning", "clickedSettings"...).
    static inline std::function<void(const std::string&)> step;
    // Shows the tutorial's welcome over the grid (the overlay), and ends it.
    static inline std::function<std::shared_ptr<display::DisplayObject>()> show;
    static inline std::function<void()> stop;

    static bool isRunning() { return running && running(); }
    static bool validClick(int x, int y) { return !isValidClick || isValidClick(x, y); }
    static void target(const std::string& name, const std::shared_ptr<display::DisplayObject>& object) {
        if (setTarget) setTarget(name, object);
    }
    static void hook(const std::string& name) {
        if (step) step(name);
    }
    static void reset() {
        running = nullptr;
        isValidClick = nullptr;
        setTarget = nullptr;
        step = nullptr;
        show = nullptr;
        stop = nullptr;
    }
};

// A usage event for the host page's analytics; nothing without a host page.
inline void trackUsage(const std::string& category, const std::string& action) {
    if (bridge::Bridge::available()) bridge::Bridge::call("trackEvent", "gameClient", category, action);
}

struct EditorHooks {
    // Opens the behaviour window for the class (and the object, which may be
    // none); the result dispatches "close" when it closes.
    static inline std::function<std::shared_ptr<display::EventDispatcher>(
        const std::shared_ptr<display::DisplayObjectContainer>&, const std::shared_ptr<core::EntityClass>&,
        const std::shared_ptr<core::Entity>&)>
        openBehaviorWindow;
    // Closes an open behaviour window.
    static inline std::function<void()> closeBehaviorWindow;

    static void reset() {
        openBehaviorWindow = nullptr;
        closeBehaviorWindow = nullptr;
    }
};

}  // namespace ui
