/*
 * Runs the game: fetches its record, builds classes and levels from it, ticks the current level
 * and asks the server for version checks, reloads, deletions and screenshot uploads. loadById
 * sends the request and dataLoadComplete turns the reply into library classes; each finished class
 * lowers loadCount, and at zero the first level is set. checkComplete then holds COMPLETE back
 * until both that level and the splash are done. There is one shared world, and its static
 * restClient carries one load or reload at a time, so starting another drops the one under way.
 * Level switches go through set_level, which unloads the old level first.
 */
#include "game/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "appstate/BuilderState.h"
#include "appstate/ScaleMode.h"
#include "assets/Image.h"
#include "assets/SoundLibrary.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "display/Matrix.h"
#include "display/Rectangle.h"
#include "events/ReloadDataEvent.h"
#include "events/VersionCheckEvent.h"
#include "display/Clock.h"
#include "display/Event.h"
#include "game/DataMissingLevel.h"
#include "game/Level.h"
#include "game/Library.h"
#include "logic/Node.h"
#include "logic/NodeGroupLibrary.h"
#include "server/MultiplayerController.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "sim/NapeSim.h"
#include "appstate/Grid.h"
#include "bridge/Bridge.h"
#include "ui/ConnectionAlert.h"
#include "ui/Growl.h"
#include "logic/hud/Label.h"
#include "widgets/BitmapLabel.h"
#include "ui/LoadingScreen.h"
#include "ui/hud/HUDWindow.h"
#include "widgets/Panel.h"
#include "widgets/AssetLoader.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/LogText.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"
#include "render/Profiler.h"
#include "widgets/Component.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

namespace game {

// Static, so they outlive a world and resetInstance must clear them by hand. restClient serves the
// game load and both reloads; pngClient has the screenshot upload to itself, so a reload does not
// cut it off.
std::shared_ptr<server::RESTClient> World::restClient;
std::shared_ptr<server::RESTClient> World::pngClient;
int32_t World::currentLevelId = 0;
int32_t World::frame = 0;

namespace {

// The holder is built on the first call, not at program start, so it is ready whichever source
// file asks first.
std::shared_ptr<World>& slot() {
    static std::shared_ptr<World> world;
    return world;
}

// The editor grid rebuilds itself at the new size. A size below 1 would make
// the view 0 × 0 and every grid position collapse, and one above the grid's
// bound would push the view and every picture past what whole numbers and
// memory hold, so either keeps the old one.
void setGridSize(int32_t size) {
    if (size < 1) {
        LOG("grid size below 1 ignored:", size, ", cell size stays ", Grid::get_size());
        return;
    }
    if (size > Grid::MAX_SIZE) {
        LOG("grid size above ", Grid::MAX_SIZE, " ignored:", size, ", cell size stays ", Grid::get_size());
        return;
    }
    Grid::set_size(size);
}

// Takes one handler off both outcomes before cleaning the client up. A null client is accepted, so
// callers can run this before any request was made.
void dropListeners(const std::shared_ptr<server::RESTClient>& client, const std::shared_ptr<World>& world,
                   void (World::*handler)(server::RESTClientEvent&)) {
    if (!client) return;
    client->removeEventListener(server::RESTClientEvent::SUCCESS, world, handler);
    client->removeEventListener(server::RESTClientEvent::FAILURE, world, handler);
    client->cleanup();
}

}  // namespace

const std::shared_ptr<World>& World::get_instance() {
    if (!slot()) {
        auto world = std::make_shared<World>();
        // Stored before initWindows runs, so code in there that asks for the instance gets this
        // world instead of starting a second one. Adding the listener needs a shared pointer too,
        // which a constructor cannot give out.
        slot() = world;
        // The frame handler and the windows need the shared world.
        world->addEventListener(display::Event::ENTER_FRAME, world, &World::think);
        world->initWindows();
    }
    return slot();
}

// Both frame handlers come off while the world is still in the slot, since they are removed by the
// world they were added for. The next get_instance call builds a new world, with the level id and
// frame count back at 0.
void World::resetInstance() {
    if (auto& world = slot()) {
        world->removeEventListener(display::Event::ENTER_FRAME, world, &World::think);
        world->removeEventListener(display::Event::ENTER_FRAME, world, &World::updateReturnWindow);
    }
    slot().reset();
    if (restClient) restClient->cleanup();
    restClient = nullptr;
    if (pngClient) pngClient->cleanup();
    pngClient = nullptr;
    currentLevelId = 0;
    frame = 0;
}

// loading starts as an empty list, not as an empty optional: checkComplete later clears the
// optional once the load is over, and dataLoadComplete fills it in again when needed.
World::World()
    : loading(std::vector<std::shared_ptr<core::EntityClass>>()),
      library(std::make_shared<Library>()),
      soundLib(std::make_shared<assets::SoundLibrary>()),
      targetFrameDelta(1 / BuilderState::FPS * 1000) {
    // The asset loader sits below the interface; the world gives it the real alert.
    ui::ConnectionAlert::opener() = [](const std::string& message) { ui::ConnectionAlert::create(message); };
}

// Without a world there is no interface to open alerts on.
World::~World() { ui::ConnectionAlert::opener() = nullptr; }

// --- game loading ---

void World::installImageLoader() {
    if (core::EntityClass::imageLoader) return;
    // Every class sprite goes under this tag, and so shares the loader's one retry per tag.
    static constexpr const char* SPRITE_TAG = "png_asset";
    core::EntityClass::imageLoader = [](const std::string& url, int32_t version,
                                        std::function<void(std::shared_ptr<display::BitmapData>)> done) {
        auto loader = util::AssetLoader::create();
        loader->assetVersion = version;
        // The loader keeps itself alive through its completion handler and
        // lets go once it has answered (packaged images answer inside load,
        // the others from the network later): the handler removes itself.
        auto finished = std::make_shared<bool>(false);
        display::Listener onDone(loader, "classImage", [loader, done, finished, url](display::Event&) {
            if (*finished) return;
            *finished = true;
            const bool got = loader->loaded && loader->loaded->count(SPRITE_TAG) && loader->loaded->at(SPRITE_TAG);
            if (!got)
                LOG("ERROR - sprite ", url, " is missing or cannot be decoded: its objects show a placeholder");
            // The bitmap is taken out before cleanup and handed on after it, so done runs when
            // this loader is finished with. The listener with a null callback carries the same
            // loader and name as the one added, which is what identifies it for removal.
            auto bitmap = loader->getBitmapData(SPRITE_TAG);
            loader->cleanup();
            loader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, display::Listener(loader, "classImage", nullptr));
            done(bitmap);
        });
        // Listening starts before load, because a packaged image completes inside that call.
        loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, onDone);
        loader->enqueue(url, std::string(SPRITE_TAG));
        loader->load();
    };
}

