#pragma once
// A placed object: one instance of an object class standing in a level at a
// position. It draws one tile, may own a physics body, records the collisions
// of the current frame, receives named messages, carries attached objects and
// saves itself to the back end.
//
// Objects are always shared (create() makes one). The level owns them; an
// object refers to its class strongly and to the objects it collided with only
// for the current frame. The class's events reach the object through weak
// listeners, so a class never keeps a dropped object alive.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/ColorTransform.h"
#include "display/EventDispatcher.h"
#include "display/Matrix.h"
#include "display/Rectangle.h"
#include "logic/Node.h"
#include "logic/properties/ObjectValue.h"
#include "math/Bounds.h"
#include "math/Vector2D.h"
#include "messages/NetStateSource.h"

namespace assets {
class Image;
}
namespace display {
class Bitmap;
class Sprite;
class Tile;
}  // namespace display
namespace server {
class RESTClientEvent;
}
namespace sim {
class ISim;
}

namespace core {

class EntityClass;
class IPhysics;

class Entity : public display::EventDispatcher, public server::NetStateSource {
public:
    using Json = nlohmann::ordered_json;
    using Ptr = std::shared_ptr<Entity>;

    // The forward direction of a class as an angle: these stored values, not
    // multiples of pi at full precision.
    static constexpr double FORWARD_RIGHT = 0;
    static constexpr double FORWARD_DOWN = 1.570795;
    static constexpr double FORWARD_LEFT = 3.14159;
    static constexpr double FORWARD_UP = 4.712385;

    static int32_t nameCount;
    // Cell offsets of games made with product version 1 or earlier.
    static int32_t legacyOffsetX;
    static int32_t legacyOffsetY;
    // Uniform numbers in [0, 1) for object keys; replaceable in tests.
    static std::function<double()> random;

    // A new object of the class (a stand-by class in the editing layer when
    // none is given) at display position (x, y) with its own sprite instance.
    static Ptr create(std::shared_ptr<EntityClass> entityClass, int32_t x, int32_t y,
                      std::shared_ptr<assets::Image> image, int32_t levelId);

    Entity(std::shared_ptr<EntityClass> entityClass, int32_t x, int32_t y, std::shared_ptr<assets::Image> image,
           int32_t levelId);
    ~Entity() override;

    // --- fields ---
    std::shared_ptr<EntityClass> entityClass;
    std::shared_ptr<assets::Image> _image;
    std::shared_ptr<display::Sprite> imageWrapper;
    display::ColorTransform colorXform;
    int32_t halfWDiff = 0;
    int32_t halfHDiff = 0;
    math::Vector2D initialScale{1, 1};
    math::Vector2D currentScale{1, 1};
    std::shared_ptr<display::Tile> tile;
    bool netStateDirty = false;
    bool isMine = false;
    std::optional<std::string> peerId;
    // The peer whose state last moved it, and that state's frame: an older
    // state of the same peer that comes later (the channel may reorder them)
    // is passed over for this object.
    std::string netStateFrom;
    int32_t netStateFrame = 0;
    // The whole pixels that state named, and when (this player's clock).
    std::optional<std::pair<int32_t, int32_t>> netStateAt;
    int64_t netStateHeardMs = 0;
    // The host it was filed under before the duty changed hands
    // (HostHandover.h).
    std::string netFiledFrom;
    // Where the last state from a peer put this object, drawn on the network
    // debug overlay; none until a state arrives.
    std::shared_ptr<display::Bitmap> netSprite;
    std::shared_ptr<display::Sprite> _mouseTarget;
    bool messagesRegistered = false;
    std::weak_ptr<Entity> lastMessageSource;
    bool running = false;
    bool wasAnimating = false;
    std::shared_ptr<IPhysics> physics;
    math::Vector2D gridPos;
    math::Vector2D displayPos;
    std::optional<math::Vector2D> runTimePos;
    math::Vector2D forward{1, 0};
    double forwardRadians = 0;
    std::map<int32_t, Ptr> entityCollisions;
    std::map<int32_t, int32_t> collisionOrdinals;
    std::map<int32_t, Ptr> classCollisions;
    bool hasCollisions = false;
    std::weak_ptr<Entity> lastCollision;
    std::optional<std::vector<std::shared_ptr<logic::Node>>> nodeRefs{std::in_place};
    // Set when the object is a particle of an emitter.
    std::shared_ptr<void> particle;
    int32_t _id = 0;
    std::optional<std::string> _hash;
    std::string key;
    int32_t _levelId = 0;
    std::vector<int32_t> buckets;
    int32_t bucketCount = 0;
    bool rotateImage = true;
    int32_t spriteRot = 0;
    bool revertAnimation = false;
    bool zombie = false;
    std::weak_ptr<Entity> attachedTo;
    bool rotateWithAttacher = false;
    std::vector<Ptr> attachments;
    std::string name;
    double startValue = 0;
    // Run-time values by tag, none until a node first stores one; never saved.
    std::optional<logic::properties::ObjectValues> customProps;
    display::Matrix matrix;
    int32_t _prevRotation = 0;
    display::Rectangle bounds;

