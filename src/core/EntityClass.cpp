/*
 * Loads an object class from a JSON record and the back end, then serves as the template that
 * placed entities are made from and polled through. Loading has two independent halves, sprite
 * (animations, then PNG) and behaviours; each sets its flag in loadInfo and calls checkLoadStatus,
 * which builds the tile geometry and dispatches COMPLETE once both are set. Classes form a tree: a
 * child refers to its parent weakly, a parent holds its children strongly, and triggers, collision
 * targets and dynamicRender pass down it. Changes reach entities as class events, so setters that
 * dispatch differ from plain field writes. Requests run through clients the class owns, and
 * starting a new one drops the earlier client of that kind.
 */
#include "core/EntityClass.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "assets/Animation.h"
#include "assets/Image.h"
#include "assets/SpriteSheet.h"
#include "core/BehaviorReader.h"
#include "core/Entity.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Tileset.h"
#include "events/EntityClassEvent.h"
#include "events/VersionCheckEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/hud/UINode.h"
#include "model/BehaviorComponent.h"
#include "model/User.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "appstate/Grid.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "core/MailboxList.h"
#include "util/Numbers.h"
#include "util/TagRegistry.h"

namespace core {

namespace loose = util::loose;

namespace {
std::string nameText(const std::optional<std::string>& name) { return name ? *name : std::string("null"); }

// A material value from a record: non-finite gives the fallback, anything outside
// [low, high] is pulled in; either way one log line names the key.
double material(const char* key, double value, double fallback, double high, double low = 0) {
    if (std::isfinite(value) && value >= low && value <= high) return value;
    double kept = std::isfinite(value) ? std::clamp(value, low, high) : fallback;
    LOG("ERROR - object class ", key, " out of range: ", value, ", using ", kept);
    return kept;
}
}  // namespace

int32_t EntityClass::nameCount = 1;
// May stay empty: loadPngs then finishes the sprite step with the picture the class already has.
EntityClass::ImageLoad EntityClass::imageLoader;

std::shared_ptr<EntityClass> EntityClass::create(std::shared_ptr<display::BitmapData> bitmapData, int32_t layer) {
    auto cls = std::make_shared<EntityClass>(std::move(bitmapData), layer);
    // The canvas refers back to its class weakly, so it is made once the class is shared.
    cls->workbench = std::make_shared<ui::Workbench>(cls);
    return cls;
}

EntityClass::EntityClass(std::shared_ptr<display::BitmapData> bitmapData, int32_t layer) {
    mailboxes = std::make_shared<util::MailboxList>();
    // Layer 0 marks the class as background and 2 as user interface; any other value leaves both
    // flags off.
    bgGlobalLayer = layer == 0;
    uiGlobalLayer = layer == 2;
    // Goes through the setter, so the default name is registered and replaced by a free one if it
    // is already taken.
    set_name(util::str("New Type ", nameCount));
    nameCount = util::wrapAdd(nameCount, 1);
    _image = std::make_shared<assets::Image>(std::move(bitmapData), std::make_shared<assets::Image::AnimationMap>());
    double cell = Grid::get_size();
    imageRect = display::Rectangle(0, 0, cell, cell);
    _replicationPolicy = 0;
}

EntityClass::~EntityClass() = default;

std::shared_ptr<EntityClass> EntityClass::selfClass() { return std::static_pointer_cast<EntityClass>(self()); }

void EntityClass::dispatchClassEvent(const char* type) {
    events::EntityClassEvent event(type);
    dispatchEvent(event);
}

// --- properties ---

int32_t EntityClass::set_id(int32_t value) {
    _id = value;
    // The image carries a copy of the id, so the two must change together; writing _id directly
    // would leave the image with the old one.
    if (_image) _image->entityClassId = value;
    return value;
}

// Keeps class names unique in the registry. The old name is given up before the new one is tested,
// and a taken name is swapped for one from findNewName. The return value is the name asked for, so
// read _name to learn the one in use.
std::optional<std::string> EntityClass::set_name(const std::optional<std::string>& value) {
    if (value == _name) return value;
    auto registry = util::TagRegistry::get_instance();
    if (_name && registry->isClassRegistered(*_name)) registry->unregisterClass(*_name);
    _name = value;
    if (_name) {
        if (registry->isClassRegistered(*_name)) _name = registry->findNewName(*_name, registry->eClasses);
        registry->registerClass(*_name);
    }
    return value;
}

bool EntityClass::set_moves(bool value) {
    if (value == _moves) return value;
    _moves = value;
    // Moving switches dynamic rendering on, but turning movement off again does not switch it
    // back.
    if (value) dynamicRender = true;
    dispatchClassEvent(events::EntityClassEvent::PHYSICS_CHANGED);
    return value;
}

int32_t EntityClass::set_replicationPolicy(int32_t value) {
    _replicationPolicy = value;
    if (value != 0) networkEnabled = true;
    return value;
}

bool EntityClass::set_physicsRotEnabled(bool value) {
    _physicsRotEnabled = value;
    // There is no test for an unchanged value, so setting true again dispatches again, while
    // setting false dispatches nothing.
    if (value) dispatchClassEvent(events::EntityClassEvent::BEHAVIORS_ADDED);
    return value;
}

int32_t EntityClass::set_gameLayer(int32_t value) {
    // Clamps without telling anyone; updateGameLayer is the path that also lets listeners leave
    // the old layer and join the new one.
    _gameLayer = std::clamp(value, 0, MAX_GAME_LAYER);
    return _gameLayer;
}

std::string EntityClass::toString() const {
    return util::str("[EntityClass] ", nameText(_name), " id:", _id, " layer:", _gameLayer);
}

// --- the record ---

void EntityClass::unmarshallFromJSON(const Json& record) {
    set_id(loose::readInt(record, "id"));
    set_name(loose::readText(record, "name"));
    collides = loose::readFlag(record, "collides");
    solid = loose::readFlag(record, "solid");
    set_moves(loose::readFlag(record, "moves"));
    gravityEnabled = loose::readFlag(record, "gravity");
    set_physicsRotEnabled(loose::readFlag(record, "physics_rot"));
    friction = material("friction", loose::readNumber(record, "friction"), 0.5, MAX_FRICTION);
    forward = loose::readText(record, "forward");
    collider = loose::readText(record, "collider");
    collisionFilter = loose::readInt(record, "collisionFilter");
    restitution = material("restitution", loose::readNumber(record, "restitution"), 0, MAX_RESTITUTION);
    double damping = loose::readNumber(record, "linear_damping");
    // Zero, negative and NaN damping become 0 without a log line, because the comparison fails
    // before material is reached. Positive values are checked against the maximum.
    linearDamping = damping > 0 ? material("linear_damping", damping, 0, MAX_LINEAR_DAMPING) : 0;
    double d = loose::readNumber(record, "density");
    // A density must be positive, so 0, -3 or NaN quietly become 1.0, while a value above
    // MAX_DENSITY is capped and logged.
    density = d > 0 ? material("density", d, 1.0, MAX_DENSITY) : 1.0;
    bgGlobalLayer = loose::readFlag(record, "bg");
    uiGlobalLayer = loose::readFlag(record, "ui");
    double rows = loose::readNumber(record, "rows");
    // A missing, zero or negative span counts as one cell.
    _rows = rows > 0 ? util::toInt32Checked(rows) : 1;
    double cols = loose::readNumber(record, "cols");
    _cols = cols > 0 ? util::toInt32Checked(cols) : 1;
    // One oversized side resets both, so 3 columns by MAX_SPAN + 1 rows becomes 1x1. setTileSize
    // differs: it refuses the request and keeps the current size.
    if (_rows > MAX_SPAN || _cols > MAX_SPAN) {
        LOG("ERROR - object class tile size refused: ", _cols, "x", _rows, " (at most ", MAX_SPAN, " cells a side)");
        _rows = 1;
        _cols = 1;
    }
    persistence = loose::readText(record, "persistence");
    set_gameLayer(loose::readInt(record, "layer"));
    hasAnimations = loose::readNumber(record, "assets_count") > 0;
    version = loose::readInt(record, "version");
    int32_t policy = loose::readInt(record, "replication_policy");
    // Policies other than 0, 1 and 2 fall back to 0. A policy other than 0 turns networking on,
    // but going back to 0 does not turn it off.
    _replicationPolicy = (policy >= 0 && policy <= 2) ? policy : 0;
    if (_replicationPolicy != 0) networkEnabled = true;
    if (_image) _image->version = loose::readInt(record, "sprite_version");
    // Creates an empty component as a sign that there are behaviours to fetch; loadBehaviors sends
    // no request without one. An existing component is kept, so a reload does not discard its
    // nodes.
    if (loose::readNumber(record, "behaviors_count") > 0 && !behaviorComponent)
        behaviorComponent = std::make_shared<model::BehaviorComponent>(selfClass());
    if (workbench) workbench->name = "Workbench - " + nameText(_name);
    // Stores just the number. The link to the parent object is made by updateParent.
    parentId = loose::readInt(record, "parent");
}

// Builds the record the editor sends. The name comes from the caller and not from _name, since
// set_name may have replaced a taken name with another.
EntityClass::Json EntityClass::editorRecord(int32_t gameId, const std::optional<std::string>& enteredName) const {
    Json r = Json::object();
    // An absent text is written as JSON null, which keeps it distinct from an empty string.
    auto text = [](const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); };
    display::Rectangle aabb;
    if (_image) {
        // Bounds are recomputed first so that the aabb fields match the current pixels. Without an
        // image they come from a default rectangle.
        _image->cacheBounds();
        aabb = _image->bounds;
    }
    r["game_id"] = gameId;
    r["aabb_h"] = aabb.height;
    r["aabb_w"] = aabb.width;
    r["aabb_x"] = aabb.x;
    r["aabb_y"] = aabb.y;
    r["forward"] = text(forward);
    r["parent"] = parentId;
    r["persistence"] = text(persistence);
    r["bg"] = bgGlobalLayer;
    r["ui"] = uiGlobalLayer;
    r["cols"] = _cols;
    r["name"] = text(enteredName);
    r["replication_policy"] = _replicationPolicy;
    r["rows"] = _rows;
    r["collisionFilter"] = collisionFilter;
    r["layer"] = _gameLayer;
    r["moves"] = _moves;
    r["friction"] = friction;
    r["restitution"] = restitution;
    r["density"] = density;
    r["collides"] = collides;
    r["solid"] = solid;
    r["gravity"] = gravityEnabled;
    r["physics_rot"] = _physicsRotEnabled;
    r["collider"] = text(collider);
    return r;
}

