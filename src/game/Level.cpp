/*
 * Runs one level from its object request to its teardown. load sends the request, loadHandler
 * brings back persistent objects and queues the records, and think feeds the queue to
 * processEntityList a batch per frame; once the level is loaded, think runs physics, behaviours
 * and drawing instead. insert and removeEntity keep the layer maps, the cell index, the mailboxes,
 * the renderer and the physics in step. Removed objects wait in deadList until processDeadList
 * takes them off the per-frame lists. The static globals list is shared by all levels and carries
 * persistent objects from one to the next.
 */
#include "game/Level.h"

#include "widgets/WindowComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "core/Particle.h"
#include "core/ParticleEmitter.h"
#include "core/Perms.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "events/DespawnEvent.h"
#include "events/LevelSaveEvent.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/components/Emitter.h"
#include "server/MultiplayerController.h"
#include "server/ObjectOwners.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "ui/ConnectionAlert.h"
#include "appstate/Grid.h"
#include "ui/PopUp.h"
#include "util/Json.h"
#include "util/Log.h"
#include "server/NetworkRegistry.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"
#include "render/Profiler.h"

namespace game {

// Pairs an object with the persistence text it was last filed under. updatePersistence adds,
// renews or erases an entry, and despawn erases that of a run-time object.
Level::GlobalsMap Level::globals;
// Both factories are optional. With none set, newRenderSurface and newSimulator give null, which
// is why the methods below test renderSurface and simulator before they use them.
std::function<std::shared_ptr<render::IRenderSurface>()> Level::renderSurfaceFactory;
std::function<std::shared_ptr<sim::ISim>()> Level::simulatorFactory;

namespace {

std::shared_ptr<sim::ISim> newSimulator() { return Level::simulatorFactory ? Level::simulatorFactory() : nullptr; }

std::shared_ptr<render::IRenderSurface> newRenderSurface() {
    return Level::renderSurfaceFactory ? Level::renderSurfaceFactory() : nullptr;
}

// The surface and the physics world are display objects of their own when the
// implementation makes them so; recording stand-ins are not.
template <class T>
std::shared_ptr<display::DisplayObject> displayOf(const std::shared_ptr<T>& p) {
    // Null both for a null pointer and for an implementation that is not a display object, so a
    // caller needs to test only the result.
    return std::dynamic_pointer_cast<display::DisplayObject>(p);
}

// A behaviour or the network flag anywhere up the parent chain counts, so an object whose class
// merely inherits one still gets its think call per frame. The walk ends at a parent that is unset
// or gone.
bool hasBehaviorOrNetwork(const core::EntityClass& cls) {
    for (auto c = &cls; c;) {
        if (c->behaviorComponent || c->networkEnabled) return true;
        auto p = c->parent.lock();
        c = p.get();
        if (!p) break;
    }
    return false;
}

// Takes out one entry at most and keeps the order of the rest. An absent entity is no error, just
// false.
bool eraseFirst(std::vector<Level::EntityPtr>& list, const Level::EntityPtr& entity) {
    auto it = std::find(list.begin(), list.end(), entity);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The cell `offset` cells on from `start`; none past the edge of the index.
std::optional<int32_t> cellIndex(int32_t start, int32_t offset) {
    // Added in 64 bits so that the sum cannot overflow: start 2147483646 with offset 2 gives
    // 2147483648, which is past INT32_MAX and so yields no cell.
    int64_t cell = static_cast<int64_t>(start) + offset;
    if (cell > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(cell);
}

bool listed(const std::vector<Level::EntityPtr>& list, const Level::EntityPtr& entity) {
    return std::find(list.begin(), list.end(), entity) != list.end();
}

// Finding the key is not enough: another object may be filed under it, so the stored pointer is
// compared too.
bool filedIn(const Level::EntityMap& map, const Level::EntityPtr& entity) {
    auto it = map.find(entity->key);
    return it != map.end() && it->second == entity;
}

}  // namespace

Level::Level() : simulator(newSimulator()) {}

Level::Level(int32_t levelId) : id(levelId), simulator(newSimulator()) {}

Level::Level(const Json& record) : simulator(newSimulator()) {
    using namespace util::loose;
    // A record that is not an object leaves the fields at their defaults; the level is still
    // usable, just without id or name from the record.
    if (record.is_object()) {
        id = readInt(record, "id");
        if (auto text = readText(record, "name")) set_name(*text);
        // The levels window writes white as this text; every other text is not a colour.
        auto color = readText(record, "bg_color");
        bgColor = color && *color == "0xFFFFFF" ? 0xFFFFFFu : static_cast<uint32_t>(readInt(record, "bg_color"));
        ordinal = readInt(record, "ordinal");
    }
    LOG("new level created:", toString());
}

Level::~Level() {
    if (levelRestClient) levelRestClient->cleanup();
}

// Works only once a shared_ptr owns the level. In a constructor shared_from_this would throw, so
// listeners can be registered only after construction.
std::shared_ptr<Level> Level::selfLevel() { return std::static_pointer_cast<Level>(shared_from_this()); }

std::string Level::toString() const { return util::str("[Level '", get_name(), "' id:", id, "]"); }

// --- the record and saving ---

server::Request Level::saveRequest() const {
    // The colour travels as decimal text, so white, 0xFFFFFF, goes out as "16777215".
    return server::requests::levelSave(id, World::get_instance()->id, Json(std::to_string(bgColor)), get_name(),
                                       ordinal);
}

void Level::save() {
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update levels, skipping...");
        return;
    }
    auto request = saveRequest();
    // Uses the same field as load, so the client of an earlier request is replaced here.
    levelRestClient = server::RESTClient::create(request);
    auto me = selfLevel();
    levelRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &Level::saveFailure);
    levelRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &Level::saveHandler);
    levelRestClient->invoke(request);
}

