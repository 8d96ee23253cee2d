/*
 * Holds the starting values of the program-wide flags and the routine that puts them back. The
 * pointer position is read through two replaceable functions, stageMouseX and stageMouseY, and
 * divided down to logical units when the screen density is above 1, so that callers work in the
 * same units as WIDTH and HEIGHT. The starting values stand twice, once in the definitions and
 * once in resetStatics, and a change to one has to be made in the other as well.
 */
#include "app/Builder.h"

namespace {
// The platform the program was built for, as the start banner and the
// new-game request name it ("html5" and "web" would mark a web build).
#if defined(__APPLE__)
const char* const PLATFORM_NAME = "mac";
#elif defined(_WIN32)
const char* const PLATFORM_NAME = "windows";
#else
const char* const PLATFORM_NAME = "linux";
#endif
}  // namespace

double Builder::FPS = 30.0;
int32_t Builder::RENDER_FPS = 60;
int32_t Builder::VANTREL_VERSION = 2;
int32_t Builder::CLIENT_VERSION = 2;
std::string Builder::CLIENT_PLATFORM = PLATFORM_NAME;
int32_t Builder::GRID_SIZE = 32;
int32_t Builder::WIDTH = 960;
int32_t Builder::HEIGHT = 640;
bool Builder::live = false;
int32_t Builder::mode = 0;
bool Builder::embedded = false;
bool Builder::playOnly = false;
bool Builder::bundled = true;
int32_t Builder::gameId = 0;
std::shared_ptr<Grid> Builder::grid;
double Builder::screenDensity = 1.0;
bool Builder::isChrome = false;
bool Builder::loaded = false;
std::weak_ptr<Builder> Builder::instance;
std::function<void(const std::string&)> Builder::pasteCallback;
bool Builder::startupComplete = false;
ScaleMode Builder::scaleMode = ScaleMode::None_;
std::optional<ScaleMode> Builder::_windowedScaleMode;
std::function<double()> Builder::stageMouseX;
std::function<double()> Builder::stageMouseY;

bool Builder::get_editing() { return mode == BUILD_MODE; }

namespace {
// Without a source the position is 0. At a density of 2 a stage position of 300 comes back as 150;
// a density of 1 or less leaves it unchanged.
double logical(const std::function<double()>& source) {
    double v = source ? source() : 0.0;
    return Builder::screenDensity > 1 ? v / Builder::screenDensity : v;
}
}  // namespace

double Builder::get_mousePosX() { return logical(stageMouseX); }
double Builder::get_mousePosY() { return logical(stageMouseY); }

void Builder::resetStatics() {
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
    grid.reset();
    screenDensity = 1.0;
    isChrome = false;
    loaded = false;
    instance.reset();
    pasteCallback = nullptr;
    startupComplete = false;
    scaleMode = ScaleMode::None_;
    _windowedScaleMode.reset();
    stageMouseX = nullptr;
    stageMouseY = nullptr;
}