// --- sprite and animation loading ---

void EntityClass::loadAssets(bool force) {
    // Clearing both flags reopens the load, so checkLoadStatus can dispatch COMPLETE again when it
    // ends.
    loadInfo.assets = false;
    loadInfo.complete = false;
    // A class whose record counted no assets skips the animation request and goes straight to the
    // picture; force asks the server regardless.
    if (!force && !hasAnimations) {
        loadPngs();
        return;
    }
    auto me = selfClass();
    dropClient(assetRestClient);
    assetRestClient = server::RESTClient::create("asset_image", _id);
    // The class holds its clients; weak listeners keep that from becoming a cycle.
    assetRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::animationLoadHandler, false, 0, true);
    assetRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::animationLoadFailure, false, 0, true);
    assetRestClient->invoke("animations_for_entity_class", Json());
}

void EntityClass::animationLoadHandler(server::RESTClientEvent& event) {
    const Json& response = event.response;
    // A reply without an animations entry becomes null, which skips the loop but still goes on to
    // the picture.
    Json animations = response.is_object() && response.contains("animations") ? response["animations"] : Json();
    LOG("LOADED ANIMATIONS:", animations.is_null() ? std::string("null") : animations.dump());
    if (animations.is_array() && _image) {
        for (const auto& record : animations) {
            std::string name = loose::readText(record, "name").value_or("");
            // Without a delay in the record, the animation keeps the default of its constructor.
            auto animation = loose::has(record, "delay")
                                 ? std::make_shared<assets::Animation>(name, loose::readInt(record, "delay"))
                                 : std::make_shared<assets::Animation>(name);
            for (const auto& offset : loose::readList(record, "offsets"))
                animation->data->frameOffsets.emplace_back(loose::readNumber(offset, "x"), loose::readNumber(offset, "y"));
            _image->insertAnimation(animation);
        }
    }
    // Must follow the inserts: pngLoaded looks at the image's animation names to decide whether to
    // keep the whole sprite sheet.
    loadPngs();
}

