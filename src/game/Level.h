#pragma once
// One level of the loaded game: its record (id, name, background colour, place
// in the level order), the objects placed on it by layer, its physics world,
// renderer and display layers. A level object lives as long as the game and is
// loaded and unloaded each time the player enters and leaves it.
//
// Loading asks the back end for the level's object records and turns them into
// placed objects a bounded number per frame; the per-frame update (think)
// cleans up the objects removed in the previous frame, carries out a pending
// level switch, steps the physics world, updates the objects that run
// behaviour and renders the level.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/Point.h"
#include "display/Sprite.h"
#include "math/Bounds.h"
#include "render/IRenderSurface.h"
#include "server/Requests.h"
#include "sim/ISim.h"
#include "core/MessageRegistry.h"

namespace core {
class Entity;
class ParticleEmitter;
}  // namespace core
namespace display {
class MouseEvent;
}
namespace widgets {
class WindowComponent;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace game {

class Level : public display::Sprite {
public:
    using Json = nlohmann::ordered_json;
    using EntityPtr = std::shared_ptr<core::Entity>;
    using EntityMap = std::map<std::string, EntityPtr>;
    // Grid column → grid row → the objects in that cell, newest first.
    using SpaceMap = std::map<int32_t, std::map<int32_t, std::vector<EntityPtr>>>;
    // Persistent objects carried between levels, with their class's
    // persistence text ("global" or "local"), in the order they were entered.
    using GlobalsMap = std::vector<std::pair<EntityPtr, std::string>>;

    // Layer numbers: they index spaceMap and name the renderer's layers.
    static constexpr int32_t MAP_BG = 0;
    static constexpr int32_t MAP_FG = 1;
    static constexpr int32_t MAP_UI = 2;
    // Objects turned from records into placed objects per frame while loading.
    static constexpr int32_t OBJECTS_PER_FRAME = 200;
    // Farthest a placed object's record may put it from the origin, in pixels
    // on either axis: positions, sizes and offsets derived from it stay far
    // from the limits of whole numbers.
    static constexpr int32_t MAX_PLACEMENT = 1 << 24;
    static constexpr const char* LOADED = "loaded";

    // Every persistent game-layer and user-interface object inserted into any
    // level of the running game; survives level switches.
    static GlobalsMap globals;

    // Makes the renderer and the physics world of a level being loaded. The
    // program installs the real ones; tests install recording ones. Unset, a
    // level runs without renderer or physics world.
    static std::function<std::shared_ptr<render::IRenderSurface>()> renderSurfaceFactory;
    static std::function<std::shared_ptr<sim::ISim>()> simulatorFactory;

    // A level without a record: id 0, ordinal 0, white background.
    Level();
    // A level with a known id and no other record data.
    explicit Level(int32_t id);
    // A level from its back-end record ("id", "name", "bg_color", "ordinal").
    explicit Level(const Json& record);
    // A request still out is dropped with the level.
    ~Level() override;

    int32_t id = 0;
    int32_t ordinal = 0;
    bool _debug = false;
    EntityMap entities;
    EntityMap bgEntities;
    EntityMap uiEntities;
    SpaceMap spaceMap[3];
    std::vector<std::shared_ptr<core::ParticleEmitter>> emitters;
    std::shared_ptr<util::MessageRegistry> messageRegistry = std::make_shared<util::MessageRegistry>();
    std::vector<EntityPtr> smartObjects;
    std::vector<EntityPtr> dynamicObjects;
    std::vector<EntityPtr> zombies;
    std::shared_ptr<display::Sprite> bgLayer;
    // 0xRRGGBB
    uint32_t bgColor = 0xFFFFFF;
    std::shared_ptr<display::Sprite> uiLayer;
    bool _loaded = false;
    // A load request is out and its reply has not been handled yet.
    bool loading = false;
    std::shared_ptr<sim::ISim> simulator;
    bool mouseHandler = false;
    display::Point mousePos;
    // The mouse position reported since the last processed frame.
    std::optional<display::Point> newMouse = display::Point();
    std::shared_ptr<render::IRenderSurface> renderSurface;
    int32_t switchDelay = 16;
    // The level to switch to; levels are owned by the world's list.
    std::weak_ptr<Level> nextLevel;
    // The level's request in flight (load or save).
    std::shared_ptr<server::RESTClient> levelRestClient;
    // Object records still to be turned into placed objects.
    std::optional<std::vector<Json>> entityDataList;
    // Objects removed during this frame, cleaned up at the start of the next.
    std::vector<EntityPtr> deadList;
    // Cleans up the objects removed since the last frame and drops them from
    // the per-frame lists. Also for callers outside the frame's walk of the
    // objects (peer input between frames) that must not let the list grow.
    void processDeadList();
    // The visible part of the level in level coordinates.
    math::Bounds viewBounds;
    // The sprite editor open over the level; its think() runs every processed frame.
    std::shared_ptr<widgets::WindowComponent> drawWindow;