    // --- properties ---
    int32_t get_id() const override { return _id; }
    int32_t set_id(int32_t value) { return _id = value; }
    int32_t get_levelId() const { return _levelId; }
    const std::shared_ptr<assets::Image>& get_image() const { return _image; }
    std::shared_ptr<assets::Image> set_image(std::shared_ptr<assets::Image> image);
    bool get_canReset() const;
    // Turns the body on or off; an object without body logs and does nothing.
    bool set_physicsActive(bool value);
    math::Vector2D get_origin();
    math::Vector2D get_fastOrigin();
    // Where a carried item stands: the body (less the display correction of a
    // network jump), not the origin, which lags it by up to a pixel by how it
    // came to rest, so that owner and copies would carry it that far apart.
    math::Vector2D carryPoint();
    int32_t get_rot();
    const std::shared_ptr<display::Sprite>& get_mouseTarget();
    bool get_isPawn() const;
    bool isAttachment() const { return !attachedTo.expired(); }
    bool hasPhysics() const;

    // --- placement and identity ---
    void setDisplayPos(int32_t x, int32_t y);
    const std::string& hash(int32_t x, int32_t y);
    std::string toString() const override;
    std::string className() const override { return "Entity"; }

    // --- per-frame update ---
    void think(double t);
    // The same for a caller that holds the object already (a frame loop):
    // `self` is that holder, so the object need not take a hold of itself.
    void think(const Ptr& self, double t);
    // Starts loading the parts of the object think reads first. Objects lie
    // scattered on the heap, so a frame loop calls it a few objects ahead and
    // their loads overlap the work on the current one.
    void prefetchForThink() const noexcept {
        __builtin_prefetch(this);
        __builtin_prefetch(&entityClass);
        __builtin_prefetch(&running);
        __builtin_prefetch(&hasCollisions);
        __builtin_prefetch(&zombie);
    }
    // How many objects ahead a frame loop asks for them.
    static constexpr size_t THINK_AHEAD = 2;
    void preRender();
    void updateBounds();
    int32_t rotate(int32_t degrees, bool relative, bool rotateImage);
    void initForwardRadians();
    void resetRotation();
    void updateInitialScale(double x, double y);
    bool isInView(const math::Bounds& view, double margin = 0);
    void updateMouseTarget();

    // --- attachments, messages, collisions ---
    void attach(const Ptr& other);
    void detach(const Ptr& other);
    void detachAll();
    void sendMessage(const std::string& message, logic::Value value, const Ptr& source);
    void collide(const Ptr& other, int32_t ordinal);
    bool collidedWith(int32_t id) const;
    Ptr collidedWithClass(int32_t classId) const;
    void clearCollisions();
    void registerForGlobalUpdates(const std::shared_ptr<EntityClass>& cls);

    // --- the record, saving and destroying ---
    // The parameters of a save request, in the back end's order.
    Json saveParams() const;
    void save();
    void destroy();
    void saveHandler(server::RESTClientEvent& event);

    // --- what a state message reads (NetStateSource) ---
    bool hasBody() const override;
    bool bodySleeping() const override;
    double bodyX() const override;
    double bodyY() const override;
    double bodyAngularVelocity() const override;
    int32_t bodyRot() const override;
    bool isAttached() const override { return isAttachment(); }
    double tileRotation() const override;
    bool get_isMine() const override { return isMine; }
    bool get_netStateDirty() const override { return netStateDirty; }
    void set_netStateDirty(bool dirty) override { netStateDirty = dirty; }

    // --- physics, reset, cleanup, networking ---
    void rebuildPhysics(const std::shared_ptr<sim::ISim>& sim);
    void reset(bool rebuild = true, bool includeAncestors = false);
    void cleanup();
    void updateNetworking();

    // Handlers of the class's (and its sprite's) events.
    void onBehaviorsAdded(display::Event& event);
    void onGlobalChanged(display::Event& event);
    void onPhysicsChanged(display::Event& event);
    void onBitmapChanged(display::Event& event);
    void onBitmapBoundsChanged(display::Event& event);
    void onGameLayerRemoved(display::Event& event);
    void onGameLayerAdded(display::Event& event);

private:
    Ptr selfEntity();
    void subscribe();
    void unsubscribe();
    // Where the tile goes: its origin on the object's origin, less the sprite
    // centre (the object's own sprite's, or the class sprite's).
    math::Vector2D tilePosition(bool ownSpriteCentre);
    void scaleBody();
    bool physicsDriven() const;
    std::weak_ptr<display::EventDispatcher> _subscribedImage;
};

}  // namespace core
