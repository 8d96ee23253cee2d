/*
 * Gives the program-wide state its starting values and, in resetStatics, puts the same values
 * back. The values are written out twice, so a changed default must be changed in both places.
 * Mode starts at 0, neither build nor play, so get_editing is false until a mode is set. Hooks
 * start empty; the mouse getters check theirs before calling it.
 */
#include "appstate/BuilderState.h"

#include "display/InteractiveObject.h"

namespace {
// The platform the program was built for, as the start banner and the
// new-game request name it ("html5" and "web" would mark a web build).
#if defined(__APPLE__)
const char* const PLATFORM_NAME = "mac";
#elif defined(_WIN32)
const char* const PLATFORM_NAME = "windows";
#else
// Any system that is neither Apple nor Windows ends up here.
const char* const PLATFORM_NAME = "linux";
#endif
}  // namespace

double BuilderState::FPS = 30.0;
int32_t BuilderState::RENDER_FPS = 60;
int32_t BuilderState::VANTREL_VERSION = 2;
int32_t BuilderState::CLIENT_VERSION = 2;
std::string BuilderState::CLIENT_PLATFORM = PLATFORM_NAME;
int32_t BuilderState::GRID_SIZE = 32;
int32_t BuilderState::WIDTH = 960;
int32_t BuilderState::HEIGHT = 640;
bool BuilderState::live = false;
int32_t BuilderState::mode = 0;
bool BuilderState::embedded = false;
bool BuilderState::playOnly = false;
bool BuilderState::bundled = true;
int32_t BuilderState::gameId = 0;
std::shared_ptr<Grid> BuilderState::grid;
double BuilderState::screenDensity = 1.0;
bool BuilderState::isChrome = false;
bool BuilderState::loaded = false;
std::function<void(const std::string&)> BuilderState::pasteCallback;
bool BuilderState::startupComplete = false;
ScaleMode BuilderState::scaleMode = ScaleMode::None_;
std::function<double()> BuilderState::stageMouseX;
std::function<double()> BuilderState::stageMouseY;
std::function<void(const std::string&)> BuilderState::showConnectionAlert;
std::function<void(const std::string&, const std::string&)> BuilderState::trackEvent;
std::function<void(const std::string&)> BuilderState::logEvent;
// Weak, so this reference doesn't keep the dispatcher alive; users must lock it and cope with
// null.
std::weak_ptr<display::EventDispatcher> BuilderState::modeEvents;
int32_t BuilderState::drawGridSize = -1;
std::function<void(const std::string&)> BuilderState::previewSound;
std::function<std::shared_ptr<display::InteractiveObject>()> BuilderState::gameFocus;
std::function<void()> BuilderState::toggleModeLive;
std::weak_ptr<display::EventDispatcher> BuilderState::keyEvents;

bool BuilderState::get_editing() { return mode == BUILD_MODE; }

namespace {
// An unset source gives 0 rather than the exception an empty std::function throws. At density 2 a
// position of 300 becomes 150; at 1 or below it is unchanged, which also rules out dividing by
// zero.
double logical(const std::function<double()>& source) {
    double v = source ? source() : 0.0;
    return BuilderState::screenDensity > 1 ? v / BuilderState::screenDensity : v;
}
}  // namespace

double BuilderState::get_mousePosX() { return logical(stageMouseX); }
double BuilderState::get_mousePosY() { return logical(stageMouseY); }

// Each field is reset by name, so a new one needs a line here too, or its value carries over into
// the next test.
void BuilderState::resetStatics() {
    FPS = 30.0;
    RENDER_FPS = 60;
    VANTREL_VERSION = 2;
    CLIENT_VERSION = 2;
    CLIENT_PLATFORM = PLATFORM_NAME;
    GRID_SIZE = 32;
    WIDTH = 960;
    HEIGHT = 640;
    live = false;
    mode = 0;
    embedded = false;
    playOnly = false;
    bundled = true;
    gameId = 0;
    // Drops only this reference; a grid that is still held elsewhere lives on.
    grid.reset();
    screenDensity = 1.0;
    isChrome = false;
    loaded = false;
    pasteCallback = nullptr;
    startupComplete = false;
    scaleMode = ScaleMode::None_;
    stageMouseX = nullptr;
    stageMouseY = nullptr;
    showConnectionAlert = nullptr;
    trackEvent = nullptr;
    logEvent = nullptr;
    modeEvents.reset();
    drawGridSize = -1;
    previewSound = nullptr;
    gameFocus = nullptr;
    toggleModeLive = nullptr;
    keyEvents.reset();
}
