// The controller's operations (its flags are BuilderState's, in the
// program-wide fields). They reach the world, its levels and the window.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/Builder.h"
#include "app/BuildConfig.h"
#include "appstate/Config.h"
#include "app/Main.h"
#include "app/UI.h"
#include "app/Metrics.h"
#include "app/VantrelBuildVersion.h"
#include "bridge/Bridge.h"
#include "core/Perms.h"
#include "display/Bitmap.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/Matrix.h"
#include "display/MouseEvent.h"
#include "display/Multitouch.h"
#include "display/PlatformServices.h"
#include "display/Stage.h"
#include "events/ModeChangedEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/logic/CloudStorage.h"
#include "model/User.h"
#include "platform/Application.h"
#include "render/IRenderSurface.h"
#include "server/CloudVarsClient.h"
#include "server/MultiplayerController.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "ui/BehaviorWindow.h"
#include "appstate/Grid.h"
#include "widgets/BitmapLabel.h"
#include "ui/editor/SettingsWindow.h"
#include "ui/editor/Toolbar.h"
#include "ui/Growl.h"
#include "logic/triggers/KeyHandler.h"
#include "ui/ToolTip.h"
#include "ui/ConnectionAlert.h"
#include "assets/SoundLibrary.h"
#include "assets/SoundType.h"
#include "ui/hud/HUDWindow.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "render/Profiler.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

