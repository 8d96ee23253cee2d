#pragma once
// Stand-in for a level, holding only what object classes and placed objects
// reach through the current level: its id, message registry, physics world,
// render surface, user-interface layer and the object-list hooks. The world
// and level layer replaces it.

#include <cstdint>
#include <memory>

#include "display/Sprite.h"
#include "render/IRenderSurface.h"
#include "sim/ISim.h"
#include "util/MessageRegistry.h"

namespace core {
class Entity;
}

namespace game {

class Level : public std::enable_shared_from_this<Level> {
public:
    explicit Level(int32_t id = 0) : id(id) {}
    virtual ~Level() = default;

    int32_t id = 0;
    std::shared_ptr<util::MessageRegistry> messageRegistry = std::make_shared<util::MessageRegistry>();
    std::shared_ptr<sim::ISim> simulator;
    std::shared_ptr<render::IRenderSurface> renderSurface;
    std::shared_ptr<display::Sprite> uiLayer;

    int32_t get_id() const { return id; }

    // Removes the object from the level.
    virtual void despawn(const std::shared_ptr<core::Entity>&) {}
    // Adds the object, once, to the objects that run behaviour each frame.
    virtual void makeSmartObject(const std::shared_ptr<core::Entity>&) {}
    // Files the object for per-frame handling of moving objects.
    virtual void handleDynamic(const std::shared_ptr<core::Entity>&) {}
};

}  // namespace game