void World::loadById(int32_t gameId) {
    LOG("Loading new world:", gameId);
    auto world = get_instance();
    // The old game goes first, while its level and library are still there to be cleaned up;
    // unload returns early when no levels are held.
    world->unload();
    // A failed load left its message in the title and hid the bar; both are put back, or the next
    // load would appear to have failed already.
    if (world->loadFailure) {
        world->loadFailure.reset();
        if (world->loadingWindow) world->loadingWindow->set_title("Loading...");
        if (world->loadingBar) world->loadingBar->set_visible(true);
    }
    installImageLoader();
    // A second load replaces the first: its reply is no longer wanted.
    world->dropRestClient();
    restClient = server::RESTClient::create(server::requests::gameFetch(gameId));
    restClient->verbose = true;
    restClient->addEventListener(server::RESTClientEvent::SUCCESS, world, &World::dataLoadComplete);
    restClient->addEventListener(server::RESTClientEvent::FAILURE, world, &World::dataLoadComplete);
    restClient->invoke(server::requests::gameFetch(gameId));
}

// The client may be carrying any of three requests and nothing records which, so all three
// handlers are taken off. The reply handlers call this too, which lets the client go once it has
// answered.
void World::dropRestClient() {
    auto me = selfWorld();
    dropListeners(restClient, me, &World::dataLoadComplete);
    dropListeners(restClient, me, &World::onReloadProperties);
    dropListeners(restClient, me, &World::onReloadLevelProperties);
    restClient = nullptr;
}

std::shared_ptr<Level> World::dataMissingLevel() { return std::make_shared<DataMissingLevel>(); }

std::shared_ptr<Level> World::firstLevel() const {
    // A game with classes but no levels plays the stand-alone level too.
    return levels.empty() ? dataMissingLevel() : levels.front();
}