void Level::saveHandler(server::RESTClientEvent& event) { handleSaveReply(&event.response); }

void Level::saveFailure(server::RESTClientEvent&) { ui::ConnectionAlert::create("Unable to save level update!"); }

void Level::handleSaveReply(const Json* reply) {
    // A reply with a null id counts as one without an id. What follows depends on whether the
    // level has an id yet: with id 0, a reply of {"id": 42} makes it 42 and dispatches
    // LevelSaveEvent; with id 7 the same reply is only logged and the id stays 7. A null reply, or
    // a reply id below 1, is dropped in both cases.
    bool hasId = reply && reply->is_object() && reply->contains("id") && !(*reply)["id"].is_null();
    if (!reply || reply->is_null() || (hasId && util::loose::toInt((*reply)["id"]) < 1)) {
        LOG("bogus response from level save");
        return;
    }
    if (id < 1) {
        if (reply->is_object() && reply->contains("errors")) {
            LOG("Error response from server:", util::writeJson((*reply)["errors"]));
            return;
        }
        // Without an id the level would stay unknown to the back end while its
        // window believed it saved.
        if (!hasId) {
            LOG("bogus response from level save");
            return;
        }
        id = util::loose::toInt((*reply)["id"]);
        LOG("got a new level id assigned:", id);
        auto self = selfLevel();
        dispatchEvent(std::make_shared<events::LevelSaveEvent>(self));
        return;
    }
    if (!hasId || util::loose::toInt((*reply)["id"]) != id) LOG("got a bad id from server save");
}

// --- loading ---

void Level::load() {
    // loading stays true while the reply is awaited, and a second call in that time is refused: it
    // would replace the layers and the client that belong to the first request.
    if (loading) {
        LOG("Level ", toString(), " is already loading!");
        return;
    }
    LOG("+Use Tile Rendering");
    renderSurface = newRenderSurface();
    _loaded = false;
    loading = true;
    // Each load starts with a new physics world in place of the one made by the constructor or
    // used by the load before.
    simulator = newSimulator();
    bgLayer = std::make_shared<display::Sprite>();
    bgLayer->set_name("background layer");
    uiLayer = std::make_shared<display::Sprite>();
    uiLayer->set_name("UI layer");
    // The order of these calls places the render surface, when it is a display object, between the
    // background and the UI layer among the level's children.
    addChild(bgLayer);
    if (auto surface = displayOf(renderSurface)) addChild(surface);
    addChild(uiLayer);

    auto me = selfLevel();
    auto request = server::requests::entityForLevel(id);
    levelRestClient = server::RESTClient::create(request);
    // The listeners go on before invoke because a reply can be handled inside that call; added
    // afterwards, they would miss it.
    levelRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &Level::loadFailure);
    levelRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &Level::loadHandler);
    levelRestClient->verbose = false;
    levelRestClient->invoke(request);
    LOG("level loading started");
}

namespace {

// What the others' copies of their placed player objects are made from.
void tellPawnSpec(const core::EntityClass& cls, int32_t x, int32_t y, int32_t objectId, int32_t levelId,
                  const std::optional<std::string>& name) {
    // Without multiplayer there is no one to tell, and the call does nothing.
    auto multiplayer = World::get_instance()->multiplayer;
    if (!multiplayer) return;
    // The class travels by id: a description is plain data.
    Level::Json pawn = {{"entityClass", cls.get_id()},
                        {"x", x},
                        {"y", y},
                        {"id", objectId},
                        {"levelId", levelId},
                        {"name", name ? Level::Json(*name) : Level::Json()}};
    multiplayer->addPawnSpec(pawn);
}

}  // namespace

void Level::loadHandler(server::RESTClientEvent& event) {
    LOG("Level loading handler...");
    // loading doubles as the mark that a reply is still wanted. Once something has cleared it, a
    // reply that comes in is dropped and puts no objects into the level.
    if (!loading) {
        LOG("Level loading canceled");
        return;
    }
    loading = false;
    auto me = selfLevel();

    // Persistent objects come back as they were instead of from their records.
    auto carried = globals;
    // A copy is walked because insert calls updatePersistence, which can add to globals or erase
    // from it and so upset a walk over the list itself.
    for (const auto& [g, stored] : carried) {
        if (!g) {
            LOG("NULL GLOBAL ENTITY WTF|!");
            continue;
        }
        if (!g->entityClass) {
            LOG("NULL GLOBAL ENTITYCLASS WTF|!");
            continue;
        }
        LOG("Check global:", g->toString());
        const auto& persistence = g->entityClass->persistence;
        // A local object returns only to the level whose id it carries, a global one to whichever
        // level is loading. globals also holds objects whose class has no persistence set; these
        // fall to the last branch and are not brought back.
        if (persistence && *persistence == core::EntityClass::PERSISTENCE_LOCAL) {
            if (g->get_levelId() != id) continue;
            LOG("Add persistent local:", g->toString());
        } else if (persistence && *persistence == core::EntityClass::PERSISTENCE_GLOBAL) {
            LOG("Add global:", g->toString());
        } else {
            continue;
        }
        // A despawned persistent object stays out of play but joins this level's zombies, from
        // where reset can bring it back.
        if (g->zombie) {
            zombies.push_back(g);
            LOG("do not reinsert zombie:", g->toString());
            continue;
        }
        insert(g);
        g->messagesRegistered = false;
        messageRegistry->registerAllMailboxes(g);
        // A placed player object of this player's, come along without a
        // record here, still stands for a player: the others' copies of
        // theirs are made from it.
        if (g->isMine && g->get_id() > 0 && g->entityClass->get_replicationPolicy() == 2) {
            // gridPos counts cells while the description holds pixels: with a grid size of 32,
            // cell 3 becomes 96.
            double s = Grid::get_size();
            tellPawnSpec(*g->entityClass, util::toInt32Checked(g->gridPos.x * s),
                         util::toInt32Checked(g->gridPos.y * s), g->get_id(), id,
                         g->name.empty() ? std::nullopt : std::optional<std::string>(g->name));
        }
    }

    const Json& data = event.response;
    // With a null or an error reply entityDataList stays unset, so processEntityList returns at
    // once and the level does not become loaded. As loading is already false, load can be called
    // again.
    if (data.is_null()) {
        showLoadAlert();
        return;
    }
    if (data.is_object() && data.contains("errors")) {
        LOG("ERROR LOADING LEVEL:", util::writeJson(data["errors"]));
        showLoadAlert();
        return;
    }
    // A reply that is neither an array nor an error gives an empty list, not an unset one, so the
    // level then finishes loading without any records.
    std::vector<Json> list;
    if (data.is_array())
        for (const auto& envelope : data) list.push_back(envelope);
    entityDataList = std::move(list);
}

