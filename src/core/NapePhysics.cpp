/*
 * Wraps one rigid body so that a placed object can be moved, turned, scaled and pushed. Positions
 * named from outside arrive through applyState or holdAt, which store them in lastNetPos and the
 * size of the jump in networkError. Repeated updateNetworkError calls shrink that jump, while
 * onSleep compares lastNetPos with the body and clears it once it has put the body back. Sleep
 * handling starts with registerCallbacks, which needs a body already in a space and a wrapper
 * owned by a shared_ptr.
 */
#include "core/NapePhysics.h"

#include <cmath>
#include <numbers>

#include "core/Entity.h"
#include "display/DisplayObject.h"
#include "game/Level.h"
#include "game/World.h"
#include "physics/Space.h"
#include "server/MultiplayerController.h"
#include "server/ObjectOwners.h"
#include "sim/NapeSim.h"
#include "appstate/Grid.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace core {

namespace {

std::shared_ptr<physics::Space> currentSpace() {
    auto level = game::World::get_instance()->get_currentLevel();
    if (!level) return nullptr;
    auto world = std::dynamic_pointer_cast<sim::NapeSim>(level->simulator);
    return world ? world->space : nullptr;
}

}  // namespace

NapePhysics::NapePhysics(int32_t x, int32_t y) : _pos{double(x), double(y)}, _origin{double(x), double(y)} {
    int32_t h = Grid::get_size() / 2;
    initialPosition = math::Vector2D{double(x + h) / PHYS_SCALE, double(y + h) / PHYS_SCALE};
}

NapePhysics::~NapePhysics() {
    if (auto space = _listenerSpace.lock(); space && sleepListener) space->removeListener(sleepListener);
}

// Dynamic bodies, and those already kinematic through holdAt, pass through unchanged. moveTo,
// scale and the velocity setters call this before they act on the body.
void NapePhysics::promote() {
    if (body && body->get_type() == physics::BodyType::STATIC) body->set_type(physics::BodyType::KINEMATIC);
}

void NapePhysics::updateImageContainer(display::DisplayObject& container) {
    if (!body) return;
    auto p = body->get_position();
    container.set_x(p.x);
    container.set_y(p.y);
}

int32_t NapePhysics::get_rot() {
    // A compound shape reports the degrees last given to set_rot, not the body's angle. Otherwise
    // radians go to the nearest degree: 1.58, about 90.5 degrees, reads as 91.
    if (compoundShape || !body) return _rot;
    return util::roundToInt(body->get_rotation() * 180 / std::numbers::pi);
}

int32_t NapePhysics::set_rot(int32_t degrees) {
    _rot = degrees;
    if (body && body->get_type() != physics::BodyType::STATIC) body->set_rotation(degrees * (std::numbers::pi / 180));
    return degrees;
}

void NapePhysics::moveTo(double x, double y, bool zeroVelocity) {
    if (!body) return;
    promote();
    if (std::isnan(x) || std::isnan(y)) {
        LOG("ERROR - refusing to move body to x:", x, " y:", y);
        return;
    }
    body->set_position({x, y});
    if (zeroVelocity) body->set_velocity({0, 0});
}

math::Vector2D NapePhysics::get_fastPos() {
    if (body) {
        auto p = body->get_position();
        _pos.reset(p.x, p.y);
    }
    return _pos;
}

math::Vector2D NapePhysics::get_pos() {
    if (!body) {
        LOG("Warning - attempt to fetch position from null body");
        return _origin;
    }
    // Each axis steps alone once the gap reaches one pixel, and then takes the exact value. With
    // _origin.x at 100, a body at 100.6 still reports 100, at 101.2 it reports 101.2, and at 101.9
    // it stays at 101.2.
    auto p = body->get_position();
    _pos.reset(p.x, p.y);
    // A NaN difference compares false and leaves the axis alone.
    if (std::fabs(_pos.x - _origin.x) >= 1) _origin.x = _pos.x;
    if (std::fabs(_pos.y - _origin.y) >= 1) _origin.y = _pos.y;
    return _origin;
}

// sx and sy are measured against the unscaled shape, while scaleShapes takes a factor on the
// current one: going from 2 to 3 passes 1.5. True comes back only when the shapes were rescaled.
bool NapePhysics::scale(double sx, double sy) {
    if (!body) return false;
    promote();
    // std::max(0.01, NaN) would yield 0.01 and slip past the finite check below, so NaN is carried
    // through by hand. The floor turns zero and negative scales into 0.01, which also keeps the
    // later division by lastScaleX away from zero.
    double nx = std::isnan(sx) ? sx : std::max(0.01, sx);
    double ny = std::isnan(sy) ? sy : std::max(0.01, sy);
    if (nx == lastScaleX && ny == lastScaleY) return false;
    if (!std::isfinite(nx) || !std::isfinite(ny)) {
        LOG("ERROR - refusing to scale body by x:", sx, " y:", sy);
        return false;
    }
    double fx = nx / lastScaleX, fy = ny / lastScaleY;
    lastScaleX = nx;
    lastScaleY = ny;
    body->scaleShapes(fx, fy);
    return true;
}

