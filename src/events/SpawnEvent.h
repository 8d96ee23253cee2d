#pragma once
// A placed object was created; sent on its object class.

#include <memory>
#include <string>

#include "display/Event.h"

namespace core {
class Entity;
}

namespace events {

class SpawnEvent : public display::Event {
public:
    static constexpr const char* SPAWNED = "spawned";

    std::shared_ptr<core::Entity> entity;

    explicit SpawnEvent(std::shared_ptr<core::Entity> entity, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
