#pragma once
// Stand-in for the level's static-collider merger: the objects handed to it
// and the ids that must keep bodies of their own. The physics-simulation
// layer replaces it.

#include <cstdint>
#include <map>
#include <memory>

namespace core {
class Entity;
}

namespace sim {

class CollisionMerger {
public:
    // Object -> merged into a static collider yet.
    std::map<std::shared_ptr<core::Entity>, bool> entities;
    // Ids of objects that proximity and collision nodes aim at.
    static std::map<int32_t, bool> blacklistedEntityIds;

    // Merges the static objects handed over into colliders (once).
    void buildColliders() {}
    void destroyColliders() {}
    // Edit mode destroys the merged colliders, play mode builds them.
    void reset() {}
};

}  // namespace sim