void EntityClass::animationLoadFailure(server::RESTClientEvent&) {
    LOG("Error: unable to load animations for [", _id, "] ", nameText(_name));
    // A failed request ends the sprite step without asking for the PNG, so the class completes
    // with the picture it has instead of waiting forever.
    loadInfo.assets = true;
    checkLoadStatus();
}

std::string EntityClass::imageUrl() const {
    auto world = game::World::get_instance();
    return util::str(model::User::assetPath(world->authorId, world->id), "img_asset_", _id, ".png");
}

void EntityClass::loadPngs() {
    LOG("load png asset for ", toString());
    if (imageLoader) {
        auto me = selfClass();
        imageLoader(imageUrl(), game::World::get_instance()->gameVersion,
                    [weak = std::weak_ptr<EntityClass>(me)](std::shared_ptr<display::BitmapData> bitmap) {
                        if (auto cls = weak.lock()) cls->pngLoaded(bitmap);
                    });
        return;
    }
    // Without an image loader the class keeps the picture it has.
    pngLoaded(nullptr);
}

void EntityClass::pngLoaded(const std::shared_ptr<display::BitmapData>& loaded) {
    double cell = Grid::get_size();
    // Recomputed here because the constructor assumed a single cell, while the record may have set
    // a larger span.
    imageRect = display::Rectangle(0, 0, _cols * cell, _rows * cell);
    if (_image && loaded) {
        auto current = _image->get_bitmapData();
        int32_t w = util::toInt32Checked(imageRect.width);
        int32_t h = util::toInt32Checked(imageRect.height);
        // The canvas is replaced if either side is smaller than the tile, and otherwise reused.
        // With 32-pixel cells, a class 2 columns by 3 rows needs at least 64x96, so a 64x64 canvas
        // is replaced.
        if (!current || w > current->get_width() || h > current->get_height()) {
            _image->set_bitmapData(std::make_shared<display::BitmapData>(w, h, true, 0x00FFFFFF));
            current = _image->get_bitmapData();
        }
        current->copyPixels(*loaded, current->get_rect(), display::Point(0, 0));
        auto names = _image->get_animationNames();
        if (!names.empty()) {
            LOG("this one has ", names.size(), " animations, keep entire sprite sheet");
            // The sheet is made from the loaded picture and not from the canvas, because the copy
            // above is limited to the canvas rectangle and may hold just part of the frames.
            _image->set_spriteSheet(assets::SpriteSheet::fromLoadedData(*_image, *loaded));
            dynamicRender = true;
        }
        _image->cacheBounds();
    }
    // Also reached with a null picture, so a download that yields nothing still finishes the step.
    loadInfo.assets = true;
    checkLoadStatus();
}