bool NapePhysics::get_sleeping() {
    if (!body || !body->get_space()) return true;
    return body->get_isSleeping();
}

void NapePhysics::applyForce(double fx, double fy) {
    // A one-time push per call, not a lasting force: fx = 10 gives an impulse of about 7.18.
    if (body) body->applyImpulse({fx * MOTOR_SCALE, fy * MOTOR_SCALE});
}

void NapePhysics::applyImpulse(double ix, double iy) {
    if (body) body->applyImpulse({ix * FORCE_SCALE, iy * FORCE_SCALE});
}

bool NapePhysics::set_bullet(bool flag) {
    if (body) body->set_isBullet(flag);
    return flag;
}

void NapePhysics::getLinearVelocity(math::Vector2D& out) {
    if (!body) return out.reset();
    auto v = body->get_velocity();
    out.reset(v.x / FORCE_SCALE, v.y / FORCE_SCALE);
}

double NapePhysics::getAngularVelocity() { return body ? body->get_angularVel() : 0; }

void NapePhysics::setAngularVelocity(double w) {
    if (!body || std::isnan(w)) return;
    if (w != body->get_angularVel()) body->set_angularVel(w);
}

double NapePhysics::set_velocityX(double v) {
    if (!body) return v;
    if (std::isnan(v)) {
        LOG("ERROR - tried to set Velocity to NaN!");
        return v;
    }
    // A held copy stands where its owner names it until a state names it
    // elsewhere. Moved while held, it would go as a body nothing stops,
    // through walls and shoving whatever it meets.
    if (held) return v;
    promote();
    auto vel = body->get_velocity();
    body->set_velocity({v * FORCE_SCALE, vel.y});
    vel = body->get_velocity();
    // v was checked above, but a NaN can still come in with the y read from the body. Both axes
    // are then zeroed, since keeping y would keep the NaN.
    if (vel.hasNaN()) {
        LOG("tried to set x velocity to NaN! val:", v, " vel:", vel.x, ",", vel.y);
        body->set_velocity({0, 0});
    }
    return v;
}

double NapePhysics::set_velocityY(double v) {
    if (!body) return v;
    if (std::isnan(v)) {
        LOG("ERROR - tried to set Velocity to NaN!");
        return v;
    }
    if (held) return v;  // as along x
    promote();
    auto vel = body->get_velocity();
    body->set_velocity({vel.x, v * FORCE_SCALE});
    vel = body->get_velocity();
    if (vel.hasNaN()) {
        LOG("tried to set y velocity to NaN! val:", v, " vel:", vel.x, ",", vel.y);
        body->set_velocity({0, 0});
    }
    return v;
}

void NapePhysics::reset() {
    if (!body || body->get_type() == physics::BodyType::STATIC) return;
    if (initialPosition) body->set_position({initialPosition->x, initialPosition->y});
    body->set_rotation(0);
    body->set_velocity({0, 0});
    if (body->get_angularVel() != 0) body->set_angularVel(0);
    set_active(true);
    destroyed = false;
}

bool NapePhysics::get_active() { return body && body->get_space() != nullptr; }

// Returns the requested flag even when no space was found; get_active tells whether the body is
// really in one.
bool NapePhysics::set_active(bool active) {
    if (!body) return active;
    if ((body->get_space() != nullptr) == active) return active;
    if (!active) {
        body->set_space(nullptr);
    } else if (auto space = currentSpace()) {
        body->set_space(space);
    } else {
        LOG("ERROR - no physics world to put the body into");
    }
    return active;
}

void NapePhysics::cleanup() {
    body.reset();
    initialPosition.reset();
    // Works after the body is let go, because the listener is removed through _listenerSpace and
    // not through the body.
    unregisterCallbacks();
}

void NapePhysics::addCbType(const physics::CbType& type) {
    if (body) body->addCbType(type);
}

// --- network correction ---

void NapePhysics::applyState(double x, double y, int32_t, double, double, double angularVelocity,
                             bool skipPosition) {
    if (!body) return;
    if (!skipPosition) {
        auto p = get_fastPos();
        if (p.x == x && p.y == y) return;
        lastNetPos = math::Vector2D{x, y};
        // Has to be taken before moveTo, while p is still the old place: a jump from 100 to 112
        // gives 12.
        networkError.reset(x - p.x, y - p.y);
        moveTo(x, y);
    }
    setAngularVelocity(angularVelocity);
}

void NapePhysics::holdAt(double x, double y) {
    if (!body || std::isnan(x) || std::isnan(y)) return;
    if (!held) {
        // Static and kinematic bodies are just placed and not marked held, so release will not
        // make them dynamic.
        if (body->get_type() != physics::BodyType::DYNAMIC) return moveTo(x, y, true);
        body->set_type(physics::BodyType::KINEMATIC);
        held = true;
    }
    body->set_velocity({0, 0});
    if (body->get_angularVel() != 0) body->set_angularVel(0);
    // Placed again only when it stands elsewhere: a placement restarts the
    // sleep count of every body it touches.
    auto p = get_fastPos();
    if (p.x == x && p.y == y) return;
    lastNetPos = math::Vector2D{x, y};
    networkError.reset(x - p.x, y - p.y);
    body->set_position({x, y});
}

