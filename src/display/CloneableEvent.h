#pragma once
// Base for event classes with payload: supplies clone() as a copy of the most
// derived class, so re-dispatching such an event keeps its class and payload.
//
//   class SpawnEvent : public display::CloneableEvent<SpawnEvent> {
//   public:
//       SpawnEvent(std::string type, std::shared_ptr<Entity> e) : CloneableEvent(std::move(type)), entity(std::move(e)) {}
//       std::shared_ptr<Entity> entity;
//   };

#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

template <class Derived, class Base = Event>
class CloneableEvent : public Base {
public:
    using Base::Base;

    std::shared_ptr<Event> clone() const override {
        auto e = std::make_shared<Derived>(static_cast<const Derived&>(*this));
        e->resetDispatchState();
        return e;
    }
};

}  // namespace display
