#pragma once
// The Motor node: an Impulse node whose push is the body's force operation
// (about 1/38 of the impulse per signal), meant to be fed every frame.

#include <memory>

#include "logic/components/Impulse.h"

namespace logic::components {

class Motor : public Impulse {
public:
    static constexpr const char* PATH = "logic.components.Motor";
    static constexpr const char* NOT_MOVABLE = "This object is not movable, so Motor will have no effect.";

    using Impulse::Impulse;
    static std::shared_ptr<Motor> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

protected:
    void push(core::IPhysics& body, double x, double y) override;
    const char* notMovable() const override { return NOT_MOVABLE; }
    const char* noBody() const override { return "ERROR - cannot add force to non-physics object"; }
};

}  // namespace logic::components
