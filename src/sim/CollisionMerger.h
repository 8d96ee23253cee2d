#pragma once
// The merged static colliders of a level. Plain solid tiles (static,
// behaviour-less "rectangle" objects) get no body of their own; the merger
// joins their rectangles along rows, then down columns, and makes one static
// body per joined rectangle. A joined rectangle always reaches the farthest end
// of what joined it, so tiles of different sizes never leave a gap.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "display/Rectangle.h"

namespace core {
class Entity;
}
namespace physics {
class Body;
class Space;
}  // namespace physics

namespace sim {

// One merged collider: the object that started it (its class gives the
// material and collision types), its body once built, and its rectangle.
struct RectTuple {
    std::shared_ptr<core::Entity> entity;
    std::shared_ptr<physics::Body> body;
    std::optional<display::Rectangle> rect;
};

class CollisionMerger {
public:
    // Merge candidates of the level (used as a set).
    std::map<std::shared_ptr<core::Entity>, bool> entities;
    // The colliders that exist now; none before a build and after a destroy.
    std::optional<std::vector<RectTuple>> rectTuples;
    // Ids of objects that nodes watch one by one: never merged.
    static std::map<int32_t, bool> blacklistedEntityIds;
    // The space of the physics world that owns this merger; the current
    // level's when unset.
    std::weak_ptr<physics::Space> space;

    void canMerge(const std::shared_ptr<core::Entity>& entity) { entities.insert_or_assign(entity, false); }
    bool isMerged(const std::shared_ptr<core::Entity>& entity) const { return entities.count(entity) > 0; }
    void remove(const std::shared_ptr<core::Entity>& entity) { entities.erase(entity); }

    // Destroys the colliders in edit mode, builds them otherwise.
    void reset();
    void buildColliders();
    void destroyColliders();
    // destroyColliders, then forgets every candidate.
    void clear();
    void mergeRects();
    // Joins the first rectangle of the row that continues the tuple's column;
    // the joined entry of the row becomes empty.
    bool mergeCol(RectTuple& tuple, std::vector<std::optional<RectTuple>>& row);
    void addCollisions();
    // The rectangle the object's sprite covers in the level.
    static void entityColliderRect(const core::Entity& entity, display::Rectangle& rect);

private:
    std::shared_ptr<physics::Space> targetSpace() const;
};

}  // namespace sim