math::Vector2D NapePhysics::givingWay(double x, double y, const std::function<bool(const Entity&)>& yieldsTo) {
    if (!body || std::isnan(x) || std::isnan(y)) return {x, y};
    // Bodies without an entity are not given way to. Nothing moves here: the caller gets a
    // position and decides what to do with it.
    auto to = body->clearOf({x, y}, [&](const physics::Body& other) {
        auto e = sim::NapeSim::entityOf(other);
        return e && yieldsTo(*e);
    });
    // Short of where it stands by less than one can see, it stays: a
    // placement wakes the pile.
    auto p = get_fastPos();
    // Applies only when clearOf changed the target. Standing at 50, asked for 60 and cleared back
    // to 50.004, it returns exactly 50, and a holdAt with that finds nothing to move.
    if ((to.x != x || to.y != y) && std::hypot(to.x - p.x, to.y - p.y) < 0.01) return p;
    return {to.x, to.y};
}

void NapePhysics::release() {
    // Without this check a body that holdAt never changed would turn dynamic.
    if (!held) return;
    held = false;
    if (body) body->set_type(physics::BodyType::DYNAMIC);
}

void NapePhysics::updateNetworkError() {
    // Loses a tenth per call, then is clamped, then cut to zero below one pixel. An error of 12
    // becomes 10.8 and is clamped to 10, then goes 9, 8.1 and so on, reaching 0 after 22 more
    // calls. Without the cut hasNetworkError would stay true long after the jump stopped showing.
    double x = networkError.x * NETWORK_ERROR_SCALE;
    double y = networkError.y * NETWORK_ERROR_SCALE;
    if (x > NETWORK_ERROR_LIMIT) x = NETWORK_ERROR_LIMIT;
    if (y > NETWORK_ERROR_LIMIT) y = NETWORK_ERROR_LIMIT;
    if (x < -NETWORK_ERROR_LIMIT) x = -NETWORK_ERROR_LIMIT;
    if (y < -NETWORK_ERROR_LIMIT) y = -NETWORK_ERROR_LIMIT;
    if (x > -NETWORK_ERROR_EPSILON && x < NETWORK_ERROR_EPSILON) x = 0;
    if (y > -NETWORK_ERROR_EPSILON && y < NETWORK_ERROR_EPSILON) y = 0;
    networkError.reset(x, y);
}

void NapePhysics::registerCallbacks() {
    if (!body) {
        LOG("ERROR - cannot register callbacks on null body");
        return;
    }
    unregisterCallbacks();
    auto space = body->get_space();
    // The wrapper owns the listener and the listener owns the lambda, so a strong pointer here
    // would form a cycle and keep the wrapper alive.
    std::weak_ptr<NapePhysics> self = weak_from_this();
    if (!space || self.expired()) {
        LOG("ERROR - cannot register callbacks on a body outside a space");
        return;
    }
    sleepListener = physics::BodyListener::create(
        physics::CbEvent::SLEEP, physics::CbType::ANY_BODY(),
        [self](const physics::BodyCallback& cb) {
            if (auto me = self.lock()) me->onSleep(cb);
        },
        0);
    space->addListener(sleepListener);
    _listenerSpace = space;
}

void NapePhysics::unregisterCallbacks() {
    if (!sleepListener) return;
    if (auto space = _listenerSpace.lock()) space->removeListener(sleepListener);
    sleepListener.reset();
    _listenerSpace.reset();
}

// The listener covers any body, so this also runs when another one falls asleep. cb.body supplies
// the object for the ownership test and the log, while the position checked is this wrapper's own.
void NapePhysics::onSleep(const physics::BodyCallback& cb) {
    auto world = game::World::get_instance();
    if (world->multiplayer && world->multiplayer->peerController &&
        world->multiplayer->peerController->hostController &&
        world->multiplayer->peerController->hostController->get_isHost())
        return;
    auto e = cb.body ? sim::NapeSim::entityOf(*cb.body) : nullptr;
    if (!lastNetPos) return;
    if (server::ObjectOwners::mine(e)) return;
    auto p = get_fastPos();
    // Each axis is tested alone: with lastNetPos.x at 200, a body at 201.5 stays and one at 203 is
    // put back with its velocity cleared.
    if (std::fabs(p.x - lastNetPos->x) > NETWORK_DESYNCH_EPSILON ||
        std::fabs(p.y - lastNetPos->y) > NETWORK_DESYNCH_EPSILON) {
        LOG("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        LOG(" DESYNCHRONIZATION:", e ? e->toString() : std::string("null"));
        LOG("net x:", lastNetPos->x, " y:", lastNetPos->y);
        LOG("our x:", p.x, " y:", p.y);
        LOG("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        moveTo(lastNetPos->x, lastNetPos->y, true);
        // Once for each place named: a copy its owner last named in mid-air
        // (a word of an object it names no more) would fall, sleep and be put
        // back for good, keeping every pile it touches awake.
        lastNetPos.reset();
    }
}

}  // namespace core