void World::dataLoadComplete(server::RESTClientEvent& event) {
    using namespace util::loose;
    auto me = selfWorld();
    dropRestClient();

    const Json& response = event.response;
    // The checks run left to right: "game" is read only once the response is known to be an object
    // holding it, so a reply of another shape takes the failure path.
    bool fetched = event.get_type() == server::RESTClientEvent::SUCCESS && response.is_object() &&
                   response.contains("game") && response["game"].is_object();
    // Decided from the record, not from loadCount: packaged replies complete
    // every class before the loop below ends.
    bool hasClasses = false;
    if (!fetched) {
        LOG("Error: FAILED TO LOAD GAME DATA");
        showLoadFailure("Unable to load game", response, false);
        // A damaged package has nothing more to offer: the stand-in level
        // would only ask the network for its objects and blame the connection.
        if (response.is_object() && response.contains("file")) return;
    } else {
        const Json& game = response["game"];
        LOG("game data loaded:", readText(game, "name").value_or("null"));
        unmarshallProperties(game);
        // The return hint shows only where a host page is (never on the desktop).
        if (bridge::Bridge::available() && !BuilderState::embedded && !BuilderState::live) showReturnWindow();
        auto [offsetX, offsetY] = legacyOffsets(viewCells(game, "width", false), viewCells(game, "height", false));
        core::Entity::legacyOffsetX = offsetX;
        core::Entity::legacyOffsetY = offsetY;

        Json classRecords = readList(game, "entity_classes");
        LOG(classRecords.size(), " entity classes found");
        hasClasses = !classRecords.empty();
        if (!loading) loading.emplace();
        // Three passes follow. This one builds, counts and files each class; the next links
        // parents, which may stand later in the list than their children; the last starts the
        // loading. Starting it here could bring loadCount to zero after the first class and set
        // the level too early.
        for (const auto& record : classRecords) {
            ++loadCount;
            LOG("*** found entity class: '", readText(record, "name").value_or("null"), "', left to load:", loadCount);
            if (loadingBar) loadingBar->set_maximum(loadingBar->get_maximum() + 1);
            if (splash) ++splash->totalProgress;
            auto cls = core::EntityClass::create(assets::Image::get_defaultImage()->get_bitmapData(), 1);
            cls->addEventListener(display::Event::COMPLETE, me, &World::entityClassLoaded, false, 0, true);
            cls->unmarshallFromJSON(record);
            loading->push_back(cls);
            if (!cls->persistence) cls->persistence = core::EntityClass::PERSISTENCE_NONE;
            // Filed after unmarshallFromJSON, because insert goes by the id and layer flags the
            // class has at that moment. A class that insert refuses is still counted and loaded.
            library->insert(cls);
        }

        // Background classes are not linked to their parents here.
        for (const auto& layer : {library->get_allFG(), library->get_allUI()})
            for (const auto& cls : layer)
                if (cls->parentId > 0) cls->updateParent(library->byId(cls->parentId));

        LOG("parse level info..");
        for (const auto& record : readList(game, "levels")) {
            LOG("level info found:", util::writeJson(record));
            levels.push_back(std::make_shared<Level>(record));
        }
        // Stable, so levels with the same ordinal stay in the order of the record. The front one
        // is the level the game starts with.
        std::stable_sort(levels.begin(), levels.end(),
                         [](const std::shared_ptr<Level>& a, const std::shared_ptr<Level>& b) {
                             return a->ordinal < b->ordinal;
                         });
        currentLevelId = levels.empty() ? 0 : levels.front()->id;
        LOG("Set initial level id:", currentLevelId);

        // Packaged replies complete classes inside these calls, so the loop
        // walks its own copy of the list.
        auto toLoad = *loading;
        for (const auto& cls : toLoad) {
            cls->loadAssets();
            cls->loadBehaviors();
        }
        // The world is left paused until play is called; with packaged replies the first level may
        // already be set at this point.
        pause();
    }

    soundLib->init();

    // With classes on the way, the last one to finish sets the level in entityClassLoaded. Without
    // any, nothing would count down to zero, so it happens here.
    if (hasClasses) {
        Grid::hideHint();
        return;
    }
    LOG("world was empty, that was easy...");
    empty = true;
    set_level(firstLevel());
    checkComplete();
}

void World::showLoadFailure(const std::string& message, const Json& response, bool alert) {
    // A "file" entry in the reply marks a damaged package and raises its alert whatever the alert
    // argument says; the argument decides only for other failures. The message is kept in
    // loadFailure so that loadById knows the window needs resetting.
    auto file = response.is_object() ? util::loose::readText(response, "file") : std::nullopt;
    // A damaged package is no connection problem, but the player must see it
    // as much: the loading window that holds the message stays hidden.
    if (file) {
        LOG("ERROR - ", message, ": the packaged file ", *file, " is not readable");
        ui::ConnectionAlert::create(message, "Damaged game data.", "A packaged file is damaged: see the log.");
    } else if (alert) {
        ui::ConnectionAlert::create(message);
    }
    loadFailure = message;
    if (loadingWindow) loadingWindow->set_title(message);
    if (loadingBar) loadingBar->set_visible(false);
}

// Counts one class off. With a maximum of 5 and 2 left the bar shows 3; the splash gets its figure
// the same way. The listener comes off first, so a class that completes again is not counted
// twice.
void World::entityClassLoaded(display::Event& event) {
    auto cls = event.targetAs<core::EntityClass>();
    if (cls) cls->removeEventListener(display::Event::COMPLETE, selfWorld(), &World::entityClassLoaded);
    --loadCount;
    if (loadingBar) loadingBar->set_value(loadingBar->get_maximum() - loadCount);
    if (splash) splash->currentProgress = splash->totalProgress - loadCount;
    LOG("load complete:", cls ? cls->toString() : std::string("null"), " ---- remaining:", loadCount, "(",
        loading ? loading->size() : 0, ")");
    if (loadCount > 0) return;
    LOG("WORLD LOAD COMPLETE, load level...");
    set_level(firstLevel());
    checkComplete();
}

// Two things must both be done: the first level loaded and the splash, if there is one, finished.
// Whichever ends last brings control back here, onLevelLoad for the level and onSplashComplete for
// the splash. Until then no COMPLETE goes out and the loading list stays.
void World::checkComplete() {
    if (!initialLevelLoaded) return;
    if (splash && !splash->complete) {
        // Loading is done before the splash: the game comes when it has finished.
        splash->addEventListener(ui::LoadingScreen::COMPLETE, selfWorld(), &World::onSplashComplete);
        return;
    }
    display::Event complete(COMPLETE);
    dispatchEvent(complete);
    loading.reset();
}