    int32_t get_id() const { return id; }
    bool get_loaded() const { return _loaded; }
    bool get_debug() const { return _debug; }
    // Shows or hides the physics world's debug drawing over the level.
    bool set_debug(bool value);

    // "[Level '<name>' id:<id>]"
    std::string toString() const override;
    std::string className() const override { return "Level"; }

    // --- the record and saving ---
    // The request that sends the level's properties: "update" for a saved
    // level, "new" for one the back end does not know yet.
    server::Request saveRequest() const;
    // Sends the level's properties to the back end (when the user may save).
    void save();
    void saveHandler(server::RESTClientEvent& event);
    void saveFailure(server::RESTClientEvent& event);
    // Handles the reply to saveRequest. A new level takes the reply's id and
    // dispatches "levelSaved"; a saved level only checks that the id matches.
    void handleSaveReply(const Json* reply);

    // --- loading ---
    // Builds the renderer, physics world and layers afresh and asks the back
    // end for the level's object records.
    virtual void load();
    void loadHandler(server::RESTClientEvent& event);
    void loadFailure(server::RESTClientEvent& event);
    // Turns at most `max` pending records (at least one) into placed objects;
    // finishes loading when none are left.
    void processEntityList(int32_t max);
    // Takes a loaded level down; a level that is not loaded is left as it is.
    virtual void unload();

    // --- per-frame update ---
    // One processed frame; t is the world's clock in seconds.
    virtual void think(double t);

    // --- object management ---
    // Files the object in its layer, the cell index, the message registry, the
    // per-frame lists and the renderer, and builds its body. An object already
    // in the level is refused with one log line (false).
    bool insert(const EntityPtr& entity);
    // Takes the object out of the level; it is queued for the next frame's
    // clean-up, not cleaned up here.
    void removeEntity(const EntityPtr& entity);
    void removeBgEntity(const EntityPtr& entity);
    void removeUiEntity(const EntityPtr& entity);
    // Removes the object, deletes it on the back end and cleans it up.
    void destroyEntity(const EntityPtr& entity);
    // The run-time death of an object; saved objects are kept as zombies until
    // the level is reset.
    virtual void despawn(const EntityPtr& entity);
    // Taken out of the level: kept as a zombie, or removed this frame (a
    // run-time object is destroyed at the next).
    bool removed(const EntityPtr& entity) const;
    void insertSpaceMap(const EntityPtr& entity, int32_t layer);
    void deleteSpaceMap(const EntityPtr& entity, int32_t layer);
    // The object entered last into the cell of the layer being edited, if any.
    EntityPtr cellContents(int32_t x, int32_t y) const;
    // Adds the object, once, to the objects that run behaviour each frame.
    virtual void makeSmartObject(const EntityPtr& entity);
    // Files the object for per-frame handling of moving objects.
    virtual void handleDynamic(const EntityPtr& entity);
    void insertEmitter(const std::shared_ptr<core::ParticleEmitter>& emitter);
    void removeEmitter(const std::shared_ptr<core::ParticleEmitter>& emitter);
    // Enters the object in `globals` when its class is persistent (true), or
    // drops it from there.
    static bool updatePersistence(const EntityPtr& entity);
    static void resetGlobals();
    // The persistence text `globals` holds for the object, if any.
    static const std::string* globalEntry(const EntityPtr& entity);
    // The ids of the objects the next level loaded takes in as they are: those
    // of a "global" class that were not despawned.
    static std::set<int32_t> comingAlong();
    // The ids of the objects of a "local" class kept for the level (by id),
    // which it takes in again as they are when it loads.
    static std::set<int32_t> keptFor(int32_t levelId);
    // Restarts the level on a play/edit switch: brings zombies back and resets
    // classes and objects.
    void reset(bool closePopUp);
    // Rebuilds the background rectangle after the view size changed.
    virtual void buildBG();
    void initMouse();
    void onMouseMove(display::MouseEvent& event);
    void safeRemoveChild(const std::shared_ptr<display::DisplayObject>& child, const std::string& label);

private:
    std::shared_ptr<Level> selfLevel();
    void showLoadAlert(const Json& response = Json());
};

}  // namespace game