void EntityClass::checkLoadStatus() {
    LOG("LOADING > name:", nameText(_name), " assets:", loadInfo.assets, " behaviors:", loadInfo.behaviors);
    // Keeps COMPLETE to one dispatch per load, whichever half finishes last and however often this
    // is called.
    if (loadInfo.complete) return;
    if (!loadInfo.assets || !loadInfo.behaviors) return;
    // Geometry comes before the event so that listeners find the tileset ready, and the flag is
    // set before dispatching so that a listener calling back in cannot set off a second COMPLETE.
    updateGeometry();
    loadInfo.complete = true;
    display::Event complete(display::Event::COMPLETE);
    dispatchEvent(complete);
}

// --- behaviour requests, version check, reload ---

void EntityClass::loadBehaviors() {
    LOG("load behaviors for:", toString());
    // With no component there is nothing to fetch, so the step is done at once. The complete flag
    // is left alone here, so a class that had already finished does not announce it again.
    if (!behaviorComponent) {
        loadInfo.behaviors = true;
        checkLoadStatus();
        return;
    }
    loadInfo.behaviors = false;
    loadInfo.complete = false;
    auto me = selfClass();
    dropClient(behaviorRestClient);
    behaviorRestClient = server::RESTClient::create("behavior", _id);
    behaviorRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::behaviorLoadHandler, false, 0, true);
    behaviorRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::behaviorLoadFailed, false, 0, true);
    behaviorRestClient->invoke("for_entity_class", Json());
}