void World::onSplashComplete(display::Event& event) {
    if (auto screen = event.targetAs<ui::LoadingScreen>())
        screen->removeEventListener(ui::LoadingScreen::COMPLETE, selfWorld(), &World::onSplashComplete);
    if (splash && splash->complete) checkComplete();
}

std::shared_ptr<display::DisplayObject> World::loadingView() const {
    if (splash) return splash;
    return loadingWindow;
}

void World::removeLoadingWindow() {
    loadingWindow = nullptr;
    if (splash) {
        splash = nullptr;
        if (ui::LoadingScreen::release) ui::LoadingScreen::release();
    }
}

void World::unload() {
    LOG("Unloading world:", id);
    if (levels.empty()) {
        LOG("No world loaded, nothing to unload.");
        return;
    }
    // Off before the unload, so a level still loading cannot report to onLevelLoad after its game
    // is gone.
    if (currentLevel) currentLevel->removeEventListener(Level::LOADED, selfWorld(), &World::onLevelLoad);
    // The level goes before library->removeAll, so no running level is left with cleaned-up
    // classes. unloadLevel needs currentLevel, which is why that is cleared afterwards.
    unloadLevel();
    currentLevel = nullptr;
    Level::globals = Level::GlobalsMap();
    levels = std::vector<std::shared_ptr<Level>>();
    library->removeAll();
    soundLib->unloadAll();
    logic::Node::cleanupAll();
    logic::NodeGroupLibrary::cleanup();
    loading = std::vector<std::shared_ptr<core::EntityClass>>();
    loadCount = 0;
}

// --- game record ---

void World::unmarshallProperties(const Json& record) {
    using namespace util::loose;
    // First of all, because the view size below is counted in cells: 20 cells at a cell size of 32
    // give 640 pixels. If the record's size is refused, the view is worked out with the old cell
    // size.
    setGridSize(readInt(record, "gridSize"));
    id = readInt(record, "id");
    name = readText(record, "name");
    set_name(name.value_or(""));
    gravityX = readInt(record, "gravityX");
    gravityY = readInt(record, "gravityY");
    double cell = Grid::get_size();
    _viewHeight = util::toInt32Checked(cell * viewCells(record, "height", true));
    if (currentLevel) currentLevel->buildBG();
    _viewWidth = util::toInt32Checked(cell * viewCells(record, "width", true));
    if (currentLevel) currentLevel->buildBG();
    if (has(record, "drag")) {
        drag = readNumber(record, "drag");
        // Every physics world made from now on takes it; the current one too.
        sim::NapeSim::set_drag(*drag);
    }
    authorId = readInt(record, "user_id");
    device = readText(record, "device").value_or("");
    orientation = readText(record, "orientation").value_or("");
    vantrelVersion = readInt(record, "vantrel_version");
    privateGame = readFlag(record, "private_game");
    gameVersion = readInt(record, "version");
    pauseObjects = readFlag(record, "pause_objects");
    _devTeamId = readInt(record, "dev_team_id");
    _maxPlayers = maxPlayersOf(record);
    // Versions below 1, such as 0, count as 2.
    if (vantrelVersion < 1) vantrelVersion = 2;
    clientVersion = readInt(record, "client_version");
    clientPlatform = readInt(record, "client_platform");
}

std::string World::toJSON() const {
    Json summary = {{"viewWidth", _viewWidth}, {"viewHeight", _viewHeight}, {"gridSize", Grid::get_size()}};
    return util::writeJson(summary);
}

double World::viewCells(const Json& game, const char* key, bool logRefusal) {
    double cells = util::loose::readNumber(game, key);
    // Rejects NaN, infinities, negatives and sizes above MAX_VIEW_CELLS, so the multiplication by
    // the cell size works with a bounded number. One bad side becomes 0 and leaves the other as it
    // is.
    if (std::isfinite(cells) && cells >= 0 && cells <= MAX_VIEW_CELLS) return cells;
    if (logRefusal) LOG("view ", key, " out of range ignored:", util::numberToText(cells), ", taken as 0 cells");
    return 0;
}

// Only a JSON number counts: 4 gives 4, while the text "4", null or a missing key gives
// DEFAULT_MAX_PLAYERS. The iterator is compared with end() before its value is read, as the end
// iterator must not be dereferenced.
int32_t World::maxPlayersOf(const Json& game) {
    auto it = game.is_object() ? game.find("max_players") : game.end();
    if (game.is_object() && it != game.end() && it->is_number()) return util::loose::toInt(*it);
    LOG("game record has no readable max_players (",
        game.is_object() && it != game.end() ? util::log::shown(it->dump(), 40) : std::string("absent"),
        "), taken as ", DEFAULT_MAX_PLAYERS);
    return DEFAULT_MAX_PLAYERS;
}

// Half the size beyond 10 cells is rounded, halves upward, and taken from 10 across and from 5
// down. A view of 20 by 15 gives x = 10 - 5 = 5 and y = 5 - 3 = 2; one of 10 by 10 gives 10 and 5.
std::pair<int32_t, int32_t> World::legacyOffsets(double width, double height) {
    int32_t x = util::toInt32Checked(10 - std::floor((width - 10) * 0.5 + 0.5));
    int32_t y = util::toInt32Checked(5 - std::floor((height - 10) * 0.5 + 0.5));
    return {x, y};
}

