#pragma once
// The application controller. This header holds the process-wide flags that the
// whole program reads (mode, play-only, packaged replies, logical stage size,
// scale mode...). The controller's own behaviour (start-up, modes, sizing) is
// added to this class by the shell.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ScaleMode.h"

class Grid;

class Builder {
public:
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
    static std::weak_ptr<Builder> instance;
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

    // Puts every static back to its value at process start (between tests).
    static void resetStatics();

    virtual ~Builder() = default;
};