void EntityClass::behaviorLoadHandler(server::RESTClientEvent& event) {
    if (!BehaviorReader::read(*this, event.response)) {
        // A reply without a behaviour ends the step like a failed request, so
        // the class still completes and loading never stalls.
        LOG("Error: no behavior data for [", _id, "]");
    }
    loadInfo.behaviors = true;
    checkLoadStatus();
}

void EntityClass::behaviorLoadFailed(server::RESTClientEvent&) {
    LOG("Error: unable to load behaviors for [", _id, "]");
    loadInfo.behaviors = true;
    checkLoadStatus();
}

void EntityClass::checkVersion() {
    LOG("Checking entity class ", _id, " to see if version is stale:", version);
    auto me = selfClass();
    dropClient(versionRestClient);
    versionRestClient = server::RESTClient::create("entity_class", _id);
    versionRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::onVersionCheck, false, 0, true);
    // Success and failure share one handler, so the caller gets a VersionCheckEvent either way.
    versionRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::onVersionCheck, false, 0, true);
    versionRestClient->invoke("version", Json());
}

void EntityClass::onVersionCheck(server::RESTClientEvent& event) {
    // The local copy keeps the client alive while its listeners are removed.
    if (auto client = versionRestClient) {
        auto me = selfClass();
        client->removeEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::onVersionCheck);
        client->removeEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::onVersionCheck);
    }
    // A reply that is not a number counts as version 0. A class at version 4 then reports a
    // mismatch, and one at version 0 a match.
    int32_t newVersion = event.response.is_number() ? loose::toInt(event.response) : 0;
    LOG("Version check complete. old: ", version, " new:", newVersion);
    events::VersionCheckEvent result(version != newVersion);
    // Emptied before dispatching, so a listener may start another check without its new client
    // being cleared here.
    versionRestClient.reset();
    dispatchEvent(result);
}

void EntityClass::reload() {
    LOG("reload stale entity class - ", nameText(_name));
    auto me = selfClass();
    dropClient(reloadRestClient);
    reloadRestClient = server::RESTClient::create("entity_class", _id);
    reloadRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::onReload, false, 0, true);
    reloadRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::onReload, false, 0, true);
    reloadRestClient->invoke("fetch", Json());
}

void EntityClass::onReload(server::RESTClientEvent& event) {
    if (auto client = reloadRestClient) {
        auto me = selfClass();
        client->removeEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::onReload);
        client->removeEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::onReload);
    }
    const Json& response = event.response;
    if (response.is_object() && response.contains("entity_class") && response["entity_class"].is_object()) {
        unmarshallFromJSON(response["entity_class"]);
        LOG("Reload complete:", toString());
    } else {
        // Reading nothing would reset every field; keep the class as it was.
        LOG("Reload failed, keeping class as it was:", toString());
    }
    reloadRestClient.reset();
    // Dispatched whether or not the fetch worked, so a waiting caller can go on. It has the same
    // type as the event that ends a load.
    display::Event complete(display::Event::COMPLETE);
    dispatchEvent(complete);
}

// Takes the member by reference so that it ends up empty as well as cleaned up; an empty one is
// ignored.
void EntityClass::dropClient(std::shared_ptr<server::RESTClient>& client) {
    if (!client) return;
    client->cleanup();
    client.reset();
}

// --- runtime and inheritance ---