// An empty or failed load would otherwise leave the player on "Loading..."
// with no word; the level can be entered again to retry.
void Level::showLoadAlert(const Json& response) {
    World::get_instance()->showLoadFailure("Level load failure", response, true);
}

void Level::loadFailure(server::RESTClientEvent& event) {
    showLoadAlert(event.response);
    // Cleared so that entering the level again retries the request.
    loading = false;
}

void Level::processEntityList(int32_t max) {
    // Creates at most max entities a call, so that a large level is spread over several frames.
    // Skipped records do not count. With max 100, 250 good records take three calls, the third
    // creating 50 and finishing the load; 200 records also take three, as the second returns on
    // reaching max and only the third finds the list empty.
    if (!entityDataList) return;
    auto& list = *entityDataList;
    LOG("found ", static_cast<int64_t>(list.size()), " sets of entity data");
    auto me = selfLevel();
    auto world = World::get_instance();

    // Ids of the objects in globals, collected anew on each call. A record with one of these ids
    // is skipped below, or an object that loadHandler brought back would exist twice.
    std::set<int32_t> globalIds;
    for (const auto& [g, stored] : globals)
        if (g) globalIds.insert(g->get_id());

    int32_t count = 0;
    while (!list.empty()) {
        // The record leaves the list before it is checked, so a bad one is logged once and not
        // tried again. Taking from the back means that the last record of the reply is created
        // first.
        Json envelope = std::move(list.back());
        list.pop_back();
        if (!envelope.is_object()) {
            LOG("cowardly refusing to parse this:", envelope.is_null() ? std::string("null") : util::writeJson(envelope));
            continue;
        }
        const Json record = envelope.contains("entity") && envelope["entity"].is_object() ? envelope["entity"]
                                                                                         : Json::object();
        int32_t classId = util::loose::readInt(record, "entity_class_id");
        auto cls = world->library ? world->library->byId(classId) : nullptr;
        if (!cls) {
            auto text = util::loose::readText(record, "entity_class_id");
            LOG("[ERROR] missing entity class for id:", text ? *text : std::string("null"));
            continue;
        }
        // Tested here because the image is cloned below without a further check.
        if (!cls->get_image()) {
            LOG("[ERROR] missing image for entity class:", cls->toString());
            continue;
        }
        int32_t recordId = util::loose::readInt(record, "id");
        if (globalIds.count(recordId)) {
            for (const auto& [g, stored] : globals)
                if (g && g->get_id() == recordId) {
                    LOG("SKIP duplicate insert of global object:", g->toString());
                    break;
                }
            continue;
        }

        double s = Grid::get_size();
        double gx = util::loose::readNumber(record, "grid_pos_x");
        double gy = util::loose::readNumber(record, "grid_pos_y");
        // Worlds up to version 1 store positions shifted by a fixed number of cells, which is
        // taken off first. With a grid size of 32 and an offset of 4, a stored 10 becomes (10 - 4)
        // * 32 = 192, while in a later world it becomes 320.
        bool current = world->vantrelVersion > 1;
        double px = current ? gx * s : (gx - core::Entity::legacyOffsetX) * s;
        double py = current ? s * gy : (gy - core::Entity::legacyOffsetY) * s;
        // The limit applies on both sides of the origin and is tested while the position is still
        // a double, before the conversion to int.
        if (std::abs(px) > MAX_PLACEMENT || std::abs(py) > MAX_PLACEMENT) {
            LOG("ERROR - placed object at grid position ", gx, ",", gy, " refused (at most ", MAX_PLACEMENT,
                " pixels from the origin)");
            continue;
        }
        int32_t x = util::toInt32Checked(px), y = util::toInt32Checked(py);

        auto entity = core::Entity::create(cls, x, y, cls->get_image()->clone(), id);
        auto name = util::loose::readText(record, "name");
        // In worlds after version 1 a placed object with replication policy 2 belongs to this
        // player. The description is given recordId directly, since the entity receives its id
        // only afterwards.
        if (current && cls->get_replicationPolicy() == 2) {
            entity->isMine = true;
            tellPawnSpec(*cls, x, y, recordId, id, name);
        }
        // The id has to be set before insert, which passes a negative id on to the renderer as the
        // mark of a transient object.
        entity->set_id(recordId);
        entity->name = name ? *name : std::string();
        insert(entity);

        // Scale is applied only when the record holds both factors and they are not both 1. A
        // record with just one of them leaves the entity at the scale it was created with.
        bool hasX = util::loose::has(record, "scale_x"), hasY = util::loose::has(record, "scale_y");
        if (hasX && hasY) {
            double sx = util::loose::readNumber(record, "scale_x"), sy = util::loose::readNumber(record, "scale_y");
            if (!(sx == 1 && sy == 1)) entity->updateInitialScale(sx, sy);
        }
        if (cls->networkEnabled) entity->updateNetworking();

        ++count;
        // Returns before the finishing steps even if this was the last record; the next call finds
        // the list empty and does them.
        if (count >= max) {
            LOG("processed ", count, " entities without finding the end, bail");
            return;
        }
    }

    if (world->multiplayer) world->multiplayer->onLevelLoaded();
    // The list is dropped and _loaded set before LOADED goes out, so a listener already sees a
    // loaded level and may call reset or unload, which do nothing before that.
    entityDataList.reset();
    _loaded = true;
    if (renderSurface) renderSurface->set_spriteMode(BuilderState::mode == BuilderState::BUILD_MODE);
    display::Event loaded(LOADED);
    dispatchEvent(loaded);
    // In build mode the load ends here: colliders are not merged and the world does not start to
    // play.
    if (BuilderState::mode == BuilderState::BUILD_MODE) return;
    if (simulator && simulator->collisionMerger) simulator->collisionMerger->buildColliders();
    world->play();
}

