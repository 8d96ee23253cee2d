#pragma once
// The Spawn node: "spawn" creates an object of the chosen class centred on a
// spawn position (level pixels; the node's, or the one "x" and "y" set for the
// spawning object), gives it a negative id and the signal's number as its start
// value, puts it into the current level and passes the signal on for the
// spawning object. Multiplayer rules decide by the class's replication policy
// who creates shared and player objects. Every object the node made leaves the
// level again when behaviours are reset, but in play those of a persistent
// class, which the level keeps ("global" ones follow their player).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Node.h"
#include "math/Vector2D.h"

namespace logic::components {

class Spawn2 : public Node {
public:
    static constexpr const char* PATH = "logic.components.Spawn2";

    using Node::Node;
    static std::shared_ptr<Spawn2> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t spawnX = 0;
    int32_t spawnY = 0;
    // Held weakly: the node outlives nothing of the game it was loaded with.
    std::weak_ptr<core::EntityClass> spawnClass;
    // What this node made that has not gone away, oldest first.
    std::vector<EntityPtr> spawned;
    // Spawning object -> its own spawn position (weak: a spawner that leaves
    // the game is not kept alive by its entry).
    std::map<std::weak_ptr<core::Entity>, math::Vector2D, std::owner_less<std::weak_ptr<core::Entity>>> spawnPositions;

    int32_t get_entityClassId() const { return _entityClassId; }
    // Looks the class up in the game's library; 0 or less is refused.
    int32_t set_entityClassId(int32_t id);
    // A record without a class leaves the node without one, as it was made.
    void readSettings(const Json& record) override;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

protected:
    // A class repaired when it was missing (the behaviour loaded before it).
    void fixupClass();
    int32_t _entityClassId = 0;
};

}  // namespace logic::components
