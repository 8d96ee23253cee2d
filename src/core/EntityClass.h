#pragma once
// An object class: what all placed objects of one kind share — the sprite and
// its tile geometry, physics settings, display and draw layer, persistence and
// replication, collision targets, the behaviour set with its trigger nodes, HUD
// nodes, mailboxes, the parent and child classes, and the state of loading.
//
// A class is always held by shared_ptr (create() makes one); it refers to its
// parent weakly and to its children strongly, so a class tree never forms an
// ownership cycle. A parent is linked only when the link keeps the tree a tree.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/EventDispatcher.h"
#include "display/Rectangle.h"
#include "physics/CbType.h"

namespace assets {
class Image;
}
namespace display {
class BitmapData;
class Tileset;
}  // namespace display
namespace logic {
class Node;
}
namespace logic::hud {
class UINode;
}
namespace model {
class BehaviorComponent;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace ui {
class Workbench;
}
namespace util {
class MailboxList;
}

namespace core {

class Entity;

class EntityClass : public display::EventDispatcher {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* COLLIDER_CIRCLE = "circle";
    static constexpr const char* COLLIDER_RECTANGLE = "rectangle";
    static constexpr const char* COLLIDER_CAPSULE = "capsule";
    static constexpr const char* COLLIDER_POLYGON = "polygon";
    static constexpr const char* COLLIDER_PLAYER = "player";
    static constexpr const char* PERSISTENCE_NONE = "none";
    static constexpr const char* PERSISTENCE_GLOBAL = "global";
    static constexpr const char* PERSISTENCE_LOCAL = "local";

    static constexpr int32_t MAX_GAME_LAYER = 1000;
    // Cells a class may span on either axis: every placed object fills that many
    // cells of its level's space map and the class's picture is that large.
    static constexpr int32_t MAX_SPAN = 64;
    // Material values read from records are kept within these (finite) bounds
    // before they reach the physics layer.
    static constexpr double MAX_FRICTION = 100;
    static constexpr double MAX_RESTITUTION = 10;
    static constexpr double MAX_DENSITY = 10000;
    static constexpr double MAX_LINEAR_DAMPING = 1000;

    struct LoadInfo {
        bool behaviors = false;  // the behaviour step has ended
        bool assets = false;     // the sprite step has ended
        bool complete = false;   // "complete" was dispatched for this load
    };

    // Number of the next default name ("New Type N"); never reset.
    static int32_t nameCount;

    // Loads one sprite image: the URL below the asset server, the game version
    // to stamp it with, and the callback that receives the bitmap (the
    // loader's placeholder when the load failed). Installed by the image
    // loader; without one a class keeps the picture it has.
    using ImageLoad = std::function<void(const std::string& url, int32_t version,
                                         std::function<void(std::shared_ptr<display::BitmapData>)> done)>;
    static ImageLoad imageLoader;

    // A class over the bitmap in display layer 0 (background), 1 (game) or
    // 2 (user interface).
    static std::shared_ptr<EntityClass> create(std::shared_ptr<display::BitmapData> bitmapData, int32_t layer);

    EntityClass(std::shared_ptr<display::BitmapData> bitmapData, int32_t layer);
    ~EntityClass() override;

    // --- fields, in the order the model lists them ---
    std::weak_ptr<EntityClass> parent;
    int32_t parentId = 0;
    std::optional<std::vector<std::shared_ptr<EntityClass>>> children;
    std::vector<std::shared_ptr<logic::Node>> triggers;
    std::shared_ptr<util::MailboxList> mailboxes;
    bool collides = true;
    bool solid = true;
    bool gravityEnabled = false;
    double linearDamping = 0;
    physics::CbType collisionType = physics::CbType::create();
    double friction = 0.5;
    double restitution = 0;
    double density = 1;
    int32_t rectangleIndex = -1;
    std::shared_ptr<display::Tileset> tileset;
    display::Rectangle imageRect;
    std::optional<std::string> forward = std::string("right");
    std::optional<std::string> collider;
    bool networkEnabled = false;
    bool dynamicRender = false;
    std::map<int32_t, int32_t> collisionClassTargets;
    std::map<int32_t, int32_t> collisionEntityTargets;
    int32_t collisionFilter = 15;
    std::optional<std::string> persistence = std::string(PERSISTENCE_NONE);
    bool bgGlobalLayer = false;
    bool uiGlobalLayer = false;
    std::shared_ptr<model::BehaviorComponent> behaviorComponent;
    // The canvas on which the behaviour editor shows the class's nodes.
    std::shared_ptr<ui::Workbench> workbench;
    // HUD node -> its component is on screen.
    std::map<std::shared_ptr<logic::hud::UINode>, bool> uiElements;
    LoadInfo loadInfo;
    bool behaviorsDirty = false;
    bool hasAnimations = false;
    int32_t version = 0;
    bool focused = false;
    std::shared_ptr<server::RESTClient> assetRestClient;
    std::shared_ptr<server::RESTClient> behaviorRestClient;
    std::shared_ptr<server::RESTClient> versionRestClient;
    std::shared_ptr<server::RESTClient> reloadRestClient;