void Level::unload() {
    LOG("unloading level:", toString(), " is loaded:", _loaded);
    if (!_loaded) return;
    auto me = selfLevel();
    // Cleared before the teardown, so that a reset or a second unload called from one of the steps
    // below returns at once.
    _loaded = false;

    // Undoes initMouse. Clearing mouseHandler lets a later initMouse register the listeners again.
    if (auto stage = get_stage()) {
        stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, me, &Level::onMouseMove);
        stage->removeEventListener(display::MouseEvent::MOUSE_DOWN, me, &Level::onMouseMove);
    }
    mouseHandler = false;

    if (levelRestClient) {
        // The handlers come off before the client is cleaned up, so a late reply no longer reaches
        // them.
        levelRestClient->removeEventListener(server::RESTClientEvent::SUCCESS, me, &Level::loadHandler);
        levelRestClient->removeEventListener(server::RESTClientEvent::FAILURE, me, &Level::loadFailure);
        levelRestClient->cleanup();
        levelRestClient.reset();
    }

    // The Emitter nodes drop the particle emitters of this level now, not at
    // the next level's load: until then an object's signal would still emit
    // through them.
    logic::components::Emitter::resetAllNodes(false);
    // Walked as a copy, since an emitter may take itself off the list while it is being reset.
    for (const auto& emitter : std::vector(emitters)) emitter->reset();
    if (simulator && simulator->collisionMerger) simulator->collisionMerger->destroyColliders();
    emitters.clear();
    core::ParticleEmitter::releasePool();

    safeRemoveChild(bgLayer, "bgLayer");
    safeRemoveChild(uiLayer, "uiLayer");
    safeRemoveChild(displayOf(renderSurface), "renderSurface");
    // The physics world is a child of the level only while debug drawing is on, see set_debug.
    if (_debug) safeRemoveChild(displayOf(simulator), "simulator");
    if (simulator) simulator->cleanup();

    zombies.clear();
    for (EntityMap* map : {&entities, &bgEntities, &uiEntities}) {
        // removeEntity erases from this very map, so a copy is walked. It also keeps the objects
        // alive until their cleanup.
        auto objects = *map;
        for (const auto& [key, entity] : objects) {
            // removeEntity refuses an object without a class, so it has to run before cleanup.
            removeEntity(entity);
            if (entity->entityClass) entity->cleanup();
        }
    }
    entities.clear();
    bgEntities.clear();
    uiEntities.clear();
    for (auto& layer : spaceMap) layer.clear();

    if (renderSurface) renderSurface->cleanup();
    messageRegistry->cleanup();
    // Finished here rather than on the next level's first frame: a persistent
    // object inserted again before that frame would otherwise be dropped from
    // the per-frame lists and stop updating.
    processDeadList();
    smartObjects.clear();
    dynamicObjects.clear();
    if (auto multiplayer = World::get_instance()->multiplayer) multiplayer->resetLevelData();
    Grid::levelUnloaded();
    loading = false;
}

// --- per-frame update ---

void Level::processDeadList() {
    // removeEntity leaves smartObjects and dynamicObjects alone, because think may be walking them
    // by index at that moment. The removed objects are taken off here, at the start of the next
    // frame.
    while (!deadList.empty()) {
        auto o = deadList.back();
        deadList.pop_back();
        LOG("clean up dead entity from previous frame:", o->toString());
        // A negative id marks a transient object. It is cleaned up here and its particle marked
        // dead; the others only leave the per-frame lists.
        if (o->get_id() < 0) {
            LOG("entity was transient...");
            // Taken first: cleaning the object up lets go of its particle.
            auto particle = std::static_pointer_cast<core::Particle>(o->particle);
            if (o->entityClass) o->cleanup();
            if (particle) particle->state = core::Particle::STATE_DEAD;
        }
        eraseFirst(smartObjects, o);
        eraseFirst(dynamicObjects, o);
        LOG("Current smart objects:", static_cast<int64_t>(smartObjects.size()));
    }
}