void EntityClass::think(const std::shared_ptr<Entity>& entity, double time) {
    // Ancestors run first, from the root down, with the same entity, so inherited triggers act
    // before those of the class itself.
    if (auto p = parent.lock()) p->think(entity, time);
    // Read after the ancestors have run, so a pause set by one of their triggers already applies
    // to the triggers below.
    bool paused = game::World::get_instance()->paused;
    bool classRunsPaused = behaviorComponent && behaviorComponent->runWhenPaused;
    // A trigger may change the list, or clean itself up: by index, and a node
    // cleaned up meanwhile is held until the poll ends.
    logic::Node::Holding hold;
    for (size_t i = 0; i < triggers.size(); ++i) {
        logic::Node* node = triggers[i].get();
        if (!node || !node->get_active()) continue;
        // While the world is paused, a trigger runs if either it or the whole class is marked to
        // run when paused.
        if (paused && !(node->runWhenPaused || classRunsPaused)) continue;
        // Tested inside the loop because an earlier trigger may have stopped the entity; the rest
        // are then skipped.
        if (!entity->running) continue;
        node->trigger(entity, time);
    }
}

void EntityClass::reset() { clearCollisionTargets(); }

void EntityClass::clearCollisionTargets() {
    if (!collisionClassTargets.empty()) collisionClassTargets = {};
    if (!collisionEntityTargets.empty()) collisionEntityTargets = {};
}

std::shared_ptr<Entity> EntityClass::createEntity(int32_t x, int32_t y, bool centred) {
    auto level = game::World::get_instance()->currentLevel;
    if (!level) {
        LOG("ERROR - cannot create entity without a current level:", toString());
        return nullptr;
    }
    // The entity gets a clone of the image, not the class's own object. A class without an image
    // still makes an entity, with a null image.
    auto image = _image ? _image->clone() : nullptr;
    int32_t px = x;
    int32_t py = y;
    if (centred && image) {
        const auto& b = image->bounds;
        // Shifts the position so that the middle of the image bounds lands on (x, y). For x = 100,
        // a width of 32 and bounds starting at 4, px = 100 - 16 - 4 = 80, so the bounds cover 84
        // to 116, centred on 100.
        px = util::roundToInt(x - b.width * 0.5 - b.x);
        py = util::roundToInt(y - b.height * 0.5 - b.y);
    }
    return Entity::create(selfClass(), px, py, image, level->id);
}

void EntityClass::updateParent(const std::shared_ptr<EntityClass>& newParent) {
    auto me = selfClass();
    // The old link goes first, so a refused parent leaves the class with no parent rather than
    // with its former one.
    if (auto old = parent.lock()) old->removeChild(me);
    if (newParent && !canInheritFrom(newParent)) {
        LOG("ERROR - refusing parent that would make an inheritance loop: ", newParent->toString(), " for ",
            toString());
        parent.reset();
        parentId = 0;
        return;
    }
    parent = newParent;
    if (newParent) {
        parentId = newParent->get_id();
        newParent->addChild(me);
        // Starts at the root and needs the new link in place, so that flags set anywhere above
        // flow through this class to its descendants.
        findRoot()->updateInheritedProps();
    } else {
        parentId = 0;
    }
}

// Does not look for duplicates; updateParent keeps the list free of them by removing the class
// from its old parent first.
void EntityClass::addChild(const std::shared_ptr<EntityClass>& child) {
    if (!children) children.emplace();
    children->push_back(child);
}

void EntityClass::removeChild(const std::shared_ptr<EntityClass>& child) {
    if (!children) {
        LOG("ERROR - cannot remove child from null list");
        return;
    }
    auto it = std::find(children->begin(), children->end(), child);
    if (it != children->end()) children->erase(it);
}

// A class without a parent is its own root. The walk ends because updateParent refuses links that
// would close a loop.
std::shared_ptr<EntityClass> EntityClass::findRoot() {
    auto root = selfClass();
    while (auto p = root->parent.lock()) root = p;
    return root;
}

void EntityClass::updateInheritedProps() {
    if (!behaviorComponent) dispatchClassEvent(events::EntityClassEvent::BEHAVIORS_ADDED);
    if (!children) return;
    auto list = *children;  // a listener may relink classes
    for (const auto& child : list) {
        // Set before the recursion so that it reaches grandchildren in the same pass. It is passed
        // on as true and not cleared, so leaving a dynamic parent keeps the flag.
        if (dynamicRender) child->dynamicRender = true;
        child->updateInheritedProps();
    }
}

