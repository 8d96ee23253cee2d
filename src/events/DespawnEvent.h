#pragma once
// A placed object was removed; sent on its object class.

#include <memory>
#include <string>

#include "display/Event.h"

namespace core {
class Entity;
}

namespace events {

class DespawnEvent : public display::Event {
public:
    static constexpr const char* DESPAWNED = "Despawned";

    std::shared_ptr<core::Entity> entity;

    explicit DespawnEvent(std::shared_ptr<core::Entity> entity, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