void Level::think(double t) {
    auto me = selfLevel();  // a level switch below drops the world's reference
    logic::Node::startFrame();
    util::Profiler::think();
    processDeadList();

    if (auto next = nextLevel.lock()) {
        // Counts frames down and skips the rest of think meanwhile. With switchDelay 2, two frames
        // return here and the third, which reads 0, changes the level.
        int32_t n = switchDelay--;
        if (n > 0) return;
        LOG("nextLevel found, and delay hit:", next->toString());
        World::get_instance()->set_level(next);
        nextLevel.reset();
        return;
    }

    // Until loading and start-up are both complete, a frame does nothing but create entities. With
    // no records queued the call returns at once.
    if (loading || !_loaded || !BuilderState::startupComplete) {
        processEntityList(OBJECTS_PER_FRAME);
        return;
    }

    auto world = World::get_instance();
    // Pausing stops the physics here and the emitters further down; the smart objects still think.
    // Physics runs first, so behaviours see this frame's positions.
    if (!world->paused) {
        util::Profiler::startPhysics();
        if (simulator) simulator->update();
        util::Profiler::endPhysics();
    }

    if (BuilderState::live || BuilderState::mode == BuilderState::PLAY_MODE) {
        util::Profiler::smart = static_cast<int32_t>(smartObjects.size());
        if (renderSurface) {
            const auto& view = renderSurface->viewRect;
            const auto& scroll = renderSurface->scroll;
            // The part of the world in view. With an 800 pixel wide view at x 0 and scroll.x -100
            // it runs from 100 to 900. Zoom 2 halves the width to 400 about the same centre: left
            // becomes 100 - (400 - 800) / 2 = 300 and right 700.
            double left = view.x - scroll.x, top = view.y - scroll.y;
            double right = view.x + view.width - scroll.x, bottom = view.y + view.height - scroll.y;
            double z = renderSurface->zoom();
            if (z != 1) {
                double w = right - left, h = bottom - top;
                double w2 = w / z, h2 = h / z;
                left -= (w2 - w) / 2;
                top -= (h2 - h) / 2;
                right = left + w2;
                bottom = top + h2;
            }
            viewBounds = math::Bounds(left, top, right, bottom);
        }
        // Behaviours may append to the list while it is walked.
        for (size_t i = 0; i < smartObjects.size(); ++i) {
            if (i + core::Entity::THINK_AHEAD < smartObjects.size())
                smartObjects[i + core::Entity::THINK_AHEAD]->prefetchForThink();
            // Held by its own pointer, because an append during think may move the list's storage
            // or the object may be removed from the level.
            auto o = smartObjects[i];
            o->think(o, t);
        }
        // A second pass, so that drawing is prepared only after all smart objects have thought and
        // may have moved one another.
        for (size_t i = 0; i < smartObjects.size(); ++i) {
            auto o = smartObjects[i];
            o->preRender();
            // Walked as a copy, so a change to the attachments during the walk cannot upset it.
            auto attached = o->attachments;
            for (const auto& a : attached) a->preRender();
        }
        // These objects have no behaviour to run, only a position or rotation to bring up to date.
        // makeSmartObject keeps an object off this list once it is smart, so it is not prepared
        // twice.
        for (size_t i = 0; i < dynamicObjects.size(); ++i) {
            auto o = dynamicObjects[i];
            o->preRender();
        }
        // Emitters may retire (and leave the list) while it is walked.
        if (!world->paused)
            for (size_t i = 0; i < emitters.size(); ++i) {
                auto emitter = emitters[i];
                emitter->think(t);
                // When an emitter has left the list, the next one has moved into its slot. With A,
                // B, C and A retiring at index 0, slot 0 holds B, so the index steps back and B is
                // not skipped. The step below 0 wraps, and the loop's increment brings it back to
                // 0.
                if (i < emitters.size() && emitters[i] != emitter) --i;
            }
        if (BuilderState::live) logic::LiveMode::think(t);
    }

    // The sprite editor is open in edit mode, so it runs outside the game update.
    // A local holder: the window may close (and clear the field) while it thinks.
    if (auto window = drawWindow) window->think();

    if (_debug && simulator) {
        if (auto d = displayOf(simulator)) {
            // The physics drawing is moved along with the scroll so that it lies over the objects
            // it belongs to.
            math::Vector2D scroll = renderSurface ? renderSurface->scroll : math::Vector2D();
            d->set_x(scroll.x);
            d->set_y(scroll.y);
        }
        simulator->render();
    }

    if (BuilderState::mode != BuilderState::BUILD_MODE && renderSurface) renderSurface->render();
    // A new mouse position, set by onMouseMove, lasts until the end of one full frame.
    newMouse.reset();
}

// --- object management ---

bool Level::insert(const EntityPtr& o) {
    // Puts the object into its layer map, the cell index, the mailboxes, the per-frame lists, the
    // renderer and the physics; removeEntity has to undo what is added here. Returns false and
    // changes nothing for an object without a class or one already in its layer.
    if (!o || !o->entityClass) {
        LOG("ERROR - cannot insert cleaned entity");
        return false;
    }
    auto cls = o->entityClass;
    // Inserted twice, the object would go to the renderer a second time and get
    // a fresh body in place of the one that carries its motion.
    const EntityMap& own = cls->bgGlobalLayer ? bgEntities : (cls->uiGlobalLayer ? uiEntities : entities);
    if (auto it = own.find(o->key); it != own.end() && it->second == o) {
        LOG("ERROR - entity already in the level:", o->toString());
        return false;
    }
    int32_t layer;
    // A class flagged for both layers counts as background. Background objects skip
    // updatePersistence, so insert does not file them in globals.
    if (cls->bgGlobalLayer) {
        bgEntities[o->key] = o;
        layer = MAP_BG;
    } else {
        if (cls->uiGlobalLayer) {
            uiEntities[o->key] = o;
            layer = MAP_UI;
        } else {
            entities[o->key] = o;
            layer = MAP_FG;
        }
        updatePersistence(o);
    }
    // The cells are worked out from gridPos, which therefore has to be set before insert.
    insertSpaceMap(o, layer);
    messageRegistry->registerAllMailboxes(o);
    // Has to come before handleDynamic, which passes over an object that is already on the smart
    // list.
    if (o->isAttachment() || hasBehaviorOrNetwork(*cls)) makeSmartObject(o);
    handleDynamic(o);
    if (renderSurface) renderSurface->insert(o, layer, o->get_id() < 0);
    cls->refreshUI();
    o->rebuildPhysics(simulator);
    return true;
}

