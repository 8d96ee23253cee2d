#include "app/ApplicationMain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "app/AppInfo.h"
#include "app/CommandLine.h"
#include "app/Builder.h"
#include "app/DocumentClass.h"
#include "app/ManifestResources.h"
#include "app/Preloader.h"
#include "display/Event.h"
#include "display/FullScreenEvent.h"
#include "display/MovieClip.h"
#include "display/SDLLibrary.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "game/Level.h"
#include "logic/components/Kinds.h"
#include "logic/hud/Kinds.h"
#include "logic/logic/Kinds.h"
#include "logic/properties/PropertyKinds.h"
#include "logic/triggers/Kinds.h"
#include "render/TileRenderSurface.h"
#include "messages/MessageClasses.h"
#include "sim/NapeSim.h"
#include "logic/triggers/ControllerHandler.h"
#include "util/Log.h"
#include "util/LogControl.h"
#include "util/Sanitizers.h"
#include "render/Profiler.h"
#include "display/Clock.h"
#include "expr/Builtins.h"
#include "logic/logic/Storage.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/nodeproperties/Panels.h"

namespace {

std::optional<bool> flag(const std::string& text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

std::optional<int32_t> number(const std::string& text) {
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

}  // namespace

void ApplicationMain::WindowRecord::apply(const std::map<std::string, std::string>& config) {
    auto setFlag = [](bool& field, const std::string& v) {
        if (auto f = flag(v)) field = *f;
    };
    auto setInt = [](int32_t& field, const std::string& v) {
        if (auto n = number(v)) field = *n;
    };
    for (const auto& [name, value] : config) {
        if (name == "allowHighDPI") setFlag(allowHighDPI, value);
        else if (name == "alwaysOnTop") setFlag(alwaysOnTop, value);
        else if (name == "borderless") setFlag(borderless, value);
        else if (name == "frameRate") setInt(frameRate, value);
        else if (name == "fullscreen") setFlag(fullscreen, value);
        else if (name == "height") setInt(height, value);
        else if (name == "hidden") setFlag(hidden, value);
        else if (name == "maximized") setFlag(maximized, value);
        else if (name == "minimized") setFlag(minimized, value);
        else if (name == "resizable") setFlag(resizable, value);
        else if (name == "title") title = value;
        else if (name == "width") setInt(width, value);
        else if (name == "x") x = number(value);
        else if (name == "y") y = number(value);
        else if (name == "antialiasing") setInt(context.antialiasing, value);
        else if (name == "background") {
            if (auto n = number(value)) context.background = uint32_t(*n) & 0xFFFFFF;
        } else if (name == "colorDepth") setInt(context.colorDepth, value);
        else if (name == "depth") setFlag(context.depth, value);
        else if (name == "hardware") setFlag(context.hardware, value);
        else if (name == "stencil") setFlag(context.stencil, value);
        else if (name == "type") context.type = value;
        else if (name == "vsync") setFlag(context.vsync, value);
    }
}

platform::WindowSettings ApplicationMain::WindowRecord::settings() const {
    platform::WindowSettings s;
    s.title = title;
    s.width = width;
    s.height = height;
    s.x = x.value_or(-1);
    s.y = y.value_or(-1);
    s.frameRate = frameRate;
    s.allowHighDPI = allowHighDPI;
    s.alwaysOnTop = alwaysOnTop;
    s.borderless = borderless;
    s.fullscreen = fullscreen;
    s.hidden = hidden;
    s.maximized = maximized;
    s.minimized = minimized;
    s.resizable = resizable;
    s.vsync = context.vsync;
    s.antialiasing = context.antialiasing > 0;
    s.background = context.background;
    s.parameters = parameters;
    return s;
}

std::map<std::string, std::string> ApplicationMain::meta() {
    return {{"build", app::AppInfo::BUILD},     {"company", "pebblestorm.invalid"},
            {"file", "Pebblestorm"},            {"name", app::AppInfo::NAME},
            {"packageName", "invalid.pebblestorm.player"}, {"version", app::AppInfo::VERSION}};
}

std::shared_ptr<platform::Application> ApplicationMain::launch(const std::map<std::string, std::string>* config,
                                                               const std::vector<std::string>& args,
                                                               platform::Application::Mode mode) {
    server::MessageClasses::registerAll();
    logic::properties::PropertyKinds::registerAll();
    logic::triggers::Kinds::registerAll();
    logic::logic::Kinds::registerAll();
    logic::components::Kinds::registerAll(&Builder::toggleFullscreen);
    logic::hud::Kinds::registerAll();
    ui::nodeproperties::Panels::registerAll();
    ui::behavior::BehaviorWindow::install();
    // Levels loaded from now on draw through tiles and run their own physics world.
    render::TileRenderSurface::install();
    sim::NapeSim::install();
    ManifestResources::init(config);
    WindowRecord record;
    if (config) record.apply(*config);
    platform::WindowSettings settings = record.settings();
    std::string error;
    if (!settings.applyArguments(args, error)) {
        LOG("ERROR - window options: ", error);
        return nullptr;
    }
    auto app = platform::Application::create(settings, mode);
    if (!app) return nullptr;
    auto stage = app->get_stage();
    // The controller router numbers gamepads as they connect, so it listens
    // before the first frame reports the pads already plugged in.
    ui::ControllerHandler::get_instance();
    Preloader::create(stage);
    // The packaged library is read synchronously, so loading is already over.
    start(stage);
    return app;
}

bool ApplicationMain::start(const std::shared_ptr<display::Stage>& stage) {
    startFailed = false;
    try {
        std::shared_ptr<display::DisplayObjectContainer> container;
        if (stage->get_numChildren() > 0)
            container = std::dynamic_pointer_cast<display::DisplayObjectContainer>(stage->getChildAt(0));
        if (!container) {
            container = std::make_shared<display::MovieClip>();
            stage->addChild(container);
        }
        DocumentClass::create(container);
        display::Event resize(display::Event::RESIZE);
        stage->dispatchEvent(resize);
        if (stage->get_displayState() != display::StageDisplayState::NORMAL) {
            display::FullScreenEvent full(display::FullScreenEvent::FULL_SCREEN, false, false, true, true);
            stage->dispatchEvent(full);
        }
        return true;
    } catch (const std::exception& e) {
        startFailed = true;
        if (stage->uncaughtErrorHandler)
            stage->uncaughtErrorHandler(e);
        else
            LOG("ERROR - start-up failed: ", e.what());
    }
    // The game cannot be shown: the stage says so instead of a stuck loading bar.
    try {
        auto note = std::make_shared<display::TextField>();
        note->set_textColor(0xFFFFFF);
        note->set_width(std::max(stage->get_stageWidth() - 40, 100));
        note->set_wordWrap(true);
        note->set_text("The game could not start. The log says why.");
        note->set_x(20);
        note->set_y(20);
        stage->addChild(note);
    } catch (const std::exception&) {
        // Nothing more can be shown; the exit status still tells.
    }
    return false;
}

int ApplicationMain::play(const std::map<std::string, std::string>* config, const std::vector<std::string>& args,
                          const Options& options, std::shared_ptr<platform::Application>& app) {
    using Mode = platform::Application::Mode;
    app = launch(config, args, options.headless ? Mode::Headless : Mode::Windowed);
    if (!app) {
        // A missing window library has been reported already, by name.
        std::string missing;
        if (!options.headless && display::loadSDL(missing))
            std::fputs("pebblestorm: no display could be opened, so there is no window to play in "
                       "(--headless runs without one)\n",
                       stderr);
        return 1;
    }
    // Nobody sees a headless run: a failed start ends it at once.
    if (startFailed && options.headless) return 1;
    // A headless run of a given number of frames goes as fast as it can; every
    // other run keeps to the frame rate.
    bool paced = !(options.headless && options.frames >= 0);
    int code = app->run(options.frames, paced);
    // Whatever the game put in local storage survives a closed window or a signal
    // (the Storage nodes' lists go in first; then every store is written once).
    logic::logic::Storage::flushAtExit();
    if (!options.screenshot.empty() && !app->writeScreenshot(options.screenshot)) {
        LOG("ERROR - cannot write the screenshot ", options.screenshot);
        return code ? code : 1;
    }
    return startFailed && code == 0 ? 1 : code;
}

int ApplicationMain::main(int argc, char** argv) {
    auto parsed = app::CommandLine::parse(argc, argv);
    if (parsed.stop) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        return parsed.status;
    }
    const auto& o = parsed.options;
    // Without its package the program has nothing to play: say so before
    // anything starts, instead of a connection error inside a running window.
    if (auto missing = missingPackage(o.root.value_or(""))) {
        std::fputs(missing->c_str(), stderr);
        return 2;
    }
    startLog(o.verbose);
    platform::Application::stopOnSignals();
    LOG_BANNER("==== ", app::AppInfo::banner(), " ====");
    // One program-wide random source (formulas, the Random node), seeded once
    // per run so that games do not replay the same numbers every time.
    expr::Builtins::seedRandom(static_cast<uint32_t>(static_cast<uint64_t>(display::Clock::wallTimeMs())));
    Options options;
    options.headless = o.headless;
    options.frames = o.frames;
    options.screenshot = o.screenshot;
    // The editor's "Display performance metrics" switch, for a run without the editor.
    if (o.metrics) util::Profiler::enabled = true;
    std::map<std::string, std::string> config;
    if (o.root) config["rootPath"] = *o.root;
    std::shared_ptr<platform::Application> app;
    int code = play(config.empty() ? nullptr : &config, o.windowArgs, options, app);
    if (!fullTeardown()) endNow(code);
    app.reset();
    util::log::closeFile();
    return code;
}

int ApplicationMain::create(const std::map<std::string, std::string>* config, const std::vector<std::string>& args,
                            const Options& options) {
    std::shared_ptr<platform::Application> app;
    return play(config, args, options, app);
}


bool ApplicationMain::fullTeardown() {
    if (const char* env = std::getenv("PEBBLE_FULL_TEARDOWN"); env && *env) return std::string(env) != "0";
    // Sanitizer builds take the whole program apart at exit by default, so that
    // the leak check still sees what a run left behind.
    return util::SANITIZED_BUILD;
}

void ApplicationMain::endNow(int code) {
    // Everything a run keeps is on disk by now (local storage and the
    // screenshot are written when the frames end); the log file and the
    // standard streams are the last. Taking the world apart object by object
    // would only cost time: the system reclaims the memory, files, sockets and
    // the window of an ended process at once.
    util::log::closeFile();
    std::fflush(nullptr);
    std::_Exit(code);
}

std::optional<std::string> ApplicationMain::missingPackage(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = root.empty() ? fs::current_path(ec) : fs::path(root);
    if (fs::is_regular_file(folder / ManifestResources::MANIFEST, ec)) return std::nullopt;
    std::string shown = folder.string();
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return util::str("pebblestorm: no packaged game in ", shown, " (", ManifestResources::MANIFEST, " not found)\n");
}

void ApplicationMain::startLog(bool verbose) {
    util::log::FileOptions file;
    file.folder = util::log::stateFolder();
    file.verbose = verbose;
    std::string error;
    if (file.folder.empty())
        LOG("WARNING - no folder for the log file (neither XDG_STATE_HOME nor HOME is set): logging to the terminal");
    else if (!util::log::openFile(file, error))
        LOG("WARNING - ", error, ": logging to the terminal");
}