// --- frame loop, pause, levels ---

void World::think(display::Event&) {
    // Widgets changed since the last frame draw first, also while no level is loaded.
    widgets::Component::drawAll();
    // Held here: a level switch inside the level's think drops the world's reference.
    auto level = currentLevel;
    if (!level) return;
    int64_t t = display::Clock::getTimer();
    curTimeSecs = t > 0 ? static_cast<double>(t) / 1000 : 0;
    int64_t now = t > 0 ? t : 0;
    deltaTimeMS = static_cast<double>(now - _prevTimeMs);
    // A call is skipped while the time since the last tick is under both limits. _prevTimeMs stays
    // put then, so short gaps add up: with a target of 16, calls 8 ms apart run every second time.
    // With a target of 33, the 20 ms limit is reached first and the tick runs.
    if (deltaTimeMS < targetFrameDelta && deltaTimeMS < 20) {
        ++skipped;
        return;
    }
    skipped = 0;
    prevTimeSecs = curTimeSecs;
    _prevTimeMs = now;
    frame = util::wrapAdd(frame, 1);
    level->think(curTimeSecs);
    if (multiplayer) multiplayer->think();
}

void World::pause() {
    paused = true;
    soundLib->pause();
}

void World::play() {
    paused = false;
    soundLib->resume();
}

std::shared_ptr<Level> World::set_level(const std::shared_ptr<Level>& level) {
    const std::string banner(30, '=');
    LOG(banner);
    LOG("switching to new level:", level ? level->toString() : std::string("null"));
    LOG(banner);
    // Told before the switch, while currentLevel still names the level being left.
    if (multiplayer && currentLevel) multiplayer->leaveLevel(currentLevel->id);
    unloadLevel();
    // Switching to no level leaves no level id behind.
    currentLevelId = level ? level->id : 0;
    // Set before load, because a level may finish inside that call, and onLevelLoad then reads
    // currentLevel to announce the new level.
    currentLevel = level;
    if (level) {
        addChild(level);
        if (level->get_loaded()) level->unload();
        level->addEventListener(Level::LOADED, selfWorld(), &World::onLevelLoad);
        level->load();
        level->buildBG();
    }
    return level;
}

void World::onLevelLoad(display::Event& event) {
    logic::Node::resetAll(BuilderState::startupComplete && BuilderState::mode == BuilderState::BUILD_MODE);
    if (auto level = event.targetAs<Level>())
        level->removeEventListener(Level::LOADED, selfWorld(), &World::onLevelLoad);
    if (multiplayer && currentLevel) multiplayer->notifyInLevel(currentLevel->id);
    if (BuilderState::mode == BuilderState::BUILD_MODE) {
        Grid::set_editingLayer(1);
        Grid::levelLoaded();
    }
    initialLevelLoaded = true;
    // Each level starts the overlay with fresh figures.
    if (util::Profiler::enabled) {
        auto profiler = util::Profiler::get_instance();
        profiler->hide();
        profiler->show();
    }
    checkComplete();
}

void World::unloadLevel() {
    if (!currentLevel) {
        LOG("no level yet, nothing to unload.");
        return;
    }
    // A local share keeps the level alive while it leaves the display list. currentLevel still
    // points at it afterwards; set_level and unload replace it themselves.
    auto level = currentLevel;
    LOG("unload level:", level->toString());
    Grid::levelUnloading();
    level->unload();
    if (contains(level)) removeChild(level);
    else LOG("Error: unable to remove level");
}

// Each deletion has its own client, so several can run together and a game load or reload does not
// stop them. The server is asked first; the local list changes when success comes back.
void World::deleteLevel(const std::shared_ptr<Level>& level, std::function<void()> callback) {
    if (!level) return;
    LOG("Delete level:", level->toString());
    auto request = server::requests::levelDelete(level->id);
    auto client = server::RESTClient::create(request);
    client->verbose = true;
    // The handlers hold the world and the client weakly: a reply that comes after the world is
    // gone does nothing, and the captures do not keep the client alive.
    std::weak_ptr<World> weakWorld = selfWorld();
    std::weak_ptr<server::RESTClient> weakClient = client;
    // No failure handler: a failed delete leaves the list and the caller as they were.
    client->addEventListener(server::RESTClientEvent::SUCCESS,
                             display::Listener(client, "deleteLevel",
                                               [weakWorld, weakClient, level, callback](display::Event&) {
                                                   auto world = weakWorld.lock();
                                                   if (!world) return;
                                                   world->deleteFromLevelsList(level);
                                                   if (callback) callback();
                                                   world->releaseDeleteClient(weakClient.lock());
                                               }));
    client->addEventListener(server::RESTClientEvent::FAILURE,
                             display::Listener(client, "deleteLevelFailed", [weakWorld, weakClient](display::Event&) {
                                 if (auto world = weakWorld.lock()) world->releaseDeleteClient(weakClient.lock());
                             }));
    // Filed before invoke, because an answer inside that call removes the client from this list;
    // the list also keeps it alive while it waits.
    _deleteClients.push_back(client);
    client->invoke(request);
}