void Level::removeEntity(const EntityPtr& o) {
    if (!o || !o->entityClass) {
        LOG("ERROR - attempted to removeEntity() on cleaned entity");
        return;
    }
    auto cls = o->entityClass;
    // Each layer has its own map, cells and renderer layer, so the removal must take the same
    // branch as insert did, background first. In all three cases the object ends up in deadList.
    if (cls->bgGlobalLayer) {
        removeBgEntity(o);
        deadList.push_back(o);
        return;
    }
    if (cls->uiGlobalLayer) {
        removeUiEntity(o);
        cls->removeUI();
        deadList.push_back(o);
        return;
    }
    // Has to run before the object is erased from entities: for an attachment deleteSpaceMap looks
    // in that map to tell whether the object has cells at all.
    deleteSpaceMap(o, MAP_FG);
    if (renderSurface) renderSurface->remove(o, MAP_FG, o->get_id() < 0);
    messageRegistry->unregisterAllMailboxes(o);
    deadList.push_back(o);
    o->detachAll();
    entities.erase(o->key);
    if (o->physics && simulator) simulator->destroyPhysics(o->physics);
    cls->removeUI();
}

void Level::removeBgEntity(const EntityPtr& o) {
    LOG("removing background entity:", o->toString(), " and image:", o->get_image() ? "[Image]" : "null");
    deleteSpaceMap(o, MAP_BG);
    if (renderSurface) renderSurface->remove(o, MAP_BG, false);
    messageRegistry->unregisterAllMailboxes(o);
    bgEntities.erase(o->key);
    LOG("destroy bg physics:", o->physics ? "[Body]" : "null");
    if (o->physics && simulator) simulator->destroyPhysics(o->physics);
}

void Level::removeUiEntity(const EntityPtr& o) {
    LOG("removing UI entity:", o->toString(), " and image:", o->get_image() ? "[Image]" : "null");
    // As for the other layers, the cells are cleared while the object is still filed in
    // uiEntities, which deleteSpaceMap checks for an attachment.
    deleteSpaceMap(o, MAP_UI);
    if (renderSurface) renderSurface->remove(o, MAP_UI, false);
    messageRegistry->unregisterAllMailboxes(o);
    uiEntities.erase(o->key);
    LOG("destroy ui physics:", o->physics ? "[Body]" : "null");
    if (o->physics && simulator) simulator->destroyPhysics(o->physics);
}

void Level::destroyEntity(const EntityPtr& o) {
    if (!o) {
        LOG("Error: cannot remove null entity");
        return;
    }
    LOG("destroyEntity: ", o->toString(), " from server");
    // removeEntity needs the object's class and so comes before cleanup. It also leaves the object
    // in deadList, and the next frame takes it off the per-frame lists.
    removeEntity(o);
    o->destroy();
    if (o->entityClass) o->cleanup();
}

bool Level::removed(const EntityPtr& o) const {
    // Both tests are needed: a despawned object with a record stays marked as a zombie, while a
    // run-time object is known as removed only until processDeadList empties the list.
    return o && (o->zombie || std::find(deadList.begin(), deadList.end(), o) != deadList.end());
}

void Level::despawn(const EntityPtr& o) {
    if (!o || !o->entityClass) return;
    // Removed already (earlier this frame, or kept as a zombie): a second
    // removal would record it twice and announce "Despawned" twice.
    if (removed(o)) return;
    auto cls = o->entityClass;
    removeEntity(o);
    // An object with id 42 has a record, so it is kept as a zombie for reset to bring back. One
    // with id 0 or below is forgotten.
    if (o->get_id() >= 1) {
        zombies.push_back(o);
        o->zombie = true;
    } else {
        // A run-time object has no record to come back from: dead, it must
        // not ride along into the next level for its class's persistence.
        auto it = std::find_if(globals.begin(), globals.end(), [&](const auto& entry) { return entry.first == o; });
        if (it != globals.end()) globals.erase(it);
    }
    // removeEntity detaches only foreground objects; this call covers the background and UI ones
    // too.
    o->detachAll();
    // Sent once the object counts as removed, so a listener that despawns it again changes
    // nothing.
    events::DespawnEvent despawned(o);
    cls->dispatchEvent(despawned);
    auto multiplayer = World::get_instance()->multiplayer;
    if (cls->networkEnabled && multiplayer) {
        server::MultiplayerController::cleanupNetworking(o);
        // Told by its owner whatever its class: a crate its player object
        // dropped is this player's to take back, at every peer and from the
        // spawns a later joiner is sent.
        if (cls->get_replicationPolicy() != 0 && server::ObjectOwners::toldHere(*o, multiplayer->isHost()))
            multiplayer->onSharedObjectDespawn(o->get_id());
    }
    o->running = false;
}

void Level::insertSpaceMap(const EntityPtr& o, int32_t layer) {
    if (!o || layer < 0 || layer > 2) return;
    int32_t x = util::toInt32Checked(o->gridPos.x), y = util::toInt32Checked(o->gridPos.y);
    auto& map = spaceMap[layer];
    auto& own = map[x][y];
    // A second entry would outlive the first removal as a ghost in its cells.
    if (listed(own, o)) {
        LOG("ERROR - entity already in the cell index:", o->toString());
        return;
    }
    // New entries go to the front, which is where cellContents looks. The object's own cell
    // receives it here and again in the loop at offset 0, 0: a 2 by 1 object at 5, 3 is listed
    // twice in cell 5, 3 and once in cell 6, 3. deleteSpaceMap counts on this and erases from that
    // cell twice.
    own.insert(own.begin(), o);
    int32_t cols = o->entityClass ? o->entityClass->get_cols() : 1;
    int32_t rows = o->entityClass ? o->entityClass->get_rows() : 1;
    for (int32_t i = 0; i < cols; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            auto cx = cellIndex(x, i), cy = cellIndex(y, j);
            // Cells beyond the largest index are left out, and deleteSpaceMap skips the same ones.
            if (!cx || !cy) continue;
            auto& cell = map[*cx][*cy];
            cell.insert(cell.begin(), o);
        }
}