// Refuses null, the class itself and any of its descendants. If B inherits from A and C from B,
// then A cannot take C: the walk from C passes B and meets A.
bool EntityClass::canInheritFrom(const std::shared_ptr<EntityClass>& candidate) const {
    if (!candidate) return false;
    if (candidate.get() == this) return false;
    for (auto a = candidate->parent.lock(); a; a = a->parent.lock())
        if (a.get() == this) return false;
    return true;
}

// Looks at ancestors alone, so a class does not inherit from its own id.
bool EntityClass::inheritsFrom(int32_t classId) const {
    for (auto a = parent.lock(); a; a = a->parent.lock())
        if (a->get_id() == classId) return true;
    return false;
}

bool EntityClass::ancestorHasBehaviors() const {
    for (auto a = parent.lock(); a; a = a->parent.lock())
        if (a->behaviorComponent) return true;
    return false;
}

void EntityClass::makeDynamic() {
    dynamicRender = true;
    updateInheritedProps();
}

void EntityClass::updatePhysics() { dispatchClassEvent(events::EntityClassEvent::PHYSICS_CHANGED); }

// The removal event must go out while _gameLayer still holds the old value, so that listeners can
// leave that layer; the added event follows once the new value is in place.
void EntityClass::updateGameLayer(int32_t value) {
    dispatchClassEvent(events::EntityClassEvent::GAME_LAYER_REMOVED);
    set_gameLayer(value);
    dispatchClassEvent(events::EntityClassEvent::GAME_LAYER_ADDED);
}

void EntityClass::updateGeometry() {
    auto bitmap = _image ? _image->get_bitmapData() : nullptr;
    if (!tileset)
        tileset = std::make_shared<display::Tileset>(bitmap);
    else
        tileset->set_bitmapData(bitmap);
    double cell = Grid::get_size();
    display::Rectangle wanted(0, 0, _cols * cell, _rows * cell);
    // A negative index means no rectangle was added yet. If the stored one already has the wanted
    // size, the new bitmap is enough and the index stays valid; otherwise a rectangle is added and
    // the animation geometry is redone.
    if (rectangleIndex >= 0) {
        auto rect = tileset->getRect(rectangleIndex);
        if (rect && *rect == wanted) return;
    }
    rectangleIndex = tileset->addRect(wanted);
    if (_image) _image->updateAnimationGeometry();
}

void EntityClass::setTileSize(int32_t cols, int32_t rows) {
    if (cols == _cols && rows == _rows) return;
    if (cols < 1 || rows < 1 || cols > MAX_SPAN || rows > MAX_SPAN) {
        LOG("ERROR - object class tile size refused: ", cols, "x", rows, " (at most ", MAX_SPAN, " cells a side)");
        return;
    }
    _cols = cols;
    _rows = rows;
    // Geometry is rebuilt before the event so that listeners resizing their bodies see the new
    // tile.
    updateGeometry();
    dispatchClassEvent(events::EntityClassEvent::PHYSICS_CHANGED);
}

void EntityClass::setBitmapData(const std::shared_ptr<display::BitmapData>& bitmapData) {
    if (_image) _image->set_bitmapData(bitmapData);
    dispatchClassEvent(events::EntityClassEvent::BITMAP_CHANGED);
}

void EntityClass::addUINode(const std::shared_ptr<logic::hud::UINode>& node) {
    if (!node) return;
    // False marks the node as not yet shown. Without a UI layer it waits in the map until
    // refreshUI is called.
    uiElements.insert_or_assign(node, false);
    auto level = game::World::get_instance()->currentLevel;
    if (level && level->uiLayer) refreshUI();
}

void EntityClass::removeUINode(const std::shared_ptr<logic::hud::UINode>& node) { uiElements.erase(node); }

void EntityClass::refreshUI() {
    auto level = game::World::get_instance()->currentLevel;
    for (auto& [node, shown] : uiElements) {
        if (shown) continue;
        node->createComponent();
        if (node->comp && level && level->uiLayer) level->uiLayer->addChild(node->comp);
        shown = true;
    }
}

