/*
 * Declares a fixed-type event that holds the changed object class by shared pointer, which keeps
 * that class alive as long as the event or a clone exists.
 */
#pragma once
// An object class changed its inherited settings.

#include <memory>
#include <string>

#include "display/Event.h"

namespace core {
class EntityClass;
}

namespace events {

class InheritanceEvent : public display::Event {
public:
    static constexpr const char* UPDATE = "Update";

    std::shared_ptr<core::EntityClass> entityClass;

    explicit InheritanceEvent(std::shared_ptr<core::EntityClass> entityClass, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