void Level::deleteSpaceMap(const EntityPtr& o, int32_t layer) {
    if (!o) {
        LOG("ERROR - cannot delete bogus entity from spacemap");
        return;
    }
    // The cells are found again from gridPos, so it must still be what it was when insertSpaceMap
    // filed the object; otherwise entries stay behind in the old cells.
    int32_t x = util::toInt32Checked(o->gridPos.x), y = util::toInt32Checked(o->gridPos.y);
    if (layer < 0 || layer > 2) {
        LOG("ERROR - cannot delete entity from bogus spacemap");
        return;
    }
    // A carried item lives in its carrier's list, never in the level's layer
    // or its cell index (Entity::attach): dropped, or gone with its carrier,
    // it has no cell to leave.
    if (o->isAttachment() && !filedIn(layer == MAP_BG ? bgEntities : (layer == MAP_UI ? uiEntities : entities), o))
        return;
    auto& map = spaceMap[layer];
    auto column = map.find(x);
    // The cell is looked up before it is used, because the [] below would create an empty one for
    // a missing index.
    if (column == map.end() || !column->second.count(y)) {
        LOG("ERROR - cannot delete entity from bogus spacemap");
        return;
    }
    // Takes out the extra entry of the object's own cell; the loop below removes one from each
    // cell it covers, this one included.
    eraseFirst(column->second[y], o);
    int32_t cols = o->entityClass ? o->entityClass->get_cols() : 1;
    int32_t rows = o->entityClass ? o->entityClass->get_rows() : 1;
    for (int32_t i = 0; i < cols; ++i) {
        auto cx = cellIndex(x, i);
        auto col = cx ? map.find(*cx) : map.end();
        if (col == map.end()) continue;
        for (int32_t j = 0; j < rows; ++j) {
            auto cy = cellIndex(y, j);
            if (!cy) continue;
            auto cell = col->second.find(*cy);
            if (cell != col->second.end()) eraseFirst(cell->second, o);
        }
    }
}

Level::EntityPtr Level::cellContents(int32_t x, int32_t y) const {
    // Answers for the layer being edited, not for the whole level. An unknown layer, an empty cell
    // or one never used gives null; otherwise the object inserted last is returned.
    int32_t layer = Grid::get_editingLayer();
    if (layer < 0 || layer > 2) return nullptr;
    const auto& map = spaceMap[layer];
    auto column = map.find(x);
    if (column == map.end()) return nullptr;
    auto cell = column->second.find(y);
    if (cell == column->second.end() || cell->second.empty()) return nullptr;
    return cell->second.front();
}

void Level::makeSmartObject(const EntityPtr& o) {
    // Keeps the list free of duplicates, or the object would think twice a frame. Leaving
    // dynamicObjects keeps it from being prepared for drawing twice.
    if (!listed(smartObjects, o)) smartObjects.push_back(o);
    eraseFirst(dynamicObjects, o);
}

void Level::handleDynamic(const EntityPtr& o) {
    if (!o || !o->entityClass) return;
    const auto& cls = *o->entityClass;
    // Tests only the class's own behaviour. An inherited one shows in the object already being on
    // the smart list, checked below.
    if (cls.behaviorComponent) return;
    // An object that neither moves nor rotates needs no preparation per frame and goes on neither
    // list.
    if (!cls.get_moves() && !cls.get_physicsRotEnabled()) return;
    if (listed(dynamicObjects, o) || listed(smartObjects, o)) return;
    dynamicObjects.push_back(o);
}

void Level::insertEmitter(const std::shared_ptr<core::ParticleEmitter>& emitter) { emitters.push_back(emitter); }

void Level::removeEmitter(const std::shared_ptr<core::ParticleEmitter>& emitter) {
    auto it = std::find(emitters.begin(), emitters.end(), emitter);
    if (it != emitters.end()) emitters.erase(it);
}

bool Level::updatePersistence(const EntityPtr& o) {
    if (!o || !o->entityClass) {
        LOG("Error: cannot check persistence setting of null eclass:", o ? o->toString() : std::string("null"));
        return false;
    }
    const auto& persistence = o->entityClass->persistence;
    // Entries are found by the object itself, not by its id, since run-time objects may lack a
    // distinct one.
    auto it = std::find_if(globals.begin(), globals.end(), [&](const auto& entry) { return entry.first == o; });
    if (persistence && *persistence == core::EntityClass::PERSISTENCE_NONE) {
        if (it != globals.end()) globals.erase(it);
        return false;
    }
    // A class without a persistence setting is filed as well, under the text "null". Only the
    // explicit setting for none removes the entry and returns false.
    std::string text = persistence ? *persistence : std::string("null");
    if (it != globals.end())
        it->second = text;
    else
        globals.emplace_back(o, text);
    return true;
}

void Level::resetGlobals() { globals = {}; }