    // --- properties ---
    int32_t get_id() const { return _id; }
    int32_t set_id(int32_t value);
    const std::optional<std::string>& get_name() const { return _name; }
    // Returns the text given; the stored name may carry a suffix that keeps
    // class names unique.
    std::optional<std::string> set_name(const std::optional<std::string>& value);
    bool get_moves() const { return _moves; }
    bool set_moves(bool value);
    const std::shared_ptr<assets::Image>& get_image() const { return _image; }
    int32_t get_replicationPolicy() const { return _replicationPolicy; }
    int32_t set_replicationPolicy(int32_t value);
    bool get_physicsRotEnabled() const { return _physicsRotEnabled; }
    bool set_physicsRotEnabled(bool value);
    int32_t get_rows() const { return _rows; }
    int32_t get_cols() const { return _cols; }
    int32_t get_gameLayer() const { return _gameLayer; }
    // Clamps to 0..1000 and returns the stored value; no event.
    int32_t set_gameLayer(int32_t value);

    // 0 background, 1 game, 2 user interface.
    int32_t displayLayer() const { return bgGlobalLayer ? 0 : (uiGlobalLayer ? 2 : 1); }

    // "[EntityClass] <name> id:<id> layer:<gameLayer>"
    std::string toString() const override;
    std::string className() const override { return "EntityClass"; }

    // --- the record ---
    void unmarshallFromJSON(const Json& record);
    // The form fields the object-class editor sends, in order; `enteredName` is
    // the name the user typed (without any uniqueness suffix).
    Json editorRecord(int32_t gameId, const std::optional<std::string>& enteredName) const;

    // --- sprite and animation loading ---
    void loadAssets(bool force = false);
    void animationLoadHandler(server::RESTClientEvent& event);
    void animationLoadFailure(server::RESTClientEvent& event);
    void loadPngs();
    // The image URL below the asset server's base URL.
    std::string imageUrl() const;
    // Copies a loaded sprite bitmap into the class's image (the loader's
    // completion; the loader's placeholder when the load failed).
    void pngLoaded(const std::shared_ptr<display::BitmapData>& loaded);
    void checkLoadStatus();

    // --- behaviour requests, version check, reload ---
    void loadBehaviors();
    void behaviorLoadHandler(server::RESTClientEvent& event);
    void behaviorLoadFailed(server::RESTClientEvent& event);
    void checkVersion();
    void onVersionCheck(server::RESTClientEvent& event);
    void reload();
    void onReload(server::RESTClientEvent& event);

    // --- runtime and inheritance ---
    void think(const std::shared_ptr<Entity>& entity, double time);
    void reset();
    void clearCollisionTargets();
    std::shared_ptr<Entity> createEntity(int32_t x, int32_t y, bool centred);
    // Links a new parent (or none). A parent that would close a loop is refused
    // with a log line and the class is left without parent.
    void updateParent(const std::shared_ptr<EntityClass>& newParent);
    void addChild(const std::shared_ptr<EntityClass>& child);
    void removeChild(const std::shared_ptr<EntityClass>& child);
    std::shared_ptr<EntityClass> findRoot();
    void updateInheritedProps();
    bool canInheritFrom(const std::shared_ptr<EntityClass>& candidate) const;
    bool inheritsFrom(int32_t classId) const;
    void makeDynamic();
    void updatePhysics();
    void updateGameLayer(int32_t value);
    void updateGeometry();
    void setTileSize(int32_t cols, int32_t rows);
    void setBitmapData(const std::shared_ptr<display::BitmapData>& bitmapData);
    void addUINode(const std::shared_ptr<logic::hud::UINode>& node);
    void removeUINode(const std::shared_ptr<logic::hud::UINode>& node);
    void refreshUI();
    void removeUI();
    bool canMergeCollider() const;
    void addCollisionTarget(int32_t id, bool isObject);
    bool collidesWith(const Entity& entity) const;
    void addNode(const std::shared_ptr<logic::Node>& node);
    void sortTriggers();
    void saveBehaviors();
    void cleanup();
    void dumpInheritanceTree() const;

    // Whether an ancestor (not the class itself) has a behaviour set.
    bool ancestorHasBehaviors() const;

    int32_t _id = 0;
    std::optional<std::string> _name;
    int32_t _gameLayer = 1;
    bool _moves = false;
    bool _physicsRotEnabled = false;
    int32_t _cols = 1;
    int32_t _rows = 1;
    int32_t _replicationPolicy = 0;
    std::shared_ptr<assets::Image> _image;

private:
    void dispatchClassEvent(const char* type);
    void dropClient(std::shared_ptr<server::RESTClient>& client);
    std::shared_ptr<EntityClass> selfClass();
};

}  // namespace core
