#pragma once
// The objects of one layer number inside one bucket of the scene graph: a
// membership set and the objects in the order they were added.

#include <memory>
#include <unordered_set>
#include <vector>

namespace core {
class Entity;
}

namespace render {

class Layer {
public:
    using EntityPtr = std::shared_ptr<core::Entity>;

    std::unordered_set<EntityPtr> entityMap;
    std::vector<EntityPtr> entityArray;

    // An object already present is ignored.
    void add(const EntityPtr& entity);
    // An absent object is logged and nothing changes.
    void remove(const EntityPtr& entity);
};

}  // namespace render
