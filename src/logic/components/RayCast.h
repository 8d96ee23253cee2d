#pragma once
// The RayCast node: "cast" sends a ray from the evaluating object's origin (in
// level coordinates) through the current level's physics space and reports
// the first object of the target class it meets (any class for 0): the
// distance between the two objects' origins out of "hit", or the arriving
// signal unchanged out of "miss". With earlyOut the first object of another
// class blocks the ray. "angle" (degrees, 90 points down) and "length"
// (pixels) override the node's settings for one object.

#include <cstdint>
#include <map>
#include <memory>

#include "logic/Node.h"
#include "math/Vector2D.h"

namespace logic::components {

class RayCast : public Node {
public:
    static constexpr const char* PATH = "logic.components.RayCast";

    struct Ray {
        Value length;
        Value direction;
    };

    using Node::Node;
    static std::shared_ptr<RayCast> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t targetClassId = 0;
    // Default angle in degrees, absolute: it does not turn with the object.
    int32_t direction = 0;
    int32_t length = 32;
    bool earlyOut = false;
    math::Vector2D rayStart;
    // Object id -> its own ray, made from the settings at its first "angle" or "length".
    std::map<int32_t, Ray> entities;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    // Also takes the editor's ray preview away.
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
};

}  // namespace logic::components