namespace {

// The objects a load takes in as they are, of the persistence (loadHandler).
std::set<int32_t> keptOf(const char* persistence, std::optional<int32_t> levelId) {
    // The tests have to match those in loadHandler, zombies excluded, or the ids would name
    // objects that a load does not bring back. Without a levelId the object's level does not
    // matter.
    std::set<int32_t> ids;
    for (const auto& [g, stored] : Level::globals)
        if (g && g->entityClass && !g->zombie && g->entityClass->persistence &&
            *g->entityClass->persistence == persistence && (!levelId || g->get_levelId() == *levelId))
            ids.insert(g->get_id());
    return ids;
}

}  // namespace

std::set<int32_t> Level::comingAlong() { return keptOf(core::EntityClass::PERSISTENCE_GLOBAL, std::nullopt); }

std::set<int32_t> Level::keptFor(int32_t levelId) { return keptOf(core::EntityClass::PERSISTENCE_LOCAL, levelId); }

const std::string* Level::globalEntry(const EntityPtr& o) {
    // The result points into globals, so it must not be kept across a call that changes the list.
    // Null means that the object is not filed.
    for (const auto& entry : globals)
        if (entry.first == o) return &entry.second;
    return nullptr;
}

void Level::reset(bool closePopUp) {
    if (!_loaded) return;
    auto me = selfLevel();
    if (renderSurface) {
        renderSurface->bgDirty();
        renderSurface->set_spriteMode(BuilderState::mode == BuilderState::BUILD_MODE);
        renderSurface->setMaskEnabled(BuilderState::mode == BuilderState::PLAY_MODE && BuilderState::live);
    }
    if (closePopUp)
        if (auto popUp = std::dynamic_pointer_cast<ui::PopUp>(Grid::currentWindow.lock())) popUp->close();
    // The list is taken over first, because an object despawned again while it is being revived is
    // added to zombies during the walk. Objects that cannot be reset are not put back and so stay
    // gone.
    auto risen = std::move(zombies);
    zombies = {};
    for (const auto& z : risen) {
        if (z->get_canReset()) {
            LOG("resurrecting:", z->toString());
            insert(z);
            z->reset();
        } else {
            LOG("NOT resurrecting:", z->toString());
        }
    }
    auto world = World::get_instance();
    // The classes are reset before the objects still in play, which may read their class's state
    // as they reset.
    if (world->library) {
        for (const auto& cls : world->library->get_allFG()) cls->reset();
        for (const auto& cls : world->library->get_allBG()) cls->reset();
        for (const auto& cls : world->library->get_allUI()) cls->reset();
    }
    // Copies are walked here and below, as a reset may insert or remove objects. One that has lost
    // its class in the meantime is passed over.
    auto smart = smartObjects;
    for (const auto& o : smart)
        if (o->entityClass) o->reset();
    auto dynamic = dynamicObjects;
    for (const auto& o : dynamic)
        if (o->entityClass) o->reset();
    for (const auto& emitter : std::vector(emitters)) emitter->reset();
    if (simulator && simulator->collisionMerger) simulator->collisionMerger->reset();
    core::ParticleEmitter::releasePool();
}

void Level::buildBG() {
    // Comes first because the size of viewRect is read below for the background rectangle.
    if (renderSurface) renderSurface->resize();
    if (bgLayer) {
        auto& g = bgLayer->get_graphics();
        g.clear();
        g.beginFill(bgColor, 1);
        // Without a render surface the world's own view size is used.
        double w = renderSurface ? renderSurface->viewRect.width : World::get_instance()->_viewWidth;
        double h = renderSurface ? renderSurface->viewRect.height : World::get_instance()->_viewHeight;
        g.drawRect(0, 0, w, h);
        g.endFill();
    }
    // The stage takes the level's colour only when the view expands; in the other scale modes it
    // is set to 0, black.
    if (auto stage = get_stage()) stage->set_color(BuilderState::scaleMode == ScaleMode::ExpandView ? bgColor : 0);
}

bool Level::set_debug(bool value) {
    if (value == _debug) return value;
    // The flag is kept even if the physics world cannot be displayed, as think and unload consult
    // it. The result is the value passed in, whether or not anything changed.
    _debug = value;
    auto d = displayOf(simulator);
    if (!d) return value;
    if (value && !contains(d))
        addChild(d);
    else if (!value && contains(d))
        removeChild(d);
    return value;
}

void Level::initMouse() {
    auto stage = get_stage();
    if (!stage) {
        LOG("Error: cannot init mouse with no stage");
        return;
    }
    // Keeps the listeners from being registered twice; unload clears the flag when it removes
    // them.
    if (mouseHandler) return;
    auto me = selfLevel();
    stage->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &Level::onMouseMove, false, 0, true);
    // A press uses the same handler as a move, so the position is right even when the pointer goes
    // down without having moved there first.
    stage->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &Level::onMouseMove, false, 0, true);
    mouseHandler = true;
}

void Level::onMouseMove(display::MouseEvent& event) {
    mousePos = display::Point(event.stageX, event.stageY);
    // World coordinates are those of the world that holds the level.
    display::Point world = mousePos;
    // Without a parent the position stays in stage coordinates.
    if (auto parent = get_parent()) world = parent->globalToLocal(mousePos);
    mousePos = world;
    newMouse = world;
    auto registry = util::NetworkRegistry::get_instance();
    // The position goes to the network only while the registry asks for mouse moves.
    if (registry && registry->replicateMouseMove)
        registry->setNetMouseOut(util::toInt32Checked(world.x), util::toInt32Checked(world.y));
}

void Level::safeRemoveChild(const std::shared_ptr<display::DisplayObject>& child, const std::string& label) {
    // A child that is null or belongs to another parent is only logged, so unload can pass
    // whatever it has, including the null displayOf gives for a surface that is not a display
    // object.
    if (child && child->get_parent().get() == this) {
        removeChild(child);
        return;
    }
    LOG("Error: unable to remove child:", label);
}

}  // namespace game