namespace {

// The window's resizable flag, when there is a window (tests may run without one).
void setWindowResizable(bool resizable) {
    if (auto* app = platform::Application::current()) app->get_window().set_resizable(resizable);
}

double windowScale() {
    auto* app = platform::Application::current();
    return app ? app->get_window().get_scale() : 1.0;
}

std::string windowDims() {
    auto* app = platform::Application::current();
    if (!app) return "null,null";
    const auto& stage = app->get_stage();
    return util::str(stage->get_stageWidth(), ",", stage->get_stageHeight());
}

// A view side of twelve cells for a game record that gave none, worked out
// wide: the record's cell size is bounded where it is read, but this product
// must not wrap whatever the cell size holds.
int32_t twelveCells() {
    // With cells of 32 this gives 12 * 32 = 384. A cell size of zero or less would give a side
    // below 1, which the clamp lifts to 1.
    int64_t side = int64_t{12} * Grid::get_size();
    return static_cast<int32_t>(std::clamp<int64_t>(side, 1, std::numeric_limits<int32_t>::max()));
}

// "0x..." and plain decimal both count; anything else is 0.
int32_t intParam(const std::optional<std::string>& text) {
    // strtod reads the longest number at the start of the text, so "0x1F" gives 31 and "12abc"
    // gives 12. Only when nothing could be read does `end` stay at the beginning, and the result
    // is 0.
    if (!text || text->empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(text->c_str(), &end);
    if (end == text->c_str()) return 0;
    return util::toInt32(v);
}

// The level's renderer fits its drawing area to the new logical size, once
// the renderer offers that.
template <class Surface>
void resizeSurface(Surface& surface) {
    // The test is settled at compile time for the surface's type: a type without resize() makes
    // this an empty call instead of a build error.
    if constexpr (requires { surface.resize(); }) surface.resize();
}

// Cloud-variable writes end for the rest of the run, once the cloud-storage
// node kind is part of the program.
void disconnectCloudWrites() { logic::logic::CloudStorage::disconnect(); }

const char* const GEAR_ICON = "/assets/icons/toolbar/buddha_white_24/gear.png";
const char* const HOME_ICON = "/assets/icons/toolbar/buddha_white_24/home.png";

}  // namespace

std::weak_ptr<Builder> Builder::instance;
std::optional<ScaleMode> Builder::_windowedScaleMode;

// The base puts back the shared flags, then the statics defined here and those of the front
// screens follow. A static added to this class needs its own line here, or its value leaks from
// one test into the next.
void Builder::resetStatics() {
    BuilderState::resetStatics();
    instance.reset();
    _windowedScaleMode.reset();
    resetFrontStatics();
}

// --- construction and start-up ---

std::shared_ptr<Builder> Builder::create() {
    // The operations below the shell that lower layers ask for.
    showConnectionAlert = [](const std::string& message) { ui::ConnectionAlert::show(message); };
    trackEvent = [](const std::string& category, const std::string& action) { util::Metrics::trackEvent(category, action); };
    previewSound = [](const std::string& sound) {
        // A world without a sound library makes the preview do nothing.
        if (auto world = game::World::get_instance(); world->soundLib) world->soundLib->preview(sound, assets::SoundType::S3);
    };
    gameFocus = []() -> std::shared_ptr<display::InteractiveObject> { return game::World::get_instance(); };
    installFrontScreens();
    installBrowseHooks();
    auto builder = std::make_shared<Builder>();
    std::weak_ptr<Builder> weakBuilder = builder;
    // The hook is a program-wide static, so it holds the controller weakly. A shared pointer in it
    // would keep the controller alive for as long as the hook stays set; this way a call after the
    // controller's end does nothing.
    BuilderState::toggleModeLive = [weakBuilder] {
        if (auto b = weakBuilder.lock()) b->toggleModeLive();
    };
    builder->addChild(builder->background);
    mode = PLAY_MODE;
    builder->addEventListener(display::Event::ADDED_TO_STAGE, builder, &Builder::displayInit);
    instance = builder;
    modeEvents = builder;
    display::Multitouch::set_inputMode(display::MultitouchInputMode::TOUCH_POINT);
    return builder;
}

// Both button sprites and the background exist from here on, so resizeHandler and toggleMode can
// use them without null checks, even before addGlobalButtons has given the buttons their icons.
Builder::Builder() {
    homeButton = std::make_shared<display::Sprite>();
    editButton = std::make_shared<display::Sprite>();
    LOG("\n\n");
    LOG("===================");
    LOG("Vantrel app startup");
    LOG("===================");
    LOG("CLIENT_PLATFORM:", CLIENT_PLATFORM);
    background = std::make_shared<display::Sprite>();
    widgets::Style::setStyle("nord-dark");
}

Builder::~Builder() = default;

void Builder::displayInit(display::Event&) {
    auto stage = get_stage();
    // The work is done once, however often the event comes. Without a stage the method returns
    // before the flag is set, so a later event can still do it.
    if (!stage || _displayInitDone) return;
    _displayInitDone = true;
    const std::string& state = stage->get_displayState();
    LOG("display state:", state);
    if (state == display::StageDisplayState::FULL_SCREEN_INTERACTIVE) {
        LOG("resizable on start");
        setWindowResizable(true);
    } else {
        LOG("NOT resizable on start");
        setWindowResizable(false);
    }
    LOG("added to stage, winscale:", windowScale());
    stage->set_frameRate(60);
    double dpi = display::PlatformServices::current().screenDPI();
    // Only two densities come out of this: 96 dpi gives 1, while 200 dpi and above give 2. At 2
    // the whole controller sprite is doubled, and the logical stage size has to be halved to
    // match, which resizeHandler does.
    screenDensity = dpi < 200 ? 1.0 : 2.0;
    if (screenDensity > 1) {
        set_scaleX(2);
        set_scaleY(2);
    }
    LOG("dpi:", dpi, " screenDensity:", screenDensity, " scale:", get_scaleX());
    std::weak_ptr<display::Stage> weakStage = stage;
    // These functions are program-wide and may outlive the stage, so they hold it weakly and
    // report 0 once it is gone.
    stageMouseX = [weakStage] { auto s = weakStage.lock(); return s ? s->stageMouseX() : 0.0; };
    stageMouseY = [weakStage] { auto s = weakStage.lock(); return s ? s->stageMouseY() : 0.0; };
    // Called by hand because the listener added next hears only later changes. It fills WIDTH and
    // HEIGHT before the configuration loads; the world does not exist yet, so its scaling is
    // skipped this time.
    resizeHandler();
    stage->addEventListener(display::Event::RESIZE, selfBuilder(), &Builder::resizeEvent);
    removeEventListener(display::Event::ADDED_TO_STAGE, selfBuilder(), &Builder::displayInit);
    loadConfig();
}

// Start-up pauses here until the configuration reports COMPLETE, and init carries on from there.
// The listener goes on before load(), so a load that finishes inside the call is heard too.
void Builder::loadConfig() {
    LOG("load config...");
    config = std::make_shared<util::Config>();
    config->addEventListener(display::Event::COMPLETE, selfBuilder(), &Builder::init, false, 0, true);
    config->load();
}

void Builder::applyStartParams() {
    auto param = [this](const char* name) -> std::optional<std::string> {
        auto it = params.find(name);
        return it == params.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    if (auto m = param("mode")) {
        // Both words choose BUILD_MODE, the mode before the flip that ends toggleMenu(false), so
        // the game comes up playing. Any other word leaves the mode as it was.
        if (*m == "play" || *m == "embed") {
            mode = BUILD_MODE;
            if (*m == "embed") embedded = true;
        }
    }
    if (auto chrome = param("chrome")) isChrome = intParam(chrome) != 0;
    if (auto sm = param("scale_mode")) scaleMode = scaleModeFromName(*sm).value_or(ScaleMode::None_);
}

// Second half of start-up, run once the configuration has loaded. It sets up the user, world and
// grid, then settles the game id and scale mode, with the build's constants first and the
// configuration's game id over them. An id of 1 or more starts a load that goes on in
// onGameLoaded; a lower one ends with a message on the stage.
void Builder::init(display::Event&) {
    util::Metrics::trackEvent("loading", "init");
    playOnly = true;
    auto self = selfBuilder();
    loader = util::AssetLoader::create();
    loader->enqueue(std::string(GEAR_ICON), std::string("gear"));
    loader->enqueue(std::string(HOME_ICON), std::string("home"));
    loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, self, &Builder::addGlobalButtons);
    if (auto stage = get_stage()) stage->set_stageFocusRect(false);
    params.clear();
    if (auto skin = params.find("skin"); skin != params.end() && skin->second == "dracula")
        widgets::Style::setStyle("dracula");
    if (auto m = util::Config::getKey(util::Config::MODE)) {
        params["mode"] = *m;
        LOG("mode override in config file.");
    }
    applyStartParams();
    auto modeParam = params.count("mode") ? params["mode"] : std::string("null");
    LOG("mode param:", modeParam, " mode setting:", mode, " chrome:", isChrome);

    user = std::make_shared<model::User>();
    auto param = [this](const char* name) -> std::optional<std::string> {
        auto it = params.find(name);
        return it == params.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    user->authToken = param("auth_token");
    model::User::last_client_version = intParam(param("last_client_version"));
    model::User::id = intParam(param("uid"));
    model::User::username = param("uname").value_or("");

    world = game::World::get_instance();
    ui::Toolbar::buildVersion = VantrelBuildVersion::version;
    grid = Grid::create(GRID_SIZE, world);
    {
        std::weak_ptr<Builder> weak = self;
        // The grid and the settings window reach the controller through static callbacks. They
        // hold it weakly, so they neither keep it alive nor call into it after its end.
        Grid::drawBackground = [weak] {
            if (auto b = weak.lock()) b->drawBg();
        };
        ui::SettingsWindow::resizeHandler = [weak] {
            if (auto b = weak.lock()) b->resizeHandler();
        };
    }
    world->user = user;

    gameId = buildconfig::BuildConfig::gameId;
    LOG("game id in build config:", gameId);
    // This runs after applyStartParams, so a known name in the build constant wins over what was
    // set there. An unknown name leaves the scale mode alone.
    if (auto sm = scaleModeFromName(buildconfig::BuildConfig::scaleMode)) scaleMode = *sm;
    LOG("scale mode in build config:", scaleModeText(scaleMode));
    std::optional<std::string> badGameId;
    if (auto id = util::Config::getKey(util::Config::GAME_ID)) {
        // A value that gives no game number becomes 0 instead of falling back to the build's id,
        // so a mistyped setting ends in a message and does not quietly start another game. Its
        // text is kept for that message.
        gameId = util::Config::gameIdOf(*id).value_or(0);
        LOG("game id override in config");
        if (gameId < 1) badGameId = *id;
    }
    LOG("game id:", gameId, " user id:", model::User::id);
    // Unset (every cloud request then fails at once) unless the configuration names an https endpoint.
    server::CloudVarsClient::CLOUD_VARS_URL = util::Config::cloudVarsURL().value_or("");

    if (gameId < 1) {
        // While playOnly is set, toggleMenu takes the game's parts off the stage and returns
        // before it would show the home menu.
        toggleMenu(true);
        // Without the home menu the stage would stay blank: say why.
        showProblem(badGameId ? "The game id \"" + *badGameId + "\" in the configuration is not a game number."
                              : std::string("No game to play: the configuration names none."));
    } else {
        if (CLIENT_PLATFORM != "html5" && CLIENT_PLATFORM != "web") {
            playOnly = true;
            bundled = true;
            // BUILD_MODE is right even for a program that only plays: showing the game ends in
            // toggleModeFull, which flips the mode, so BUILD_MODE here brings the game up playing.
            // PLAY_MODE here would open the editor.
            mode = BUILD_MODE;
        }
        if (auto view = world->loadingView()) addChild(view);
        listenForGame();
        game::World::loadById(gameId);
    }
    // The icons load last because addGlobalButtons, which runs when they are in, reads playOnly to
    // choose between real buttons and a mere right-click listener. That flag has to be settled
    // first.
    loader->load();
}

void Builder::showProblem(const std::string& text) {
    LOG("ERROR - ", text);
    // An earlier message still on the controller is taken off first, otherwise two texts would lie
    // over each other at the same position.
    if (problemLabel && contains(problemLabel.get())) removeChild(problemLabel);
    problemLabel = widgets::Label::create(selfBuilder(), 20, 20, text, -1, true);
}

// onGameLoaded takes this listener off again, so it has to be added anew for each load, and before
// loadById, so that a load finishing inside that call is not missed.
void Builder::listenForGame() {
    world->addEventListener(display::Event::COMPLETE, selfBuilder(), &Builder::onGameLoaded);
}

void Builder::addGlobalButtons(display::Event&) {
    // Web builds and play-only programs get no icons and no click handlers. The two button sprites
    // stay empty but are still placed and switched by the other methods.
    if (CLIENT_PLATFORM == "html5" || CLIENT_PLATFORM == "web" || playOnly) {
        if (auto stage = get_stage())
            stage->addEventListener(display::MouseEvent::RIGHT_CLICK, selfBuilder(), &Builder::onRightClick);
        return;
    }
    auto self = selfBuilder();
    editButton->addChild(std::make_shared<display::Bitmap>(loader->getBitmapData("gear")));
    editButton->set_buttonMode(true);
    editButton->addEventListener(display::MouseEvent::CLICK, self, &Builder::toggleModeFullEvent);
    homeButton->addChild(std::make_shared<display::Bitmap>(loader->getBitmapData("home")));
    homeButton->set_buttonMode(true);
    homeButton->addEventListener(display::MouseEvent::CLICK, self, &Builder::goHome);
    // The icons have just given the buttons their height, and the layout measures up from the
    // bottom edge by that height, so it has to run again.
    resizeHandler();
}

void Builder::onRightClick(display::Event&) { LOG("Ignore right click."); }

void Builder::resizeFlash(int32_t) {
    // Does nothing without a host page, in an embedded game or during live play. The number passed
    // in is ignored.
    if (bridge::Bridge::available() && !embedded && !live) game::World::get_instance()->showReturnWindow();
}

// --- display sizing ---

void Builder::resizeHandler(display::Event*) {
    // Refreshes WIDTH and HEIGHT first and lays out everything else from them: the world, the
    // background, the toolbar and grid, the front screens, the buttons and the tutorial. Code that
    // changes the scale mode or the view size needs a call to this method before the change shows.
    LOG("========= RESIZE =========");
    auto stage = get_stage();
    if (stage) stage->set_align("TL");
    LOG("window dims:  ", windowDims());
    LOG("window scale: ", windowScale());
    if (stage) {
        LOG("stage dims:   ", stage->get_stageWidth(), ",", stage->get_stageHeight());
        LOG("stage scale:  ", stage->get_contentsScaleFactor());
        LOG("fullscreen OK:", stage->get_allowsFullScreen());
        WIDTH = stage->get_stageWidth();
        HEIGHT = stage->get_stageHeight();
    }
    LOG("resizeHandler:", WIDTH, ",", HEIGHT);
    if (screenDensity > 1) {
        // The layout below counts in logical units because the controller sprite itself is scaled
        // up. At a density of 2 a stage of 1536 by 640 becomes 768 by 320.
        WIDTH = util::toInt32(WIDTH / screenDensity);
        HEIGHT = util::toInt32(HEIGHT / screenDensity);
        LOG("scale screen dimensions for pixel density:", WIDTH, "/", HEIGHT);
    }
    // Without a game there is no view width yet, and scaleWorld divides by it, so the world's part
    // is skipped until one is set. The rest of the layout still runs.
    if (world && world->get_viewWidth() > 0) {
        LOG("width: ", WIDTH, "-", world->get_viewWidth());
        LOG("height:", HEIGHT, "-", world->get_viewHeight());
        scaleWorld();
        world->align();
        if (auto level = world->get_level(); level && level->renderSurface) resizeSurface(*level->renderSurface);
        LOG("world [resize] w.x=", world->get_x(), " w.y=", world->get_y(), " s.w=", WIDTH, " s.h=", HEIGHT,
            " vh=", world->get_viewHeight(), "vw=", world->get_viewWidth());
    } else {
        LOG("skip screen setup! world:", world ? world->toString() : std::string("null"),
            " viewWidth:", world ? util::str(world->get_viewWidth()) : std::string("null"));
    }
    // The background tile is offset by the world's position, so it is drawn after scaleWorld and
    // align have put the world in place.
    drawBg();
    if (Grid::toolbar) {
        Grid::toolbar->updateLayout();
        if (grid) grid->buildGrid();
    }
    layoutFrontScreens();
    int32_t x = util::toInt32(10 * screenDensity);
    editButton->set_x(x);
    // With a HEIGHT of 640, a button 24 high and a density of 1, y is 640 - 24 - 10 = 606.
    editButton->set_y(HEIGHT - editButton->get_height() - 10 * screenDensity);
    homeButton->set_x(x);
    // Both buttons share one spot. That works because toggleMode shows one of them and hides the
    // other.
    homeButton->set_y(editButton->get_y());
    // All three conditions have to hold, so a resize can hide the notice as well as show it: a
    // width of 685 is too narrow, and in play mode it stays hidden at any size.
    if (world && world->growl)
        world->growl->set_visible(WIDTH >= 686 && !core::Perms::get_canSave() && mode == BUILD_MODE);
    layoutTutorial();
    LOG("^^^^^^^^^^^^^^^^^^^^^^^^^^");
}

// Compares the stage with the view on each axis and picks a scale from the two ratios. A stage of
// 960 by 640 and a view of 384 by 384 give 2.5 and about 1.67. Letterbox takes 1.67, and the whole
// view fits. Zoom takes 2.5, which fills the width but makes the view 960 high, more than the
// stage shows. Stretch uses both ratios and gives up the proportions. The caller makes sure that
// there is a world with a view width above 0.
void Builder::scaleWorld() {
    LOG("************* SCALE SETUP *************");
    LOG("scale mode:", scaleModeText(scaleMode));
    LOG("stage (logical) W:", WIDTH, " stage H:", HEIGHT);
    double vw = world->get_viewWidth(), vh = world->get_viewHeight();
    LOG("vw:", vw, " vh:", vh, " ww:", world->get_width(), " wh:", world->get_height());
    double xPercent = WIDTH / vw;
    double yPercent = HEIGHT / vh;
    LOG("xPercent:", xPercent);
    LOG("yPercent:", yPercent);
    auto uniform = [&](const char* name, double scale) {
        LOG(name);
        world->set_scaleX(scale);
        world->set_scaleY(scale);
        LOG("scale:", scale);
        LOG("scaled world dims - ww:", world->get_width(), " wh:", world->get_height());
    };
    switch (scaleMode) {
        case ScaleMode::None_:
            LOG("- Scale Mode: None -");
            world->set_scaleX(1);
            world->set_scaleY(1);
            break;
        case ScaleMode::Zoom: uniform("- Scale Mode: Zoom -", std::max(xPercent, yPercent)); break;
        case ScaleMode::Letterbox: uniform("- Scale Mode: Letterbox -", std::min(xPercent, yPercent)); break;
        case ScaleMode::Stretch:
            LOG("- Scale Mode: Stretch -");
            world->set_scaleX(xPercent);
            world->set_scaleY(yPercent);
            LOG("scaleX:", xPercent, " scaleY:", yPercent);
            LOG("scaled world dims - ww:", world->get_width(), " wh:", world->get_height());
            break;
        // Gets the same scale as Letterbox in this method.
        case ScaleMode::ExpandView: uniform("- Scale Mode: ExpandView -", std::min(xPercent, yPercent)); break;
    }
}

void Builder::drawBg() {
    LOG("Draw BG");
    if (!background || !world) {
        LOG("Can't draw BG: null refs");
        return;
    }
    auto& g = background->get_graphics();
    g.clear();
    // The theme's tile, lined up with the world's grid cells and reaching
    // 100 pixels past the top and bottom edges.
    display::Matrix m;
    // The controller sprite is enlarged by the density, so the tile is shrunk by the same factor
    // and keeps its own size on the screen. This comes before the translation, because scaling
    // afterwards would shrink the offset too and the tile would no longer meet the grid cells.
    if (screenDensity != 1) m.scale(1 / screenDensity, 1 / screenDensity);
    m.translate(world->get_x() + Grid::get_size() / 2.0, world->get_y() + Grid::get_size() / 2.0);
    if (auto tile = widgets::Style::get_background()) {
        g.beginBitmapFill(tile, m, true, false);
        g.drawRect(0, -100, WIDTH, HEIGHT + 200);
        g.endFill();
    }
    LOG("Draw BG complete");
}

// --- modes and full screen ---

void Builder::toggleModeFull(display::Event*) {
    LOG(">>> toggle mode full - mode:", mode);
    // An open behaviour window keeps the mode.
    if (ui::BehaviorWindow::instance) return;
    // Cleared before the switch, since toggleMode reads it to decide whether the grid is hidden,
    // the layout runs again and the return window appears.
    live = false;
    toggleMode();
}

// The same switch with `live` set: on the way into play the grid stays visible and the layout is
// not run again. The flag stays set until toggleModeFull clears it, and toggleFullscreen refuses
// to act meanwhile.
void Builder::toggleModeLive() {
    LOG(">>> toggle mode live - mode:", mode);
    live = true;
    toggleMode();
}

// Flips between the two modes. The mode being entered is worked out up front, because the
// visibility changes come before `mode` itself changes, either in showEditor or in the play branch
// below.
void Builder::toggleMode() {
    bool toPlay = mode == BUILD_MODE;
    background->set_visible(!toPlay);
    if (auto& bar = Grid::toolbar) {
        bar->set_visible(!toPlay);
        // One hint is tested on behalf of all three, so they have to be created together.
        if (bar->bgLayerHint)
            for (auto& hint : {bar->uiLayerHint, bar->bgLayerHint, bar->fgLayerHint}) hint->set_visible(!toPlay);
    }
    editButton->set_visible(toPlay);
    homeButton->set_visible(!toPlay);
    logic::LiveMode::reset();
    auto stage = get_stage();
    if (mode == PLAY_MODE) {
        if (stage) stage->set_quality(display::StageQuality::LOW);
        LOG("enable editor");
        if (util::Profiler::enabled) util::Profiler::get_instance()->hide();
        showEditor();
    } else if (mode == BUILD_MODE) {
        if (stage) stage->set_quality(display::StageQuality::LOW);
        if (world && world->growl) world->growl->set_visible(false);
        LOG(" =============================== PLAY MODE =================================");
        if (util::Profiler::enabled) util::Profiler::get_instance()->show();
        closeReleaseNotes();
        auto level = world ? world->get_level() : nullptr;
        // Set before resizeHandler runs, because that method shows the growl again when it still
        // finds BUILD_MODE, undoing the line above that hid it.
        mode = PLAY_MODE;
        if (grid) {
            grid->set_enabled(false);
            if (!live) grid->set_visible(false);
        }
        if (level && level->uiLayer) level->uiLayer->set_alpha(1);
        if (!live) resizeHandler();
        if (level) level->reset(!live);
        // On the first switch after start the flag is still false and the nodes are left alone;
        // from the second switch on they are reset. Both directions set the flag, so it does not
        // matter which one came first. The reset comes before play(), so the world starts from
        // reset nodes.
        if (startupComplete) logic::Node::resetAll(false);
        if (world) world->play();
        if (bridge::Bridge::available() && !embedded && !live && world) world->showReturnWindow();
        startupComplete = true;
    } else {
        LOG("invalid ap mode:", mode);
    }
    // Sent last, so that a listener reading `mode` finds the new value and the world already
    // playing or paused.
    events::ModeChangedEvent changed;
    dispatchEvent(changed);
}

void Builder::showEditor() {
    scaleMode = ScaleMode::None_;
    if (!core::Perms::get_canSave() && world && world->growl) world->growl->set_msg("saving is locked");
    mode = BUILD_MODE;
    // The layer keeps its value, but writing it back runs the setter once more, now that `mode` is
    // BUILD_MODE.
    Grid::set_editingLayer(Grid::get_editingLayer());
    util::UI::toggleCursor(true);
    auto level = world ? world->get_level() : nullptr;
    LOG(" =============================== BUILD MODE =================================");
    if (world) {
        LOG(world->toJSON());
        // The world is paused before the level and the nodes are reset, the mirror image of the
        // way into play, where play() follows the resets.
        world->pause();
    }
    if (level) level->reset(!live);
    if (startupComplete) logic::Node::resetAll(true);
    if (grid) {
        grid->set_enabled(true);
        grid->set_visible(true);
    }
    if (world && world->returnWindow) world->returnWindow->set_visible(false);
    if (world && world->multiplayer) world->multiplayer->disconnect();
    // Only the game's author keeps writing its cloud values from the editor.
    if (world && world->authorId != model::User::id) disconnectCloudWrites();
    startupComplete = true;
    checkForEditorUpdate();
}

void Builder::debugMode(display::Event*) {
    if (auto level = world ? world->get_level() : nullptr) level->set_debug(!level->get_debug());
}

// Being static, it takes the stage from the application or, without one, from the living
// controller. The scale mode is changed before the display state in both directions, so a resize
// brought on by the switch already scales the world by the right mode.
void Builder::toggleFullscreen(std::optional<ScaleMode> mode_, std::optional<bool> force) {
    LOG("==== TOGGLE FULLSCREEN ==== mode:", mode_ ? scaleModeText(*mode_) : std::string("null"));
    if (live) {
        LOG("No fullscreen mode in editor.");
        return;
    }
    auto* app = platform::Application::current();
    auto self = instance.lock();
    auto stage = app ? app->get_stage() : (self ? self->get_stage() : nullptr);
    std::string state = stage ? stage->get_displayState() : std::string();
    LOG("current state:", state.empty() ? std::string("null") : state, " force:",
        force ? (*force ? "true" : "false") : "null");
    // Without a stage the state is an empty text, which counts as windowed, so a call without
    // `force` then takes the "on" path.
    bool isFull = state == display::StageDisplayState::FULL_SCREEN_INTERACTIVE;
    bool on = force ? *force : !isFull;
    if (on) {
        LOG("fullscreen ON");
        if (mode_) {
            scaleMode = *mode_;
        } else if (_windowedScaleMode) {
            // Coming back from the window gives back the scale mode full screen had.
            scaleMode = *_windowedScaleMode;
        }
        // Dropped even when the caller gave a scale mode of its own, so that the next switch to
        // the window saves the mode then in use.
        _windowedScaleMode.reset();
        setWindowResizable(true);
        if (stage) stage->set_displayState(display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    } else {
        // Saved only when nothing is saved yet. If full screen had Letterbox and the editor is
        // open, the first "off" saves Letterbox and sets None_; a second "off" would otherwise
        // save None_ and lose Letterbox.
        if (!_windowedScaleMode) _windowedScaleMode = scaleMode;
        // The editor works on the unscaled stage; a player keeps the whole
        // stage in view, letterboxed in the window as it was on the screen.
        if (mode != PLAY_MODE) scaleMode = ScaleMode::None_;
        LOG("fullscreen OFF");
        if (stage) stage->set_displayState(display::StageDisplayState::NORMAL);
        setWindowResizable(false);
    }
}

// --- showing a game ---

void Builder::toggleMenu(bool show) {
    loaded = true;
    closePlayScreen();
    if (show) {
        if (world) {
            world->unload();
            // Each part is checked before it is removed because the menu can be asked for when no
            // game was ever shown, as init does when it has no game id.
            if (contains(world.get())) removeChild(world);
            if (grid && contains(grid.get())) removeChild(grid);
            if (world->growl && contains(world->growl.get())) removeChild(world->growl);
            if (world->returnWindow && contains(world->returnWindow.get())) removeChild(world->returnWindow);
        }
        if (auto& tip = ui::ToolTip::get_tip(); Main::overlay && tip->get_parent() == Main::overlay)
            Main::overlay->removeChild(tip);
        if (contains(editButton.get())) removeChild(editButton);
        if (contains(homeButton.get())) removeChild(homeButton);
        if (playOnly) return;
        showHomeScreen();
        return;
    }
    cleanupMenu();
    // The order of these calls is the drawing order: the world lies at the back, then come the
    // grid, the growl and the return window, with the buttons in front.
    addChild(world);
    if (grid) addChild(grid);
    if (world->growl) addChild(world->growl);
    if (world->returnWindow) addChild(world->returnWindow);
    // Tips show above the game and every editor window.
    if (Main::overlay) Main::overlay->addChild(ui::ToolTip::get_tip());
    addChild(editButton);
    addChild(homeButton);
    if (auto stage = get_stage()) stage->set_focus(nullptr);
    // Both sides have to be at least 1 before the mode switch at the end, whose layout divides the
    // stage size by them.
    if (world->get_viewWidth() < 1) world->set_viewWidth(twelveCells());
    if (world->get_viewHeight() < 1) world->set_viewHeight(twelveCells());
    // An embedded game gets no keys for mode, debugging or screenshots. teamsLoadedCallback makes
    // a new key handler just before it calls here, so these listeners go onto a fresh object.
    if (keyhandler && !embedded) {
        std::weak_ptr<Builder> weak = selfBuilder();
        auto self = selfBuilder();
        keyhandler->addEventListener(ui::KeyHandler::MODE_CHANGE, self, &Builder::toggleModeFullEvent);
        if (Grid::toolbar)
            Grid::toolbar->addEventListener(ui::KeyHandler::MODE_CHANGE, self, &Builder::toggleModeFullEvent);
        keyhandler->addEventListener(ui::KeyHandler::DEBUG_MODE, display::Listener(self, "debugMode", [weak](display::Event& e) {
                                         if (auto b = weak.lock()) b->debugMode(&e);
                                     }));
        keyhandler->addEventListener(ui::KeyHandler::PING, display::Listener(self, "ping", [](display::Event&) {}));
        keyhandler->addEventListener(ui::KeyHandler::SCREEN_SHOT,
                                     display::Listener(self, "screenShot", [weak](display::Event&) {
                                         if (auto b = weak.lock()) b->takeScreenshot();
                                     }));
    }
    // Flips the mode rather than choosing one, so the value left in `mode` beforehand decides how
    // the game opens: BUILD_MODE leads to play and PLAY_MODE to the editor.
    toggleModeFull();
}

// Needs the world that init created. The loading view goes up first; the game itself appears
// later, when COMPLETE has gone through onGameLoaded and the callbacks after it.
void Builder::loadGame(int32_t id) {
    if (auto view = world->loadingView()) addChild(view);
    gameId = id;
    listenForGame();
    game::World::loadById(id);
}

void Builder::onGameLoaded(display::Event&) {
    // The listener comes off first, so a further COMPLETE cannot start this chain of callbacks a
    // second time and the next load can add it again.
    world->removeEventListener(display::Event::COMPLETE, selfBuilder(), &Builder::onGameLoaded);
    LOG("** Game Loaded **");
    std::weak_ptr<Builder> weak = selfBuilder();
    // The answer may come after the controller has gone, so the callback holds it weakly and then
    // does nothing.
    core::Perms::init([weak] {
        if (auto self = weak.lock()) self->permissionLoadCallback();
    });
}

void Builder::permissionLoadCallback() {
    LOG("** Perms Loaded **");
    // Teams are fetched only when the user is the game's author; for everyone else the chain goes
    // on at once. Both ways lead to teamsLoadedCallback.
    if (world->authorId == model::User::id) {
        std::weak_ptr<Builder> weak = selfBuilder();
        model::User::loadTeams([weak] {
            if (auto self = weak.lock()) self->teamsLoadedCallback();
        });
    } else {
        teamsLoadedCallback();
    }
}

void Builder::teamsLoadedCallback() {
    // The key handler has to exist before toggleMenu(false) below, which hangs the mode, debug and
    // screenshot listeners on it and skips them all when there is none.
    keyhandler = ui::KeyHandler::create(get_stage());
    keyEvents = keyhandler;
    // Escape in a program that only plays games switches full screen.
    ui::KeyHandler::toggleFullscreen = [] { toggleFullscreen(); };
    // A failed load keeps its message up: the game behind it will not come.
    if (!world->loadFailure) {
        if (auto view = world->loadingView(); view && contains(view.get())) removeChild(view);
        world->removeLoadingWindow();
    } else {
        showLoadFailureOverSplash();
    }
    if (auto stage = get_stage()) stage->set_quality(display::StageQuality::LOW);
    toggleMenu(false);
    showTutorialIfNew();
    // Needed although the switch into play has already laid everything out: the switch into the
    // editor does not do so itself, and the tutorial may only just have opened.
    resizeHandler();
    // Host-page callbacks only exist where a host page does; the desktop has none.
    if (bridge::Bridge::available()) {
        std::weak_ptr<Builder> weak = selfBuilder();
        bridge::Bridge::addCallback("openEditor", [weak](const bridge::Args&) {
            if (auto self = weak.lock()) self->toggleMode();
            return nlohmann::json();
        });
        bridge::Bridge::addCallback("takeScreenshot", [weak](const bridge::Args&) {
            if (auto self = weak.lock()) self->takeScreenshot();
            return nlohmann::json();
        });
        bridge::Bridge::addCallback("handlePaste", [weak](const bridge::Args& args) {
            // The page hands over text; anything else arrives as its JSON text.
            std::string text;
            // A call without arguments gives an empty text, and a number 5 arrives as "5".
            if (!args.empty()) text = args[0].is_string() ? args[0].get<std::string>() : args[0].dump();
            if (auto self = weak.lock()) self->handlePaste(text);
            return nlohmann::json();
        });
    }
}

void Builder::takeScreenshot() { world->screenShot(); }

void Builder::handlePaste(const std::string& text) {
    LOG("Got paste:", text);
    // Without a registered receiver the text is dropped.
    if (pasteCallback) pasteCallback(text);
}

void Builder::goHome(display::Event&) {
    // Leaves PLAY_MODE behind, so that the flip at the end of toggleMenu(false) opens the next
    // game in the editor.
    mode = PLAY_MODE;
    toggleMenu(true);
}

// Asks the server for a new game and returns; the answer comes as an event. The client is kept in
// a member so that it lives until then, and both outcomes end in cleanClient, which lets it go.
void Builder::newGame(display::Event*) {
    auto self = selfBuilder();
    newGameClient = server::RESTClient::create("game");
    newGameClient->addEventListener(server::RESTClientEvent::FAILURE, self, &Builder::newGameFailed);
    newGameClient->addEventListener(server::RESTClientEvent::SUCCESS, self, &Builder::newGameCreated);
    newGameClient->verbose = true;
    nlohmann::ordered_json params = {{"vantrel_version", VANTREL_VERSION},
                                     {"client_version", CLIENT_VERSION},
                                     {"client_platform", CLIENT_PLATFORM}};
    newGameClient->invoke("new", params);
}

void Builder::newGameCreated(server::RESTClientEvent& event) {
    int32_t id = 0;
    const auto& r = event.response;
    // The id may come as a number or as text, so 42 and "42" both load game 42. Any other kind of
    // answer leaves the id at 0, which counts as a failure, as does a negative number.
    if (r.is_number()) id = util::toInt32(r.get<double>());
    else if (r.is_string()) id = intParam(r.get<std::string>());
    if (id > 0) {
        LOG("New game created:", id);
        loadGame(id);
    } else {
        LOG("Error creating game");
    }
    cleanClient();
}

void Builder::newGameFailed(server::RESTClientEvent&) {
    LOG("Unable to create new game.");
    cleanClient();
}

// Can be called again without harm, since an empty member ends it at once. The local pointer keeps
// the client alive until its listeners are off, even if cleanup() were to lead back here and clear
// the member.
void Builder::cleanClient() {
    if (!newGameClient) return;
    auto self = selfBuilder();
    auto client = newGameClient;
    client->cleanup();
    client->removeEventListener(server::RESTClientEvent::FAILURE, self, &Builder::newGameFailed);
    client->removeEventListener(server::RESTClientEvent::SUCCESS, self, &Builder::newGameCreated);
    newGameClient.reset();
}

