#pragma once
// A placed object. Only what its sprite reads of it is here (id, name, class,
// grid position and placed scale); the placed object itself builds on this.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/Point.h"

namespace core {

class EntityClass;

class Entity {
public:
    virtual ~Entity() = default;

    int32_t get_id() const { return _id; }

    std::optional<std::string> name;
    std::shared_ptr<EntityClass> entityClass;
    // x = grid column, y = grid row of the object's top-left cell.
    display::Point gridPos;
    // The scale the object was placed with.
    display::Point initialScale{1, 1};

    int32_t _id = 0;
};

}  // namespace core
