/*
 * Reuses the ports and evaluation of Impulse; the inherited evaluate reaches applyForce through
 * the overridden push.
 */
#include "logic/components/Motor.h"

#include "core/IPhysics.h"

namespace logic::components {

std::shared_ptr<Motor> Motor::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Motor>(cls);
    shape(*n, "Motor", "gears.png", record);
    n->behaviorType = PATH;
    return n;
}

void Motor::push(core::IPhysics& body, double x, double y) { body.applyForce(x, y); }

}  // namespace logic::components