void World::releaseDeleteClient(const std::shared_ptr<server::RESTClient>& client) {
    if (!client) return;
    client->cleanup();
    std::erase(_deleteClients, client);
}

void World::deleteFromLevelsList(const std::shared_ptr<Level>& level) {
    auto it = std::find(levels.begin(), levels.end(), level);
    if (it == levels.end()) {
        LOG("Can't find level to delete:", -1);
        return;
    }
    LOG("Found level index:", static_cast<int32_t>(it - levels.begin()));
    // Levels behind the removed one move up to close the gap: with ordinals 0, 1, 2, 3 and 1
    // removed, the rest become 0, 1, 2. The value is read before the loop changes any.
    int32_t removedOrdinal = level->ordinal;
    levels.erase(it);
    for (const auto& other : levels)
        if (other->ordinal >= removedOrdinal) --other->ordinal;
}

// --- view and windows ---

int32_t World::set_viewWidth(int32_t value) {
    // Takes pixels, not cells, and makes none of the range checks viewCells makes on a record. The
    // background is rebuilt at once.
    _viewWidth = value;
    if (currentLevel) currentLevel->buildBG();
    return value;
}

int32_t World::set_viewHeight(int32_t value) {
    _viewHeight = value;
    if (currentLevel) currentLevel->buildBG();
    return value;
}

// The background layer's own x as a whole number. align moves it off 0 in the ExpandView mode, and
// screenShot has to allow for the same shift. Without a level or layer the answer is 0.
int32_t World::get_originX() const {
    if (!currentLevel || !currentLevel->bgLayer) return 0;
    return util::toInt32Checked(currentLevel->bgLayer->get_x());
}

int32_t World::get_originY() const {
    if (!currentLevel || !currentLevel->bgLayer) return 0;
    return util::toInt32Checked(currentLevel->bgLayer->get_y());
}

void World::initWindows() {
    loadingWindow = ui::hud::HUDWindow::create(nullptr, 0, 0, "Loading...");
    loadingBar = widgets::ProgressBar::create(loadingWindow, 0, 0);
    loadingBar->set_maximum(0);
    loadingWindow->setSize(200, 100);

    growl = ui::Growl::create();

    if (BuilderState::mode != BuilderState::PLAY_MODE && ui::LoadingScreen::factory)
        splash = ui::LoadingScreen::factory(BuilderState::WIDTH, BuilderState::HEIGHT);

    returnWindow = ui::hud::HUDWindow::create(nullptr, 0, 0, "");
    returnWindow->setSize(200, 100);
    returnLabel = widgets::Label::create(returnWindow, 0, 0, "Press ESCAPE to open editor.", -1, true);
    returnWindow->set_visible(false);
    // Last, since it measures and places the windows made above.
    align();
}

void World::align() {
    double sx = get_scaleX();
    double sy = get_scaleY();
    double W = BuilderState::WIDTH;
    double H = BuilderState::HEIGHT;
    // Centres the scaled view on the stage: a 300-wide view at scale 2 on an 800-wide stage gets x
    // = (800 - 600) / 2 = 100.
    double x = (W - sx * _viewWidth) * 0.5;
    double y = (H - sy * _viewHeight) * 0.5;
    auto level = currentLevel;
    if (BuilderState::scaleMode == ScaleMode::ExpandView) {
        set_x(x);
        set_y(y);
        // The background starts at the stage's corner although the view is centred.
        if (level && level->bgLayer) {
            // Undoes the centring in the world's own scale: with x = 100 and scale 2 the layer
            // goes to -50, which the scale turns back into 100 stage pixels. A scale of 0 cannot
            // be divided by and gives 0.
            level->bgLayer->set_x(sx != 0 ? -x / sx : 0);
            level->bgLayer->set_y(sy != 0 ? -y / sy : 0);
        }
        if (level) level->buildBG();
    } else {
        if (level && level->bgLayer) {
            level->bgLayer->set_x(0);
            level->bgLayer->set_y(0);
        }
        if (level) level->buildBG();
        set_x(x);
        set_y(y);
    }
    LOG("world.align w.x=", get_x(), " y=", get_y(), " vh=", _viewHeight, "vw=", _viewWidth);
    auto centre = [W, H](display::DisplayObject& window) {
        window.set_x(W * 0.5 - window.get_width() * 0.5);
        window.set_y(H * 0.5 - window.get_height() * 0.5);
    };
    auto centreIn = [](ui::hud::HUDWindow& window, display::DisplayObject& content) {
        double titleHeight = window.get_titleBar() ? window.get_titleBar()->get_height() : 0;
        content.set_x(window.get_width() * 0.5 - content.get_width() * 0.5);
        content.set_y(window.get_height() * 0.5 - content.get_height() * 0.5 - titleHeight * 0.5);
    };
    if (loadingWindow) {
        centre(*loadingWindow);
        if (loadingBar) centreIn(*loadingWindow, *loadingBar);
    }
    if (growl) {
        growl->set_x(W - growl->get_width() - 10);
        growl->set_y(H - growl->get_height() - 10);
    }
    if (returnWindow) {
        centre(*returnWindow);
        if (returnLabel) centreIn(*returnWindow, *returnLabel);
    }
}

