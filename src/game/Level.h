#pragma once
// One level of the loaded game: its record (id, name, background colour, place
// in the level order), the objects placed on it by layer, its physics world,
// renderer and display layers. A level object lives as long as the game and is
// loaded and unloaded each time the player enters and leaves it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/Sprite.h"
#include "math/Bounds.h"
#include "display/Point.h"
#include "render/IRenderSurface.h"
#include "server/Requests.h"
#include "sim/ISim.h"
#include "util/MessageRegistry.h"

namespace core {
class Entity;
}

namespace game {

class Level : public display::Sprite {
public:
    using Json = nlohmann::ordered_json;
    using EntityMap = std::map<std::string, std::shared_ptr<core::Entity>>;
    // Grid column → grid row → the objects in that cell.
    using SpaceMap = std::map<int32_t, std::map<int32_t, std::vector<std::shared_ptr<core::Entity>>>>;

    // Layer numbers: they index spaceMap and name the renderer's layers.
    static constexpr int32_t MAP_BG = 0;
    static constexpr int32_t MAP_FG = 1;
    static constexpr int32_t MAP_UI = 2;
    // Objects turned from records into placed objects per frame while loading.
    static constexpr int32_t OBJECTS_PER_FRAME = 200;
    static constexpr const char* LOADED = "loaded";

    // A level without a record: id 0, ordinal 0, white background.
    Level();
    // A level with a known id and no other record data.
    explicit Level(int32_t id);
    // A level from its back-end record ("id", "name", "bg_color", "ordinal").
    explicit Level(const Json& record);
    ~Level() override = default;

    int32_t id = 0;
    int32_t ordinal = 0;
    bool _debug = false;
    EntityMap entities;
    EntityMap bgEntities;
    EntityMap uiEntities;
    SpaceMap spaceMap[3];
    std::shared_ptr<util::MessageRegistry> messageRegistry = std::make_shared<util::MessageRegistry>();
    std::vector<std::shared_ptr<core::Entity>> smartObjects;
    std::vector<std::shared_ptr<core::Entity>> dynamicObjects;
    std::vector<std::shared_ptr<core::Entity>> zombies;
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
    std::optional<display::Point> newMouse = display::Point();
    std::shared_ptr<render::IRenderSurface> renderSurface;
    int32_t switchDelay = 16;
    // The level to switch to; levels are owned by the world's list.
    std::weak_ptr<Level> nextLevel;
    // Object records still to be turned into placed objects.
    std::optional<std::vector<Json>> entityDataList;
    // Objects removed during this frame, cleaned up at the start of the next.
    std::vector<std::shared_ptr<core::Entity>> deadList;
    math::Bounds viewBounds;

    int32_t get_id() const { return id; }
    bool get_loaded() const { return _loaded; }
    bool get_debug() const { return _debug; }

    // "[Level '<name>' id:<id>]"
    std::string toString() const override;
    std::string className() const override { return "Level"; }

    // The request that sends the level's properties: "update" for a saved
    // level, "new" for one the back end does not know yet.
    server::Request saveRequest() const;
    // Handles the reply to saveRequest. A new level takes the reply's id and
    // dispatches "levelSaved"; a saved level only checks that the id matches.
    void handleSaveReply(const Json* reply);

    // Persistent placed objects of the running game (identity) → their class's
    // persistence text; survives level switches.
    using GlobalsMap = std::map<std::shared_ptr<core::Entity>, std::string>;
    static GlobalsMap globals;

    // Starts loading the level's objects; "loaded" follows when all exist.
    virtual void load() {}
    // Takes a loaded level down again.
    virtual void unload() {}
    // One processed frame, with the world's clock in seconds.
    virtual void think(double) {}

    // Rebuilds the background layers after the view size changed.
    virtual void buildBG() {}
    // Removes the object from the level.
    virtual void despawn(const std::shared_ptr<core::Entity>&) {}
    // Adds the object, once, to the objects that run behaviour each frame.
    virtual void makeSmartObject(const std::shared_ptr<core::Entity>&) {}
    // Files the object for per-frame handling of moving objects.
    virtual void handleDynamic(const std::shared_ptr<core::Entity>&) {}
};

}  // namespace game
