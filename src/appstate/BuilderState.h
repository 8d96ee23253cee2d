#pragma once
// The process-wide flags the whole program reads (mode, play-only, packaged
// replies, logical stage size, scale mode...), and the hooks through which
// layers below the shell reach the few shell and game operations they need.
// Data only: the application controller (app/Builder.h) derives from this and
// owns the operations; it installs the hooks when it is created.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "appstate/ScaleMode.h"

class Grid;

namespace display {
class EventDispatcher;
class InteractiveObject;
}

struct BuilderState {
    static double FPS;
    static int32_t RENDER_FPS;
    static int32_t VANTREL_VERSION;
    static int32_t CLIENT_VERSION;
    static std::string CLIENT_PLATFORM;
    static int32_t GRID_SIZE;
    static int32_t WIDTH;
    static int32_t HEIGHT;
    static bool live;
    static constexpr int32_t BUILD_MODE = 1;
    static constexpr int32_t PLAY_MODE = 2;
    static int32_t mode;
    static bool embedded;
    static bool playOnly;
    static bool bundled;
    static int32_t gameId;
    static std::shared_ptr<Grid> grid;
    static double screenDensity;
    static bool isChrome;
    static bool loaded;
    static std::function<void(const std::string&)> pasteCallback;
    static bool startupComplete;
    static ScaleMode scaleMode;

    // mode == BUILD_MODE
    static bool get_editing();
    // The stage's mouse position in logical pixels (divided by the screen
    // density when it is above 1).
    static double get_mousePosX();
    static double get_mousePosY();

    // Where the stage's mouse position comes from; the controller points it at
    // its stage. Unset reads (0, 0).
    static std::function<double()> stageMouseX;
    static std::function<double()> stageMouseY;

    // The application controller as the source of "modeChanged" (set by the
    // shell when it creates it); editors below the shell listen on it.
    static std::weak_ptr<display::EventDispatcher> modeEvents;
    // The grid size in pixels the last sprite editor of this run drew with;
    // below 0 until one has (the editor then picks its own default).
    static int32_t drawGridSize;

    // --- hooks the shell installs at start-up; unset, each does nothing ---
    // Passes a usage event (category, action) to the host page's analytics.
    static std::function<void(const std::string& category, const std::string& action)> trackEvent;
    // Passes a named usage event of the signed-in user to the host page.
    static std::function<void(const std::string& name)> logEvent;

    // Shows the interface's "Connection Error." alert with the message (the
    // image loader's art that keeps failing).
    static std::function<void(const std::string& message)> showConnectionAlert;
    // Plays a sound of the loaded game's sound library as a preview (the
    // notification window's alert).
    static std::function<void(const std::string& sound)> previewSound;
    // What takes the keyboard focus when a pop-up closes: the world.
    static std::function<std::shared_ptr<display::InteractiveObject>()> gameFocus;
    // Switches between play and edit with the editor windows kept open (the
    // behaviour window's live play).
    static std::function<void()> toggleModeLive;
    // The key router, source of "modeChange" (Escape); none before it exists.
    static std::weak_ptr<display::EventDispatcher> keyEvents;

    // Puts every field and hook back to its value at process start (between tests).
    static void resetStatics();
};
