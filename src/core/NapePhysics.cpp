#include "core/NapePhysics.h"

#include <cmath>

#include "physics/Body.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace core {

NapePhysics::NapePhysics(int32_t x, int32_t y) : position{double(x), double(y)}, _pos{double(x), double(y)} {}

void NapePhysics::moveTo(double x, double y, bool zeroVelocity) {
    if (body && body->get_type() == physics::BodyType::STATIC) body->set_type(physics::BodyType::KINEMATIC);
    if (std::isnan(x) || std::isnan(y)) {
        LOG("ERROR - refusing to move body to x:", x, " y:", y);
        return;
    }
    position.reset(x, y);
    if (body) body->set_position({x, y});
    if (zeroVelocity) {
        velocity.reset(0, 0);
        if (body) body->set_velocity({0, 0});
    }
}

void NapePhysics::updateNetworkError() {
    networkError.scale(0.5);
    if (std::fabs(networkError.x) < 0.5 && std::fabs(networkError.y) < 0.5) networkError.reset();
}

math::Vector2D NapePhysics::get_fastPos() {
    if (body) position.reset(body->get_position().x, body->get_position().y);
    return position;
}

math::Vector2D NapePhysics::get_pos() {
    get_fastPos();
    if (std::fabs(position.x - _pos.x) >= 1) _pos.x = position.x;
    if (std::fabs(position.y - _pos.y) >= 1) _pos.y = position.y;
    return _pos;
}

int32_t NapePhysics::get_rot() {
    if (!body || compoundShape) return rotation;
    return util::toInt32Checked(std::floor(body->get_rotation() * 180 / M_PI + 0.5));
}

void NapePhysics::set_rot(int32_t degrees) {
    rotation = degrees;
    if (body && body->get_type() != physics::BodyType::STATIC) body->set_rotation(degrees * (M_PI / 180));
}

namespace {
void promote(const std::shared_ptr<physics::Body>& body) {
    if (body && body->get_type() == physics::BodyType::STATIC) body->set_type(physics::BodyType::KINEMATIC);
}
}  // namespace

double NapePhysics::set_velocityX(double v) {
    if (std::isnan(v)) {
        LOG("ERROR - tried to set Velocity to NaN!");
        return v;
    }
    promote(body);
    velocity.x = v * FORCE_SCALE;
    if (body) body->set_velocity({velocity.x, body->get_velocity().y});
    return v;
}

double NapePhysics::set_velocityY(double v) {
    if (std::isnan(v)) {
        LOG("ERROR - tried to set Velocity to NaN!");
        return v;
    }
    promote(body);
    velocity.y = v * FORCE_SCALE;
    if (body) body->set_velocity({body->get_velocity().x, velocity.y});
    return v;
}

void NapePhysics::getLinearVelocity(math::Vector2D& out) {
    if (body) {
        auto v = body->get_velocity();
        velocity.reset(v.x, v.y);
    }
    out.reset(velocity.x / FORCE_SCALE, velocity.y / FORCE_SCALE);
}

void NapePhysics::scale(double sx, double sy) { scaleFactor.reset(sx, sy); }

}  // namespace core