void EntityClass::removeUI() {
    auto level = game::World::get_instance()->currentLevel;
    for (auto& [node, shown] : uiElements) {
        if (!shown) continue;
        // The component may have left the layer by other means, so membership is checked first. It
        // must be taken off before destroyComponent, while comp still names it.
        if (node->comp && level && level->uiLayer && level->uiLayer->contains(node->comp))
            level->uiLayer->removeChild(node->comp);
        node->destroyComponent();
        shown = false;
    }
}

// Allows merging for plain static blocks: solid, unmoving, rectangular, and with no behaviours
// here or in an ancestor. An unset collider does not qualify.
bool EntityClass::canMergeCollider() const {
    return !behaviorComponent && !ancestorHasBehaviors() && solid && !_moves && collider &&
           *collider == COLLIDER_RECTANGLE;
}

void EntityClass::addCollisionTarget(int32_t id, bool isObject) {
    auto& targets = isObject ? collisionEntityTargets : collisionClassTargets;
    // Counts requests per id. A new id starts from 0, so two calls for the same id give 2;
    // collidesWith asks just whether the count is above zero.
    targets[id] += 1;
}

bool EntityClass::collidesWith(const Entity& entity) const {
    auto count = [](const std::map<int32_t, int32_t>& m, int32_t key) {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    };
    // A class target of 0 matches every entity. Otherwise the entity's own id or its class id must
    // be listed, here or in an ancestor of this class; the ancestors of the entity's class are not
    // looked at.
    if (count(collisionClassTargets, 0) > 0) return true;
    if (count(collisionEntityTargets, entity.get_id()) > 0) return true;
    if (entity.entityClass && count(collisionClassTargets, entity.entityClass->get_id()) > 0) return true;
    auto p = parent.lock();
    return p && p->collidesWith(entity);
}

void EntityClass::addNode(const std::shared_ptr<logic::Node>& node) {
    // The first call creates the component and announces it before the node is inserted. A null
    // node still creates the component.
    if (!behaviorComponent) {
        behaviorComponent = std::make_shared<model::BehaviorComponent>(selfClass());
        dispatchClassEvent(events::EntityClassEvent::BEHAVIORS_ADDED);
    }
    if (node) behaviorComponent->nodes.insert_or_assign(node, true);
}

void EntityClass::sortTriggers() {
    if (behaviorComponent) behaviorComponent->sortTriggers(*this);
}

void EntityClass::saveBehaviors() {
    if (behaviorComponent) behaviorComponent->save(_id);
}

void EntityClass::cleanup() {
    LOG("cleanup class:", nameText(_name));
    if (behaviorComponent) behaviorComponent->cleanup();
    dropClient(assetRestClient);
    if (auto client = behaviorRestClient) {
        auto me = selfClass();
        client->removeEventListener(server::RESTClientEvent::SUCCESS, me, &EntityClass::behaviorLoadHandler);
        client->removeEventListener(server::RESTClientEvent::FAILURE, me, &EntityClass::behaviorLoadFailed);
    }
    dropClient(behaviorRestClient);
    dropClient(versionRestClient);
    dropClient(reloadRestClient);
    if (_image) _image->cleanup();
    if (workbench) workbench->cleanup();
    // The pointer is null from here on, so code that reaches the mailboxes later must expect that.
    // The links to parent and children are left as they are.
    mailboxes.reset();
    triggers.clear();
    collisionClassTargets.clear();
    collisionEntityTargets.clear();
    uiElements.clear();
}

void EntityClass::dumpInheritanceTree() const {
    LOG("===== '", nameText(_name), "' FAMILY TREE =====");
    if (children) {
        LOG("children:");
        for (const auto& child : *children) LOG(" - ", nameText(child->_name), " [", child->_id, "]");
    } else {
        LOG("no children.");
    }
    LOG("ancestors:");
    for (auto a = parent.lock(); a; a = a->parent.lock()) LOG(" + ", nameText(a->_name), " [", a->_id, "]");
    LOG("===============================");
}

}  // namespace core