void World::showReturnWindow() {
    if (!returnWindow) return;
    // The hint holds for 16 frames, then updateReturnWindow takes 0.02 off the alpha per frame;
    // from 0.9 down to 0.1 that is about 40 frames more.
    returnWindowDelay = 16;
    returnWindow->set_visible(true);
    returnWindow->set_alpha(0.9);
    addEventListener(display::Event::ENTER_FRAME, selfWorld(), &World::updateReturnWindow);
}

void World::updateReturnWindow(display::Event&) {
    if (!returnWindow || !returnWindow->get_visible()) return;
    int32_t before = returnWindowDelay--;
    if (before > 0) return;
    returnWindow->set_alpha(returnWindow->get_alpha() - 0.02);
    if (returnWindow->get_alpha() < 0.1) {
        returnWindow->set_visible(false);
        removeEventListener(display::Event::ENTER_FRAME, selfWorld(), &World::updateReturnWindow);
    }
}

// --- version check and reloads ---

void World::checkVersion() {
    LOG("Checking world to see if version is stale:", gameVersion);
    auto me = selfWorld();
    // An earlier check still waiting is dropped, so the answer belongs to the latest request. The
    // check has its own client and does not disturb a load on restClient.
    dropListeners(versionRestClient, me, &World::onVersionCheck);
    auto request = server::requests::gameVersion(id);
    versionRestClient = server::RESTClient::create(request);
    versionRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &World::onVersionCheck);
    versionRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &World::onVersionCheck);
    versionRestClient->invoke(request);
}

void World::onVersionCheck(server::RESTClientEvent& event) {
    bool failed = event.get_type() != server::RESTClientEvent::SUCCESS;
    // A failure puts 0 here, which would pass for an old remote version, so the failed flag has to
    // decide below. With gameVersion 7, a remote 9 asks for an update and a remote 7 does not.
    int32_t remote = failed ? 0 : util::loose::toInt(event.response);
    LOG("World version check complete. old: ", gameVersion, " new:", remote);
    // A check that got no answer cannot vouch for the local copy: reporting
    // it current would let an editor save over a newer version.
    bool needsUpdate = failed || gameVersion < remote;
    if (failed) LOG("version check failed, treating the game data as stale");
    events::VersionCheckEvent result(needsUpdate);
    dispatchEvent(result);
    dropListeners(versionRestClient, selfWorld(), &World::onVersionCheck);
    versionRestClient = nullptr;
}

void World::reloadProperties() {
    LOG("Reloading game properties");
    auto me = selfWorld();
    dropRestClient();
    auto request = server::requests::gameProperties(id);
    restClient = server::RESTClient::create(request);
    restClient->verbose = true;
    restClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &World::onReloadProperties);
    restClient->addEventListener(server::RESTClientEvent::FAILURE, me, &World::onReloadProperties);
    restClient->invoke(request);
}

void World::onReloadProperties(server::RESTClientEvent& event) {
    dropRestClient();
    const Json& response = event.response;
    bool ok = event.get_type() == server::RESTClientEvent::SUCCESS && response.is_object() &&
              response.contains("game") && response["game"].is_object();
    // Reading a missing record would zero the cell size, the id and the view.
    if (ok) {
        unmarshallProperties(response["game"]);
        LOG("Game props reloaded");
    } else {
        LOG("Error: game properties reload failed, keeping the properties");
    }
    // Sent after a failure as well: the event says the request is over, not that the properties
    // changed.
    events::ReloadDataEvent done(events::ReloadDataEvent::GAME_RELOAD_COMPLETE);
    dispatchEvent(done);
}

void World::reloadLevelProperties() {
    LOG("Reloading level properties");
    auto me = selfWorld();
    dropRestClient();
    auto request = server::requests::levelReload(id);
    restClient = server::RESTClient::create(request);
    restClient->verbose = true;
    restClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &World::onReloadLevelProperties);
    restClient->addEventListener(server::RESTClientEvent::FAILURE, me, &World::onReloadLevelProperties);
    restClient->invoke(request);
}

void World::onReloadLevelProperties(server::RESTClientEvent& event) {
    using namespace util::loose;
    dropRestClient();
    const Json& response = event.response;
    // Anything but a list would read as "every level was deleted".
    if (event.get_type() != server::RESTClientEvent::SUCCESS || !response.is_array()) {
        LOG("Error: level reload failed, keeping the levels");
        events::ReloadDataEvent done(events::ReloadDataEvent::LEVEL_RELOAD_COMPLETE);
        dispatchEvent(done);
        return;
    }
    std::vector<int32_t> ids;
    for (const auto& element : response) {
        Json record = element.is_object() && element.contains("level") ? element["level"] : Json();
        LOG("level data name:", readText(record, "name").value_or("null"), " id:", readInt(record, "id"),
            " bgColor:", readInt(record, "bg_color"), " ord:", readInt(record, "ordinal"));
        int32_t levelId = readInt(record, "id");
        // Ids of levels unknown here are noted too. The list stands for what the server still has,
        // and local levels not in it are removed below.
        ids.push_back(levelId);
        auto it = std::find_if(levels.begin(), levels.end(),
                               [levelId](const std::shared_ptr<Level>& l) { return l->id == levelId; });
        if (it != levels.end()) {
            auto level = *it;
            LOG("Found existing level to update:", level->toString());
            level->set_name(readText(record, "name").value_or(""));
            level->ordinal = readInt(record, "ordinal");
            level->bgColor = static_cast<uint32_t>(readInt(record, "bg_color"));
        } else {
            LOG("Level not found! must have been created:", readText(record, "name").value_or("null"),
                "Unsupported for now!");
        }
        if (currentLevel) currentLevel->buildBG();
    }
    // A copy, because deleteFromLevelsList erases from levels while this list is walked. What
    // stays in it are the local levels the server did not name.
    auto deleted = levels;
    std::erase_if(deleted, [&ids](const std::shared_ptr<Level>& l) {
        return std::find(ids.begin(), ids.end(), l->id) != ids.end();
    });
    for (const auto& level : deleted) {
        LOG("level was deleted on server:", level->toString());
        // Taken off the list before the switch, so levels.front() cannot be the same level again.
        // If the new front is deleted as well, its turn comes later: with A and B of A, B, C gone,
        // the world moves from A to B and then to C.
        deleteFromLevelsList(level);
        if (level == currentLevel) {
            LOG("The level we're editing got deleted! We have to switch");
            set_level(levels.empty() ? nullptr : levels.front());
        }
    }
    LOG("Game levels reloaded");
    events::ReloadDataEvent done(events::ReloadDataEvent::LEVEL_RELOAD_COMPLETE);
    dispatchEvent(done);
}

// --- screenshot ---

void World::screenShot() {
    LOG("[SNAP]");
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update screenshot, skipping...");
        return;
    }
    if (BuilderState::mode == BuilderState::BUILD_MODE) {
        LOG("cannot grab screenshot in build mode");
        return;
    }
    auto level = currentLevel;
    if (!level || !get_stage()) {
        LOG("can't take screen shot without stage && level");
        return;
    }
    // The sizes are divisors further down, and a bitmap needs at least one pixel each way.
    if (_viewWidth < 1 || _viewHeight < 1) {
        LOG("can't take screen shot of an empty view");
        return;
    }
    // The HUD labels come off the user-interface layer while the level is
    // drawn and are then drawn one by one at their own places.
    LOG("hide labels...");
    std::vector<std::shared_ptr<ui::BitmapLabel>> kept;
    for (const auto& label : logic::hud::Label::bmLabelCache) {
        if (!label) continue;
        LOG("remove label ", label->get_text());
        if (level->uiLayer && label->get_parent() == level->uiLayer) level->uiLayer->removeChild(label);
        kept.push_back(label);
    }
    double originX = level->bgLayer ? level->bgLayer->get_x() : 0;
    double originY = level->bgLayer ? level->bgLayer->get_y() : 0;
    auto view = std::make_shared<display::BitmapData>(_viewWidth, _viewHeight, true, 0);
    display::Matrix shift;
    // Brings the background's corner to the picture's: with the layer at -100 the level is drawn
    // 100 further right.
    shift.translate(-originX, -originY);
    display::Rectangle clip(0, 0, _viewWidth, _viewHeight);
    view->draw(*level, &shift, nullptr, "", &clip, true);
    LOG("render labels...");
    for (const auto& label : kept) {
        // The label's own scale gives its glyph size, so it goes into the matrix.
        display::Matrix at;
        // Scaled first, so the moves that follow are not multiplied: at scale 2, an origin of -100
        // and an x of 50 put the label at 150, not 300.
        at.scale(label->get_scaleX(), label->get_scaleY());
        at.translate(-originX, -originY);
        at.translate(label->get_x(), label->get_y());
        view->draw(*label, &at, nullptr, "", nullptr, false);
    }
    for (const auto& label : kept)
        if (level->uiLayer) level->uiLayer->addChild(label);

    // The larger factor fills the square and lets the rest run over: a 600 by 400 view takes 0.75,
    // not 0.5, and becomes 450 by 300, of which the right 150 fall outside.
    double s = std::max(300.0 / _viewWidth, 300.0 / _viewHeight);
    display::Matrix scale;
    scale.scale(s, s);
    auto thumb = std::make_shared<display::BitmapData>(300, 300, false);
    thumb->draw(*view, &scale, nullptr, "", nullptr, true);

    // The PNG is encoded here, so both bitmaps can be disposed of once the request has been sent
    // off.
    auto request = server::requests::gameUpdateScreenshot(id, thumb->encodePNG(thumb->get_rect(), false));
    pngClient = server::RESTClient::create(request);
    pngClient->verbose = false;
    auto me = selfWorld();
    pngClient->addEventListener(server::RESTClientEvent::FAILURE, me, &World::screenShotHandler);
    pngClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &World::screenShotHandler);
    pngClient->invoke(request);
    view->dispose();
    thumb->dispose();
}

// Called for success and failure alike, and passes the event on as it came; a listener tells the
// two apart by its type.
void World::screenShotHandler(server::RESTClientEvent& event) {
    LOG("screenshot uploaded");
    dispatchEvent(event);
}

}  // namespace game
